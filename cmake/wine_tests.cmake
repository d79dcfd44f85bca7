# The tests that run the Windows build under Wine: the Win32 host's own tests
# and the end-to-end cases of the real program. WIN32_BUILD_DIR names that
# build (scripts/build passes it).
set(WIN32_BUILD_DIR "" CACHE PATH "The MinGW build whose programs run under Wine")

find_program(PYTHON3_EXECUTABLE python3)
find_program(WINE_EXECUTABLE wine)
find_program(XVFB_EXECUTABLE Xvfb)

if(NOT WIN32_BUILD_DIR)
  message(STATUS "Wine tests: off (no WIN32_BUILD_DIR)")
  return()
endif()
if(NOT WINE_EXECUTABLE OR NOT XVFB_EXECUTABLE OR NOT PYTHON3_EXECUTABLE)
  message(WARNING "Wine tests: off (wine, Xvfb or python3 missing; run scripts/deps)")
  return()
endif()

set(WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run)
# Runs use the shared virtual display, also when ctest is started from a
# desktop session, so tests never open windows on the user's screen.
set(NO_DISPLAY ${CMAKE_COMMAND} -E env --unset=DISPLAY)

# The prefix is booted once, before any test that needs it, and its one
# shared display is started (one Wine server cannot serve programs on several
# X displays reliably). After the last such test the prefix is let go idle
# and the display ends.
add_test(NAME wine.up COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-display start)
add_test(NAME wine.down COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-display stop)
set_tests_properties(wine.up PROPERTIES FIXTURES_SETUP WinePrefix TIMEOUT 900 LABELS wine)
set_tests_properties(wine.down PROPERTIES FIXTURES_CLEANUP WinePrefix TIMEOUT 300 LABELS wine)

# The host's tests exist once the Win32 build defines them.
if(EXISTS ${WIN32_BUILD_DIR}/win32host_tests.exe
   OR EXISTS ${WIN32_BUILD_DIR}/CMakeFiles/win32host_tests.dir)
  set(HOST_TEST_DIR ${CMAKE_BINARY_DIR}/win32host)
  file(MAKE_DIRECTORY ${HOST_TEST_DIR})
  add_test(NAME win32host_tests
           COMMAND ${NO_DISPLAY} bash ${WINE_RUN} --timeout 600 --pointer
                   ${WIN32_BUILD_DIR}/win32host_tests.exe
           WORKING_DIRECTORY ${HOST_TEST_DIR})
  set_tests_properties(win32host_tests PROPERTIES
    FIXTURES_REQUIRED WinePrefix TIMEOUT 660 LABELS wine)
  # Once more on a system whose ANSI code page is 1251 (Cyrillic): Wine takes
  # it from the locale, and reads the file system's UTF-8 names right only
  # when glibc has that locale (scripts/deps makes it). Skipped without it.
  set(HOST_TEST_1251_DIR ${CMAKE_BINARY_DIR}/win32host-cp1251)
  file(MAKE_DIRECTORY ${HOST_TEST_1251_DIR})
  add_test(NAME win32host_tests.cp1251
           COMMAND ${NO_DISPLAY} LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 bash -c
                   "locale -a | grep -qx ru_RU.utf8 || { echo 'no locale ru_RU.UTF-8 (scripts/deps makes it)'; exit 77; }; exec bash \"$0\" --timeout 600 --pointer \"$1\""
                   ${WINE_RUN} ${WIN32_BUILD_DIR}/win32host_tests.exe
           WORKING_DIRECTORY ${HOST_TEST_1251_DIR})
  set_tests_properties(win32host_tests.cp1251 PROPERTIES
    FIXTURES_REQUIRED WinePrefix TIMEOUT 660 SKIP_RETURN_CODE 77 LABELS wine)
endif()

# The end-to-end cases: each has its own folders and acts only on its own
# program's windows, so they run side by side.
# Beside the native build: build/native -> build/e2e/<case>.
get_filename_component(E2E_WORK_DIR ${CMAKE_BINARY_DIR}/../e2e ABSOLUTE)
# The cases are the ones cases.py defines; the build reconfigures when it changes.
set(E2E_CASES_PY ${CMAKE_SOURCE_DIR}/tests/e2e/cases.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${E2E_CASES_PY})
execute_process(COMMAND ${PYTHON3_EXECUTABLE} -B ${E2E_CASES_PY} --list
                OUTPUT_VARIABLE E2E_CASES ERROR_VARIABLE E2E_LIST_ERROR
                RESULT_VARIABLE E2E_LIST_RESULT OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT E2E_LIST_RESULT EQUAL 0 OR NOT E2E_CASES)
  message(FATAL_ERROR "${E2E_CASES_PY} --list failed (${E2E_LIST_RESULT}):\n${E2E_LIST_ERROR}")
endif()
string(REPLACE "\n" ";" E2E_CASES "${E2E_CASES}")
foreach(case IN LISTS E2E_CASES)
  add_test(NAME e2e.${case}
           COMMAND ${NO_DISPLAY} ${PYTHON3_EXECUTABLE} ${E2E_CASES_PY}
                   --win32-build ${WIN32_BUILD_DIR} --work ${E2E_WORK_DIR} ${case})
  set_tests_properties(e2e.${case} PROPERTIES
    FIXTURES_REQUIRED WinePrefix TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS "wine;e2e")
endforeach()
