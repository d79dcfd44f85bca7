# The native build: the test host, the unit tests (with sanitizers), the
# benchmarks, and the CTest entries that run the Windows build under Wine.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

set(SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

file(GLOB TESTHOST_SOURCES CONFIGURE_DEPENDS src/runtime/testhost/*.cpp)
add_library(runtime_testhost STATIC ${TESTHOST_SOURCES})
target_link_libraries(runtime_testhost PUBLIC glimmerfen_core)
target_compile_definitions(runtime_testhost PUBLIC GLIMMERFEN_ASSET_DIR="${CMAKE_SOURCE_DIR}/src/assets")
target_compile_options(runtime_testhost PRIVATE -Wall -Wextra)

# A sanitized copy of the logic and the test host for the unit tests.
add_library(core_sanitized STATIC ${CORE_SOURCES} ${TESTHOST_SOURCES})
target_include_directories(core_sanitized PUBLIC src)
target_compile_definitions(core_sanitized PUBLIC GLIMMERFEN_ASSET_DIR="${CMAKE_SOURCE_DIR}/src/assets")
target_compile_options(core_sanitized PUBLIC ${SANITIZE} -Wall -Wextra)
target_link_options(core_sanitized PUBLIC ${SANITIZE})

file(GLOB NATIVE_TEST_SOURCES CONFIGURE_DEPENDS tests/native/*.cpp)
add_executable(native_tests ${NATIVE_TEST_SOURCES})
target_include_directories(native_tests PRIVATE tests/native)
target_link_libraries(native_tests PRIVATE core_sanitized GTest::gtest GTest::gtest_main)
gtest_discover_tests(native_tests DISCOVERY_TIMEOUT 60)

# The sources' layout, as .clang-format says.
find_program(CLANG_FORMAT clang-format)
add_test(NAME format COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-format)
if(CLANG_FORMAT)
  set_tests_properties(format PROPERTIES ENVIRONMENT CLANG_FORMAT=${CLANG_FORMAT})
endif()

include(cmake/wine_tests.cmake OPTIONAL)
include(cmake/benchmarks.cmake OPTIONAL)
include(cmake/package_tests.cmake)
