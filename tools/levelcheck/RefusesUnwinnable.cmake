# The level checker on a copy of the game's data whose first level has more balls than its pod
# holds below the line: it must refuse the level, saying why, before it plays a game.
# cmake -DLEVELCHECK=program -DDATA=folder -DWORK=scratch-folder -P RefusesUnwinnable.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/data)
file(READ ${WORK}/data/levels/Start01.json level)
string(REGEX REPLACE "\"amount\": *[0-9]+" "\"amount\": 150" changed "${level}")
if(changed STREQUAL level)
  message(FATAL_ERROR "levels/Start01.json has no amount to change")
endif()
file(WRITE ${WORK}/data/levels/Start01.json "${changed}")
execute_process(COMMAND ${LEVELCHECK} ${WORK}/data --levels 1 --seeds 1 --no-challenges
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
file(REMOVE_RECURSE ${WORK})
if(status EQUAL 0)
  message(FATAL_ERROR "the level checker accepted an unwinnable level:\n${out}")
endif()
if(NOT out MATCHES "FAULT level 1 \\(levels/Start01, pod pods/Cup\\) cannot be won: the balls need")
  message(FATAL_ERROR "the level checker failed without naming the level and why:\n${out}")
endif()
if(out MATCHES "patient")
  message(FATAL_ERROR "the level checker played the level before refusing it:\n${out}")
endif()
message(STATUS "${out}")
