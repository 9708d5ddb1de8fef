# How the demo leaves the build tree: its version, `cmake --install`, the portable link of the
# release archive (scripts/release.sh) and the Debian package (cpack -G DEB). Included by the top
# CMakeLists.txt once every target exists; it adds to them, and defines only the helper that
# prints the installed demo's --help for its manual page.
include(GNUInstallDirs)

target_compile_definitions(vurkel PRIVATE VURKEL_VERSION="${PROJECT_VERSION}")
# The release's date, from the changelog's first entry ("... Sat, 19 Dec 2026 12:00:00 +0000"): the
# manual pages' date and the year a video is tagged with.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog releaseLine REGEX "^ -- .*  [A-Z][a-z][a-z], " LIMIT_COUNT 1)
if(NOT releaseLine MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in its first entry's trailer line")
endif()
set(VURKEL_RELEASE_DAY ${CMAKE_MATCH_1})
set(VURKEL_RELEASE_MONTH ${CMAKE_MATCH_2})
set(VURKEL_RELEASE_YEAR ${CMAKE_MATCH_3})
foreach(tool vurkel-capture vurkel-bench)
  if(TARGET ${tool})
    target_compile_definitions(${tool} PRIVATE VURKEL_VERSION="${PROJECT_VERSION}"
      VURKEL_RELEASE_YEAR="${VURKEL_RELEASE_YEAR}")
  endif()
endforeach()

# data/ goes to share/vurkel/data. The demo finds it from its own bin/ by the relative path, so an
# installed tree works under any prefix, also one given only at install time (--prefix, DESTDIR).
set(VURKEL_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vurkel)
file(RELATIVE_PATH VURKEL_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/vurkel)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/Sources/Utils/DataFolder.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS VURKEL_INSTALLED_DATA_FROM_BIN="${VURKEL_DATA_FROM_BIN}")

# The release archive runs on distributions that have neither Debian's GLEW nor its KissFFT.
# GLEW has a static archive in Debian and is linked in; KissFFT has none, so the archive carries
# its shared library beside the executable, found through a run path of $ORIGIN. A RUNPATH (not
# the older RPATH) keeps LD_LIBRARY_PATH first, so another SDL 1.2 can still be chosen that way.
option(VURKEL_PORTABLE "Link the demo for the release archive (static GLEW, run path \$ORIGIN)" OFF)
if(VURKEL_PORTABLE)
  find_library(VURKEL_GLEW_ARCHIVE NAMES libGLEW.a)
  if(NOT VURKEL_GLEW_ARCHIVE)
    message(FATAL_ERROR "VURKEL_PORTABLE needs GLEW's static archive libGLEW.a (Debian: libglew-dev)")
  endif()
  get_target_property(glewLibraries PkgConfig::GLEW INTERFACE_LINK_LIBRARIES)
  list(TRANSFORM glewLibraries REPLACE "^.*/libGLEW\\.so$" "${VURKEL_GLEW_ARCHIVE}")
  set_target_properties(PkgConfig::GLEW PROPERTIES INTERFACE_LINK_LIBRARIES "${glewLibraries}")
  set_target_properties(vurkel PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "\$ORIGIN")
  # Only the libraries the demo calls become needed ones (the X library GLEW's pkg-config names is not).
  target_link_options(vurkel PRIVATE -Wl,--as-needed -Wl,--enable-new-dtags)
endif()

# cmake --install: the programs to bin/, the data to share/vurkel/data/, the texts to
# share/doc/vurkel/, a launcher and its icons to the places desktops look in. The icons are a still
# of the world scene (vurkel-capture --at 85 --size 256x256, seed 42), committed as
# packaging/vurkel.png, with rounded transparent corners at six sizes (packaging/icons/).
install(TARGETS vurkel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(tool vurkel-capture vurkel-bench)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data DESTINATION ${VURKEL_INSTALL_DATA_DIR})

# share/doc/vurkel: the README, the licence as a machine-readable copyright file (written from
# LICENSE: its copyright line, then its text as the Expat licence), and the changelog, compressed
# as Debian keeps it. The lintian overrides of the package: the tags a maintainer waives, each
# with its reason (docs/install.md).
set(VURKEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vurkel)
set(VURKEL_CONTACT "The Vurkel authors <maintainers@users.noreply.c-seed-7106e272.example>")
# What the demo is, in a line: the package's synopsis and the name line of its manual page.
set(VURKEL_SUMMARY "real-time audiovisual demo of wireframe scenes in step with its music")
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE licenceLines)
set(copyrightLines ${licenceLines})
list(FILTER copyrightLines INCLUDE REGEX "^Copyright \\(c\\) ")
list(FILTER licenceLines EXCLUDE REGEX "^MIT License$|^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" copyrightHolders "${copyrightLines}")
string(CONCAT copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Vurkel\nUpstream-Contact: ${VURKEL_CONTACT}\n\nFiles: *\nCopyright: ${copyrightHolders}\n"
  "License: Expat\n")
