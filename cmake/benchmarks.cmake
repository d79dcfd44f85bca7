# Benchmarks (optimised, no sanitizers). CTest runs each once, briefly, so a
# broken benchmark is caught; the figures come from running them by hand.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(bench_drawn_pass bench/drawn_pass_bench.cpp)
  target_link_libraries(bench_drawn_pass PRIVATE runtime_testhost benchmark::benchmark)
  add_test(NAME bench_drawn_pass COMMAND bench_drawn_pass --benchmark_min_time=0.01)
  set_tests_properties(bench_drawn_pass PROPERTIES LABELS benchmark)
endif()
