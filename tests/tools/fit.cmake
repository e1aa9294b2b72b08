# qvgeom fit with a picture: it runs cleanly, writes an SVG with the curve drawn, and with PYTHON
# and CHECK given the picture passes check_svg.py as one panel.
file(REMOVE ${OUT})
execute_process(COMMAND ${TOOL} fit --tolerance 0.01 --svg ${OUT} ${DATA} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qvgeom fit failed (${rc}):\n${out}${err}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "qvgeom fit wrote no picture")
endif()
file(READ ${OUT} svg)
if(NOT svg MATCHES "<polyline" OR NOT svg MATCHES "</svg>")
  message(FATAL_ERROR "the picture has no curve")
endif()
if(DEFINED CHECK)
  execute_process(COMMAND ${PYTHON} ${CHECK} ${OUT} 1 RESULT_VARIABLE rc OUTPUT_VARIABLE report
                  ERROR_VARIABLE report)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the fit picture fails its check:\n${report}")
  endif()
endif()
