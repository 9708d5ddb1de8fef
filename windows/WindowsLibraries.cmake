# The libraries of the desktop build, for Windows, under the names the layers link: SDL 1.2
# (SDL.dll), GLEW, libmpg123 (libmpg123-0.dll) and KissFFT as scripts/windows.sh cross-builds them from Debian's
# source packages; OpenGL and GLU are the system's (opengl32, glu32). The X libraries are not
# used: their files are swapped for the Windows/ ones (CMakeLists.txt).
set(VURKEL_WINDOWS_DEPS "" CACHE PATH "Folder of the Windows build's libraries (scripts/windows.sh fills it)")
if(NOT EXISTS ${VURKEL_WINDOWS_DEPS}/lib/libSDL.dll.a OR NOT EXISTS ${VURKEL_WINDOWS_DEPS}/lib/libmpg123.dll.a)
  message(FATAL_ERROR "VURKEL_WINDOWS_DEPS must hold the cross-built libraries: build with scripts/windows.sh")
endif()
set(deps ${VURKEL_WINDOWS_DEPS})

# Only SDL and libmpg123 are DLLs (their licence, the LGPL, asks that they stay replaceable); the
# C++ runtime and the threads are linked in, so that the executable needs nothing else beyond
# those two and the system's own DLLs.
add_link_options(-static)

foreach(name X11 XXF86VM)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
endforeach()
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_LIBRARIES opengl32)
add_library(PkgConfig::GLU INTERFACE IMPORTED)
set_target_properties(PkgConfig::GLU PROPERTIES INTERFACE_LINK_LIBRARIES "glu32;opengl32")

add_library(PkgConfig::SDL SHARED IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  IMPORTED_IMPLIB ${deps}/lib/libSDL.dll.a
  IMPORTED_LOCATION ${deps}/bin/SDL.dll
  INTERFACE_INCLUDE_DIRECTORIES ${deps}/include/SDL)

add_library(PkgConfig::GLEW STATIC IMPORTED)
set_target_properties(PkgConfig::GLEW PROPERTIES
  IMPORTED_LOCATION ${deps}/lib/libglew32.a
  INTERFACE_INCLUDE_DIRECTORIES ${deps}/include
  INTERFACE_COMPILE_DEFINITIONS GLEW_STATIC
  INTERFACE_LINK_LIBRARIES "glu32;opengl32")

add_library(PkgConfig::MPG123 SHARED IMPORTED)
set_target_properties(PkgConfig::MPG123 PROPERTIES
  IMPORTED_IMPLIB ${deps}/lib/libmpg123.dll.a
  IMPORTED_LOCATION ${deps}/bin/libmpg123-0.dll
  INTERFACE_INCLUDE_DIRECTORIES ${deps}/include)

add_library(PkgConfig::KISSFFT STATIC IMPORTED)
set_target_properties(PkgConfig::KISSFFT PROPERTIES
  IMPORTED_LOCATION ${deps}/lib/libkissfft-float.a
  INTERFACE_INCLUDE_DIRECTORIES ${deps}/include/kissfft
  INTERFACE_COMPILE_DEFINITIONS kiss_fft_scalar=float)

# googletest compiled from Debian's sources for the suites; find_package(GTest) then finds the
# targets made here (windows/gtest/GTestConfig.cmake).
if(VURKEL_TESTS)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
  set(GTest_DIR ${CMAKE_SOURCE_DIR}/windows/gtest CACHE PATH "" FORCE)
endif()
