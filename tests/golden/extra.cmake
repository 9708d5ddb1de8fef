# Golden frames: vurkel-capture renders one still per scene, compared with the PNGs committed in
# tests/golden/reference/ (label gl: needs a display). The capture tool's display-free parts and
# the comparison's tolerance are tested without one (label unit).
if(TARGET vurkel-capture)
  add_executable(capture_tests ${CMAKE_CURRENT_LIST_DIR}/capture_unit_test.cpp ${CMAKE_CURRENT_LIST_DIR}/GoldenCompare.cpp)
  target_link_libraries(capture_tests PRIVATE vurkel_offline GTest::gtest GTest::gtest_main)
  target_include_directories(capture_tests PRIVATE ${VURKEL_TEST_SUPPORT_DIR})
  target_compile_definitions(capture_tests PRIVATE VURKEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(capture_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS unit TIMEOUT 120)

  add_executable(golden_tests ${CMAKE_CURRENT_LIST_DIR}/golden_test.cpp ${CMAKE_CURRENT_LIST_DIR}/capture_process_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/capture_jobs_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptureRun.cpp ${CMAKE_CURRENT_LIST_DIR}/GoldenCompare.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureFigures.cpp)
  target_link_libraries(golden_tests PRIVATE vurkel_offline GTest::gtest GTest::gtest_main)
  target_include_directories(golden_tests PRIVATE ${VURKEL_TEST_SUPPORT_DIR})
  add_dependencies(golden_tests vurkel-capture vurkel-bench)
  target_compile_definitions(golden_tests PRIVATE
    VURKEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VURKEL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    VURKEL_CAPTURE_BIN="$<TARGET_FILE:vurkel-capture>"
    VURKEL_RELEASE_YEAR="${VURKEL_RELEASE_YEAR}"
    VURKEL_BENCH_BIN="$<TARGET_FILE:vurkel-bench>")
  gtest_discover_tests(golden_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS gl TIMEOUT 120)
endif()
