# The demo as users get it: the release archive (scripts/release.sh), the tree `cmake --install`
# makes, and the Debian package (cpack). Three set-up tests make them once per ctest run under
# build/shipped/; the tests then unpack, start and read them. Label e2e, each test alone like the
# other whole runs of the demo.
if(TARGET e2e_tests)
  set(shipped ${CMAKE_BINARY_DIR}/shipped)
  add_test(NAME Shipped.MakeReleaseArchive
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/release.sh --out ${shipped}/archive --build ${shipped}/release-build --no-web --no-windows)
  add_test(NAME Shipped.InstallIntoATemporaryPrefix
    COMMAND sh -c "rm -rf '${shipped}/prefix' && '${CMAKE_COMMAND}' --install '${CMAKE_BINARY_DIR}' --prefix '${shipped}/prefix'")
  add_test(NAME Shipped.MakeDebianPackage
    COMMAND sh -c "rm -rf '${shipped}/deb' && '${CMAKE_CPACK_COMMAND}' --config '${CMAKE_BINARY_DIR}/CPackConfig.cmake' -D 'CPACK_OUTPUT_FILE_PREFIX=${shipped}/deb'")
  # The package once more from a Release build (-O3): lintian's findings depend on the build type.
  add_test(NAME Shipped.MakeReleaseDebianPackage
    COMMAND sh -c "'${CMAKE_COMMAND}' -S '${CMAKE_SOURCE_DIR}' -B '${shipped}/deb-release-build' -DCMAKE_BUILD_TYPE=Release -DVURKEL_TESTS=OFF >/dev/null && '${CMAKE_COMMAND}' --build '${shipped}/deb-release-build' -j \"$(nproc)\" >/dev/null && rm -rf '${shipped}/deb-release' && '${CMAKE_CPACK_COMMAND}' --config '${shipped}/deb-release-build/CPackConfig.cmake' -D 'CPACK_OUTPUT_FILE_PREFIX=${shipped}/deb-release'")
  set_tests_properties(Shipped.MakeReleaseArchive Shipped.InstallIntoATemporaryPrefix Shipped.MakeDebianPackage
    Shipped.MakeReleaseDebianPackage
    PROPERTIES FIXTURES_SETUP vurkel_shipped LABELS e2e TIMEOUT 900)

  set(installedTools "")
  foreach(tool vurkel-capture vurkel-bench)
    if(TARGET ${tool})
      string(APPEND installedTools "${tool} ")
    endif()
  endforeach()

  file(GLOB shippedSources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(shipped_tests ${shippedSources} ${VURKEL_TEST_SUPPORT_DIR}/Harness.cpp)
  target_include_directories(shipped_tests PRIVATE ${VURKEL_TEST_SUPPORT_DIR} ${CMAKE_CURRENT_LIST_DIR}/../e2e)
  target_link_libraries(shipped_tests PRIVATE vurkel_core GTest::gtest GTest::gtest_main)
  add_dependencies(shipped_tests vurkel)
  target_compile_definitions(shipped_tests PRIVATE
    VURKEL_PLAYING_TIME="${VURKEL_PLAYING_TIME}"
    VURKEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VURKEL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    VURKEL_DEMO_BIN="$<TARGET_FILE:vurkel>"
    VURKEL_VERSION="${PROJECT_VERSION}"
    VURKEL_RELEASE_DATE="${VURKEL_RELEASE_DATE}"
    VURKEL_SHIPPED_DIR="${shipped}"
    VURKEL_INSTALLED_TOOLS="${installedTools}")
  gtest_discover_tests(shipped_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS e2e TIMEOUT 600 RUN_SERIAL TRUE FIXTURES_REQUIRED vurkel_shipped)
endif()
