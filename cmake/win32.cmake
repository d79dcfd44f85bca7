# The Windows build: the shipped program and what runs under Wine.
enable_language(RC)
# Static C and C++ run-time libraries: the program needs no DLL beyond the
# system's own.
set(STATIC_FLAGS -static -static-libgcc -static-libstdc++)

# Doubles computed in SSE2 registers, as on the native build: the x87 unit's
# wider intermediates would round the program's arithmetic differently, and
# its float-to-integer conversions are slow.
target_compile_options(glimmerfen_core PUBLIC -msse2 -mfpmath=sse)

# The resources (icon, version record, manifest, embedded files).
set(GLIMMERFEN_RC ${CMAKE_SOURCE_DIR}/src/assets/glimmerfen.rc CACHE FILEPATH
    "The program file's resource script")

file(GLOB WIN32_HOST_SOURCES CONFIGURE_DEPENDS src/runtime/win32/*.cpp)
list(FILTER WIN32_HOST_SOURCES EXCLUDE REGEX "win_main\\.cpp$")
add_library(runtime_win32 STATIC ${WIN32_HOST_SOURCES})
target_link_libraries(runtime_win32 PUBLIC glimmerfen_core)
target_compile_options(runtime_win32 PRIVATE -Wall -Wextra)
target_compile_definitions(runtime_win32 PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)
# dwmapi is loaded at run time, so a system without it still starts.
target_link_libraries(runtime_win32 PUBLIC comdlg32 shell32 winmm version gdi32 user32 kernel32)

add_executable(glimmerfen WIN32 src/runtime/win32/win_main.cpp ${GLIMMERFEN_RC})
target_include_directories(glimmerfen PRIVATE src/assets)
target_link_libraries(glimmerfen PRIVATE runtime_win32)
target_link_options(glimmerfen PRIVATE ${STATIC_FLAGS})

# The host's own tests, run under Wine against a real file system.
file(GLOB WIN32HOST_TEST_SOURCES CONFIGURE_DEPENDS tests/win32host/*.cpp)
list(FILTER WIN32HOST_TEST_SOURCES EXCLUDE REGEX "load_probe\\.cpp$")
add_executable(win32host_tests ${WIN32HOST_TEST_SOURCES} ${GLIMMERFEN_RC})
target_include_directories(win32host_tests PRIVATE src/assets tests/win32host)
target_link_libraries(win32host_tests PRIVATE runtime_win32)
target_compile_options(win32host_tests PRIVATE -Wall -Wextra)
target_link_options(win32host_tests PRIVATE ${STATIC_FLAGS})

# ---- Test tools for the end-to-end runs under Wine (never shipped) --------
# wininspect acts on the program's windows as a user would; JK.EXE is a
# stand-in for the game that reports what it was given.
add_executable(wininspect tests/e2e/wininspect.cpp)
target_compile_options(wininspect PRIVATE -Wall -Wextra)
target_link_options(wininspect PRIVATE ${STATIC_FLAGS})

add_executable(jk_standin WIN32 tests/standin/jk_standin.cpp)
set_target_properties(jk_standin PROPERTIES OUTPUT_NAME JK SUFFIX .EXE)
target_compile_options(jk_standin PRIVATE -Wall -Wextra)
target_link_options(jk_standin PRIVATE ${STATIC_FLAGS})

# Not a test: measures a settled screen's pass rate and load on this host.
add_executable(win32host_load_probe tests/win32host/load_probe.cpp ${GLIMMERFEN_RC})
target_include_directories(win32host_load_probe PRIVATE src/assets)
target_link_libraries(win32host_load_probe PRIVATE runtime_win32)
target_link_options(win32host_load_probe PRIVATE ${STATIC_FLAGS})

# Not a test: times the profile scans on a real folder (run it by hand under
# Wine or Windows).
add_executable(win32_profiles_bench bench/win32_profiles_bench.cpp tests/win32host/temp_folder.cpp)
target_include_directories(win32_profiles_bench PRIVATE tests/win32host)
target_link_libraries(win32_profiles_bench PRIVATE runtime_win32)
target_compile_options(win32_profiles_bench PRIVATE -O2 -Wall -Wextra)
target_link_options(win32_profiles_bench PRIVATE ${STATIC_FLAGS})

# Not a test: times a drawn pass into the DIB section against the same pass
# through GDI calls (run it by hand under Wine or Windows).
add_executable(win32_draw_bench bench/win32_draw_bench.cpp ${GLIMMERFEN_RC})
target_include_directories(win32_draw_bench PRIVATE src/assets)
target_link_libraries(win32_draw_bench PRIVATE runtime_win32)
target_compile_options(win32_draw_bench PRIVATE -Wall -Wextra)
target_link_options(win32_draw_bench PRIVATE ${STATIC_FLAGS})
