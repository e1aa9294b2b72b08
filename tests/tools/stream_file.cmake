# qvgeom demo --save writes the demo's curves as a file of typed curves; qvgeom info reads every
# record of it back and qvgeom draw draws them (checked by check_svg.py when PYTHON is given).
file(REMOVE ${OUT}.qvs ${OUT}.svg)
execute_process(COMMAND ${TOOL} demo --svg ${OUT}-demo.svg --save ${OUT}.qvs RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "([0-9]+) curves written to")
  message(FATAL_ERROR "qvgeom demo --save failed (${rc}):\n${out}${err}")
endif()
set(saved ${CMAKE_MATCH_1})
file(SIZE ${OUT}.qvs bytes)
execute_process(COMMAND ${TOOL} info ${OUT}.qvs RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n${saved} records, ${bytes} bytes\n$")
  message(FATAL_ERROR "qvgeom info does not read back the ${saved} curves (${bytes} bytes):\n${out}${err}")
endif()
foreach(kind "line \\(tag 103\\)" "arc \\(tag 116\\)" "rectangle \\(tag 105\\)" "line string \\(tag 104\\)"
             "B-spline curve \\(tag 127\\)" "complex string \\(tag 112\\)" "fit curve \\(tag 145\\)")
  if(NOT out MATCHES "${kind}")
    message(FATAL_ERROR "qvgeom info lists no ${kind}:\n${out}")
  endif()
endforeach()
execute_process(COMMAND ${TOOL} draw ${OUT}.qvs --svg ${OUT}.svg RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT}.svg)
  message(FATAL_ERROR "qvgeom draw failed (${rc}):\n${out}${err}")
endif()
if(DEFINED CHECK)
  execute_process(COMMAND ${PYTHON} ${CHECK} ${OUT}.svg 1 RESULT_VARIABLE rc
                  OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the drawing fails its check:\n${report}")
  endif()
endif()
