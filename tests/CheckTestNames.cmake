# Fails when a CTest name of the build in BUILD_DIR could change from one build to the next or
# says nothing: a parameter printed as its bytes (pointers among them), or a case known only by
# its index. Run by CTest as test_names_are_stable.
execute_process(COMMAND "${CTEST_COMMAND}" --test-dir "${BUILD_DIR}" -N
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N in ${BUILD_DIR} failed (${status})")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" lines "${listing}")
set(bad "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
  if(name MATCHES "GetParam|byte object|/[0-9]+$")
    string(APPEND bad "\n  ${name}")
  endif()
endforeach()
list(LENGTH lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "ctest -N in ${BUILD_DIR} listed no tests")
endif()
if(NOT bad STREQUAL "")
  message(FATAL_ERROR "These test names are not stable, readable names (give the case a name "
                      "generator that says what it is):${bad}")
endif()
