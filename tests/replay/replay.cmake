# Plays SCRIPT headless with the same seed twice, each time on a new data folder, and requires the
# two dumps to be byte for byte the same; a run with the next seed must deal differently, so that a
# dump which ignored the game could not pass.
# cmake -DGOLF=... -DSCRIPT=... -DDATA=... -DLEVEL=... -DSEED=... -P replay.cmake
function(play seed out)
  file(REMOVE_RECURSE "${DATA}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
      "${GOLF}" --headless --script "${SCRIPT}" --seed ${seed} --data-dir "${DATA}" --level ${LEVEL}
    OUTPUT_VARIABLE dump ERROR_VARIABLE log RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the run with seed ${seed} failed (${rc}):\n${log}")
  endif()
  if(NOT dump MATCHES "^{")
    message(FATAL_ERROR "the run with seed ${seed} printed no dump:\n${dump}")
  endif()
  # The clock at launch is the device's (no time service here): the one value a seed cannot fix.
  string(REGEX REPLACE "\"currentTime\":[0-9]+" "\"currentTime\":0" dump "${dump}")
  set(${out} "${dump}" PARENT_SCOPE)
endfunction()

play(${SEED} first)
play(${SEED} second)
if(NOT first STREQUAL second)
  file(WRITE "${DATA}-first.json" "${first}")
  file(WRITE "${DATA}-second.json" "${second}")
  message(FATAL_ERROR "seed ${SEED} replayed differently: compare ${DATA}-first.json and ${DATA}-second.json")
endif()
math(EXPR other "${SEED} + 1")
play(${other} third)
if(first STREQUAL third)
  message(FATAL_ERROR "seeds ${SEED} and ${other} gave the same dump: the dump does not show the deal")
endif()
string(LENGTH "${first}" size)
message(STATUS "seed ${SEED}: two identical dumps of ${size} bytes; seed ${other} differs")
