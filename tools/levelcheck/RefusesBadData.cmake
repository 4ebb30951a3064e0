# The level checker on a small data folder with one fault: it must stop with status 1 before it
# plays a game, in one line that names the file, the object and the name at fault.
# cmake -DLEVELCHECK=program -DFIXTURE=folder -DSERVICES=services.json -DWORK=scratch-folder
#       -DEXPECTED="fragment;fragment;..." -P RefusesBadData.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${FIXTURE}/ DESTINATION ${WORK}/data)
file(COPY ${SERVICES} DESTINATION ${WORK}/data)
execute_process(COMMAND ${LEVELCHECK} ${WORK}/data --seeds 1 RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
file(REMOVE_RECURSE ${WORK})
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the level checker ended with status ${status}, not 1:\n${out}")
endif()
foreach(fragment IN LISTS EXPECTED)
  string(FIND "${out}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the level checker's refusal does not say \"${fragment}\":\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "\n" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the level checker said more than the one fault:\n${out}")
endif()
message(STATUS "${out}")
