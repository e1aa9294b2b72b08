# Text dumps through the tool: demo --dump writes the text that dump prints for the demo's stream
# file, and that text read back prints itself again; info reads every record of it; draw on the
# small dump of DATA gives the picture check_draw.py expects, with and without --poles (and, with
# PYTHON and CHECK, passes check_svg.py).
function(run out_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc}):\n${out}${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE ${OUT}.qvs ${OUT}.txt ${OUT}.svg)
run(out ${TOOL} demo --svg ${OUT}-demo.svg --save ${OUT}.qvs --dump ${OUT}.txt)
if(NOT out MATCHES "([0-9]+) curves dumped as text to")
  message(FATAL_ERROR "qvgeom demo --dump wrote no dump:\n${out}")
endif()
set(saved ${CMAKE_MATCH_1})
file(READ ${OUT}.txt dumped)
run(printed ${TOOL} dump ${OUT}.qvs --exchange)
if(NOT printed STREQUAL dumped)
  message(FATAL_ERROR "qvgeom dump of the stream file differs from demo --dump")
endif()
run(again ${TOOL} dump ${OUT}.txt --exchange)
if(NOT again STREQUAL dumped)
  message(FATAL_ERROR "the text dump read back does not print the same text")
endif()
run(info ${TOOL} info ${OUT}.txt)
if(NOT info MATCHES "\n${saved} records\n$")
  message(FATAL_ERROR "qvgeom info does not read the ${saved} records of the dump:\n${info}")
endif()

if(DEFINED PYTHON)
  set(legend "line (1, 2 in complex strings)" "start point" "end point" "arc")
  run(out ${TOOL} draw ${DATA}/dump.txt --svg ${OUT}.svg --poles)
  run(report ${PYTHON} ${CHECK_DRAW} ${OUT}.svg 5 5 1 1 3 1 ${legend} "control polygon" "pole"
      "B-spline curve" "complex string" "point")
  run(report ${PYTHON} ${CHECK} ${OUT}.svg 1)
  run(out ${TOOL} draw ${DATA}/dump.txt --svg ${OUT}-plain.svg)
  run(report ${PYTHON} ${CHECK_DRAW} ${OUT}-plain.svg 5 5 1 0 0 1 ${legend} "B-spline curve"
      "complex string" "point")
  # The demo's dump drawn whole.
  run(out ${TOOL} draw ${OUT}.txt --svg ${OUT}-demo-dump.svg --poles)
  run(report ${PYTHON} ${CHECK} ${OUT}-demo-dump.svg 1)
endif()
