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

# One Windows program of this build: the static run-time libraries and
# warnings on. HOST links the Win32 host; RESOURCES adds the program's
# resource script (the host reads the embedded files from it).
function(glimmerfen_program name)
  cmake_parse_arguments(ARG "GUI;HOST;RESOURCES" "" "SOURCES;INCLUDES" ${ARGN})
  set(kind "")
  if(ARG_GUI)
    set(kind WIN32)
  endif()
  set(sources ${ARG_SOURCES})
  if(ARG_RESOURCES)
    list(APPEND sources ${GLIMMERFEN_RC})
    list(APPEND ARG_INCLUDES src/assets)
  endif()
  add_executable(${name} ${kind} ${sources})
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  if(ARG_HOST)
    target_link_libraries(${name} PRIVATE runtime_win32)
  endif()
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_options(${name} PRIVATE ${STATIC_FLAGS})
endfunction()

glimmerfen_program(glimmerfen GUI HOST RESOURCES SOURCES src/runtime/win32/win_main.cpp)

# The host's own tests, run under Wine against a real file system.
file(GLOB WIN32HOST_TEST_SOURCES CONFIGURE_DEPENDS tests/win32host/*.cpp)
list(FILTER WIN32HOST_TEST_SOURCES EXCLUDE REGEX "load_probe\\.cpp$")
glimmerfen_program(win32host_tests HOST RESOURCES SOURCES ${WIN32HOST_TEST_SOURCES} INCLUDES tests/win32host)

# ---- Test tools for the end-to-end runs under Wine (never shipped) --------
# wininspect acts on the program's windows as a user would; JK.EXE is a
# stand-in for the game that reports what it was given.
glimmerfen_program(wininspect SOURCES tests/e2e/wininspect.cpp)
glimmerfen_program(jk_standin GUI SOURCES tests/standin/jk_standin.cpp)
set_target_properties(jk_standin PROPERTIES OUTPUT_NAME JK SUFFIX .EXE)

# Not a test: measures a settled screen's pass rate and load on this host.
glimmerfen_program(win32host_load_probe HOST RESOURCES SOURCES tests/win32host/load_probe.cpp)

# Not a test: times the profile scans on a real folder (run it by hand under
# Wine or Windows).
glimmerfen_program(win32_profiles_bench HOST
                   SOURCES bench/win32_profiles_bench.cpp tests/win32host/temp_folder.cpp INCLUDES tests/win32host)

# Not a test: times a drawn pass into the DIB section against the same pass
# through GDI calls (run it by hand under Wine or Windows).
glimmerfen_program(win32_draw_bench HOST RESOURCES SOURCES bench/win32_draw_bench.cpp)
