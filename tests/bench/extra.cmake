# Micro-benchmarks (Google Benchmark): every tests/bench/*.cpp goes into one program,
# build/tests/vurkel_benchmarks. Not a test: CTest does not run it; figures go into docs/performance.md.
find_package(benchmark REQUIRED)
file(GLOB VURKEL_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(VURKEL_BENCH_SOURCES)
  add_executable(vurkel_benchmarks ${VURKEL_BENCH_SOURCES})
  target_include_directories(vurkel_benchmarks PRIVATE ${VURKEL_TEST_SUPPORT_DIR})
  target_link_libraries(vurkel_benchmarks PRIVATE vurkel_core benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(vurkel_benchmarks PRIVATE VURKEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
