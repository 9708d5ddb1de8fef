# The targets GTest::gtest and GTest::gtest_main are made by windows/WindowsLibraries.cmake.
set(GTest_FOUND TRUE)
