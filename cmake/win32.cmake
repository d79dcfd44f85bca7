# The Windows build: the shipped program and what runs under Wine.
enable_language(RC)
set(STATIC_FLAGS -static -static-libgcc -static-libstdc++)

file(GLOB WIN32_HOST_SOURCES CONFIGURE_DEPENDS src/runtime/win32/*.cpp)
list(FILTER WIN32_HOST_SOURCES EXCLUDE REGEX "win_main\\.cpp$")
add_library(runtime_win32 STATIC ${WIN32_HOST_SOURCES})
target_link_libraries(runtime_win32 PUBLIC glimmerfen_core)
target_compile_options(runtime_win32 PRIVATE -Wall -Wextra)
target_compile_definitions(runtime_win32 PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(runtime_win32 PUBLIC gdi32 user32 comdlg32 shell32 winmm kernel32 dwmapi)

add_executable(glimmerfen WIN32 src/runtime/win32/win_main.cpp src/assets/glimmerfen.rc)
target_link_libraries(glimmerfen PRIVATE runtime_win32)
target_link_options(glimmerfen PRIVATE ${STATIC_FLAGS})
