# The libraries of the desktop build, for emscripten, under the names the layers link:
# SDL 1.2, OpenGL, GLU and GLEW's entry points come with emscripten itself (empty targets here,
# the link options of the page in web/CMakeLists.txt); libmpg123 is the WebAssembly build that
# scripts/web.sh makes from Debian's source package; KissFFT is compiled from its sources. The
# X libraries are not used: the files that need them are desktop-only (VURKEL_DESKTOP_ONLY_SOURCES).
set(VURKEL_WEB_DEPS "" CACHE PATH "Folder of the browser build's libraries (scripts/web.sh fills it)")
if(NOT EXISTS ${VURKEL_WEB_DEPS}/mpg123/lib/libmpg123.a OR NOT EXISTS ${VURKEL_WEB_DEPS}/kissfft/kiss_fftr.c)
  message(FATAL_ERROR "VURKEL_WEB_DEPS must hold mpg123/ and kissfft/: build with scripts/web.sh")
endif()

foreach(name SDL GLEW GLU X11 XXF86VM)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
endforeach()
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(PkgConfig::MPG123 STATIC IMPORTED)
set_target_properties(PkgConfig::MPG123 PROPERTIES
  IMPORTED_LOCATION ${VURKEL_WEB_DEPS}/mpg123/lib/libmpg123.a
  INTERFACE_INCLUDE_DIRECTORIES ${VURKEL_WEB_DEPS}/mpg123/include)

set(kissfft ${VURKEL_WEB_DEPS}/kissfft)
add_library(vurkel_kissfft STATIC ${kissfft}/kiss_fft.c ${kissfft}/kiss_fftr.c)
target_include_directories(vurkel_kissfft SYSTEM PUBLIC ${kissfft})
target_compile_definitions(vurkel_kissfft PUBLIC kiss_fft_scalar=float)
add_library(PkgConfig::KISSFFT ALIAS vurkel_kissfft)

# The core throws its failures as exceptions, which emscripten leaves uncaught unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
