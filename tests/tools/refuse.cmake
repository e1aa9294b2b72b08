# qvgeom refuses: it exits with CODE and says why on standard error (matching EXPECT).
execute_process(COMMAND ${TOOL} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "${CODE}")
  message(FATAL_ERROR "qvgeom ${ARGS}: exit ${rc}, expected ${CODE}\n${out}${err}")
endif()
if(NOT err MATCHES "${EXPECT}")
  message(FATAL_ERROR "qvgeom ${ARGS}: message does not match '${EXPECT}':\n${err}")
endif()
