# A command with --svg (fit, distance): it runs cleanly, writes an SVG with a curve drawn, and
# with PYTHON and CHECK given the picture passes check_svg.py as one panel. COMMAND and ARGS
# name the call.
file(REMOVE ${OUT})
execute_process(COMMAND ${TOOL} ${COMMAND} --svg ${OUT} ${ARGS} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qvgeom ${COMMAND} failed (${rc}):\n${out}${err}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "qvgeom ${COMMAND} wrote no picture")
endif()
file(READ ${OUT} svg)
if(NOT svg MATCHES "<polyline" OR NOT svg MATCHES "</svg>")
  message(FATAL_ERROR "the picture has no curve")
endif()
if(DEFINED CHECK)
  execute_process(COMMAND ${PYTHON} ${CHECK} ${OUT} 1 RESULT_VARIABLE rc OUTPUT_VARIABLE report
                  ERROR_VARIABLE report)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${COMMAND} picture fails its check:\n${report}")
  endif()
endif()