set(paragraphStarted OFF)
foreach(line IN LISTS licenceLines)
  if(line STREQUAL "")
    if(paragraphStarted)
      string(APPEND copyright " .\n")
    endif()
  else()
    string(APPEND copyright " ${line}\n")
    set(paragraphStarted ON)
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/packaging/copyright "${copyright}")
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${VURKEL_DOC_DIR})
# The README for viewers (the developers' README.md stays in the source tree), naming the
# installed data folder, which is only known at install time.
install(CODE "
  execute_process(COMMAND sh \"${CMAKE_CURRENT_LIST_DIR}/viewer-readme.sh\" installed \"${VURKEL_PLAYING_TIME}\"
      \"\${CMAKE_INSTALL_PREFIX}/${VURKEL_INSTALL_DATA_DIR}\"
    OUTPUT_FILE \"${CMAKE_BINARY_DIR}/packaging/README\" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"packaging/viewer-readme.sh could not write the README\")
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${VURKEL_DOC_DIR}\" TYPE FILE
    FILES \"${CMAKE_BINARY_DIR}/packaging/README\")
")
install(CODE "
  execute_process(COMMAND gzip -9 -n -c \"${CMAKE_CURRENT_LIST_DIR}/changelog\"
    OUTPUT_FILE \"${CMAKE_BINARY_DIR}/packaging/changelog.gz\" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"gzip could not compress the changelog\")
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${VURKEL_DOC_DIR}\" TYPE FILE
    FILES \"${CMAKE_BINARY_DIR}/packaging/changelog.gz\")
")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vurkel)
# The icons at the sizes desktops ask the hicolor theme for (packaging/icons/make-icons.sh).
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/vurkel-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vurkel.png)
endforeach()
# The capture's recipe for several machines, beside the data: it runs the vurkel-capture of bin/.
if(TARGET vurkel-capture)
  install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/capture/capture-on-hosts.sh DESTINATION ${VURKEL_INSTALL_DATA_DIR})
endif()
# The launcher names the executable by its full path, which is only known at install time.
install(CODE "
  set(launcher \"${CMAKE_BINARY_DIR}/packaging/vurkel.desktop\")
  file(READ \"${CMAKE_CURRENT_LIST_DIR}/vurkel.desktop.in\" text)
  string(REPLACE \"@VURKEL_EXECUTABLE@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vurkel\" text \"\${text}\")
  string(REPLACE \"@VURKEL_PLAYING_TIME@\" \"${VURKEL_PLAYING_TIME}\" text \"\${text}\")
  file(WRITE \"\${launcher}\" \"\${text}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE FILES \"\${launcher}\")
")

# Manual pages, made from each program's own --help when installing (ManualPage.cpp), so that a
# page cannot disagree with its program, with its FILES, ENVIRONMENT and SEE ALSO from
# packaging/man/<program>.txt, dated by the changelog's release: the demo in section 6 (games and
# demos), the tools in 1. The demo's --help names the folders it looks in for data/, which are only
# known once the prefix is (the launcher's path likewise), so every page is written at install
# time; the demo's from vurkel-manual-help, which prints the --help of the demo installed in a
# given bin/.
add_executable(vurkel-manual-help ${CMAKE_CURRENT_LIST_DIR}/ManualHelp.cpp)
target_link_libraries(vurkel-manual-help PRIVATE vurkel_main vurkel_utils)
target_compile_definitions(vurkel-manual-help PRIVATE VURKEL_VERSION="${PROJECT_VERSION}")
add_executable(vurkel-manual-page ${CMAKE_CURRENT_LIST_DIR}/ManualPage.cpp)
target_compile_options(vurkel-manual-page PRIVATE -Wall -Wextra)
set(monthNumbers Jan 01 Feb 02 Mar 03 Apr 04 May 05 Jun 06 Jul 07 Aug 08 Sep 09 Oct 10 Nov 11 Dec 12)
list(FIND monthNumbers ${VURKEL_RELEASE_MONTH} monthAt)
math(EXPR monthAt "${monthAt} + 1")
list(GET monthNumbers ${monthAt} month)
string(LENGTH "${VURKEL_RELEASE_DAY}" dayDigits)
set(day ${VURKEL_RELEASE_DAY})
if(dayDigits EQUAL 1)
  set(day 0${day})
endif()
set(VURKEL_RELEASE_DATE ${VURKEL_RELEASE_YEAR}-${month}-${day})

# vurkel_install_manual(<program> <section> <what it is> <command printing its --help>...)
# The command may name \${CMAKE_INSTALL_PREFIX}, which is read at install time.
function(vurkel_install_manual program section summary)
  set(command "${ARGN}")
  set(page ${CMAKE_BINARY_DIR}/packaging/man/${program}.${section}.gz)
  install(CODE "
    execute_process(COMMAND \"${CMAKE_COMMAND}\" -DPROGRAM=${program} -DSECTION=${section}
        \"-DSUMMARY=${summary}\" -DVERSION=${PROJECT_VERSION} -DDATE=${VURKEL_RELEASE_DATE}
        \"-DMAKER=$<TARGET_FILE:vurkel-manual-page>\"
        \"-DPAGE_TEXT=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/man/${program}.txt\"
        \"-DDATA=\${CMAKE_INSTALL_PREFIX}/${VURKEL_INSTALL_DATA_DIR}\"
        \"-DDOC=\${CMAKE_INSTALL_PREFIX}/${VURKEL_DOC_DIR}\"
        \"-DOUTPUT=${page}\" \"-DCOMMAND=${command}\"
        -P \"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ManualPage.cmake\"
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"The manual page of ${program} could not be made\")
    endif()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man${section}\" TYPE FILE
      FILES \"${page}\")
  ")
endfunction()

vurkel_install_manual(vurkel 6 "${VURKEL_SUMMARY}"
  $<TARGET_FILE:vurkel-manual-help> \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
if(TARGET vurkel-capture)
  vurkel_install_manual(vurkel-capture 1 "render the Vurkel demo offline into PNG frames and a WAV soundtrack"
    $<TARGET_FILE:vurkel-capture>)
endif()
if(TARGET vurkel-bench)
  vurkel_install_manual(vurkel-bench 1 "measure what the Vurkel demo's frames cost, scene by scene"
    $<TARGET_FILE:vurkel-bench>)
endif()

# cpack -G DEB: a package for Debian 12 and Ubuntu. Its dependencies are the packages of the
# libraries the demo needs at run time; libsdl1.2debian is also provided by the compatibility
# layer over SDL 2 (libsdl1.2-compat-shim), so either SDL 1.2 satisfies it.
# The section is video: what it plays is watched and heard, nothing is played with (section games
# would ask for its programs in /usr/games), as the launcher's categories say too.
set(CPACK_PACKAGE_NAME vurkel)
set(CPACK_PACKAGE_VENDOR "The Vurkel authors")
set(CPACK_PACKAGE_CONTACT "${VURKEL_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VURKEL_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VURKEL_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "Vurkel plays one piece of music and, in step with it, six animated wireframe
scenes: intro titles, a height-field grid that the music's spectrum raises,
greetings in a vector font, two scenes of particle fountains and a world of
floating solids. Everything is made of coloured lines and points, composed
with a glow. It plays ${VURKEL_PLAYING_TIME} in full screen and then exits by
itself; holding Escape leaves early.

The package also holds vurkel-capture, which renders the demo offline into
PNG frames and a WAV soundtrack (or a video through ffmpeg), and vurkel-bench,
which measures what its frames cost.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# As dpkg-shlibdeps gives them for the demo built on Debian 12; written out so that packaging
# needs no dpkg-dev. The suite checks that every library the packaged demo needs is covered.
# vurkel-capture adds libpng and libsndfile; its videos need ffmpeg, its recipe for several
# machines GNU parallel.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.35), libgcc-s1 (>= 3.0), libgl1, libglew2.2 (>= 2.2.0-4+b1), \
libkissfft-float131 (>= 131+git20201106.cc862cb), libmpg123-0 (>= 1.28.0), \
libsdl1.2debian (>= 1.2.15), libstdc++6 (>= 11), libx11-6, libxxf86vm1, libpng16-16 (>= 1.6.2), \
libsndfile1 (>= 1.0.20)")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg, parallel")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
# cpack's staging folder (_CPack_Packages) in the build tree: `cpack --config build/CPackConfig.cmake
# -D CPACK_OUTPUT_FILE_PREFIX=$PWD/dist` leaves the package alone in dist/ (-B puts both there).
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
include(CPack)
