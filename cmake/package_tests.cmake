# Checks of the shipped program file itself (no Wine needed).
find_program(MINGW_OBJDUMP i686-w64-mingw32-objdump)
find_program(PYTHON3_EXECUTABLE python3)
if(WIN32_BUILD_DIR AND MINGW_OBJDUMP AND PYTHON3_EXECUTABLE)
  add_test(NAME program_file
           COMMAND ${PYTHON3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/package/check_program_file.py
                   ${WIN32_BUILD_DIR}/glimmerfen.exe ${MINGW_OBJDUMP}
                   ${CMAKE_SOURCE_DIR}/src/assets/embedded_files.cpp)
endif()
