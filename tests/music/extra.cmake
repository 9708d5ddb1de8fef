# The music suite once more under ThreadSanitizer. The audio thread and the main thread share the
# channel (play position, handed samples, requests); this build shows that they do so without a
# data race. One CTest entry runs the whole program: a race anywhere fails it.
if(NOT VURKEL_SANITIZE AND TARGET music_tests)
  file(GLOB musicPlayerSources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Sources/Music/*.cpp)
  list(APPEND musicPlayerSources ${CMAKE_SOURCE_DIR}/Sources/Utils/InputFile.cpp
    ${CMAKE_SOURCE_DIR}/Sources/Utils/BoundedCall.cpp)
  file(GLOB musicTestSources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(music_tests_tsan ${musicPlayerSources} ${musicTestSources})
  target_include_directories(music_tests_tsan PRIVATE ${CMAKE_SOURCE_DIR}/Sources ${VURKEL_TEST_SUPPORT_DIR})
  target_compile_options(music_tests_tsan PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(music_tests_tsan PRIVATE -fsanitize=thread)
  target_link_libraries(music_tests_tsan PRIVATE
    PkgConfig::SDL PkgConfig::MPG123 PkgConfig::KISSFFT Threads::Threads GTest::gtest GTest::gtest_main)
  target_compile_definitions(music_tests_tsan PRIVATE
    VURKEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VURKEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME music_tests_tsan COMMAND music_tests_tsan)
  set_tests_properties(music_tests_tsan PROPERTIES
    LABELS music TIMEOUT 600
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
endif()
