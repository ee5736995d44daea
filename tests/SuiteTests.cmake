# Read by ctest (the folder's TEST_INCLUDE_FILES): one test per suite of a test executable,
# each running the suite's cases in one process. Office and server cases share the one
# office or server their executable starts; a process per case would start one per case.
# Set before the include: SUITE_EXE, SUITE_DIR, SUITE_LABEL.
if(NOT EXISTS "${SUITE_EXE}")
  get_filename_component(_name "${SUITE_EXE}" NAME)
  add_test(${_name}_NOT_BUILT ${_name}_NOT_BUILT)
  return()
endif()
# The listing runs the executable's main only up to the list: no office, no server.
execute_process(COMMAND "${SUITE_EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${SUITE_DIR}"
                OUTPUT_VARIABLE _listing
                ERROR_VARIABLE _errors
                RESULT_VARIABLE _rc
                TIMEOUT 60)
get_filename_component(_name "${SUITE_EXE}" NAME)
if(NOT _rc EQUAL 0)
  message(WARNING "${SUITE_EXE} --gtest_list_tests: ${_rc}\n${_errors}")
  # a test that cannot start, so that the run fails and says which executable
  add_test(${_name}_NOT_LISTED ${_name}_NOT_LISTED)
  return()
endif()
string(REPLACE "\n" ";" _lines "${_listing}")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\.$")
    set(_suite ${CMAKE_MATCH_1})
    add_test(${_suite}.* "${SUITE_EXE}" --gtest_filter=${_suite}.*)
    set_tests_properties(${_suite}.* PROPERTIES WORKING_DIRECTORY "${SUITE_DIR}" LABELS "${SUITE_LABEL}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;LANG=C" TIMEOUT 900)
  endif()
endforeach()
