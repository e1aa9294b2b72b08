# qvgeom distance: the distance, the nearest points and their parameters for curves and points,
# ties, meeting curves, the picture, the refusals.
qvgeom_case(distance_point_to_bspline
  "^distance 3.633618037\nA: \\(3.952470071, 0.4934374668\\) at parameter 13.07114221\nB: the point \\(3, 4\\)\n$"
  distance --bspline ${data}/intersect-wave.txt 3,4)
# The same pair the other way round: the objects' roles swap, nothing else.
qvgeom_case(distance_point_first
  "^distance 3.633618037\nA: the point \\(3, 4\\)\nB: \\(3.952470071, 0.4934374668\\) at parameter 13.07114221\n$"
  distance 3,4 --bspline ${data}/intersect-wave.txt)
qvgeom_case(distance_two_points "^distance 5\nA: the point \\(1, 1\\)\nB: the point \\(-2, 5\\)\n$"
  distance 1,1 -2,5)
qvgeom_case(distance_point_beyond_a_segment
  "^distance 3\nA: \\(2, 0\\) at parameter 2\nB: the point \\(2, 3\\)\n$"
  distance ${data}/segment-x.txt 2,3)
# Parallel segments 4.8 apart: every pair along their common stretch is nearest; the answer is
# the one nearest the start of A (the foot of B's start).
qvgeom_case(distance_parallel_segments_first_along_A
  "^distance 4.8\nA: \\(2.16, 2.88\\) at parameter 3.6\nB: \\(6, 0\\) at parameter 0\n$"
  distance ${data}/segment.txt ${data}/distance-parallel.txt)
# Curves that cross: distance 0 at their first crossing along A.
qvgeom_case(distance_crossing_curves
  "^distance 0\nA: \\(0.4800131786, 0.3100740447\\) at parameter 0.7724996541\nB: \\(0.4800131786, 0.3100740447\\) at parameter 0.7562208464\n$"
  distance --bspline ${data}/intersect-wave.txt ${data}/intersect-tilted.txt)
qvgeom_case(distance_segments_meeting_at_an_end
  "^distance 0\nA: \\(0, 0\\) at parameter 0\nB: \\(0, 0\\) at parameter 0\n$"
  distance ${data}/segment.txt ${data}/segment-x.txt)
# Files of curves (a stream file, a text dump): every record counts, the nearest one is named;
# points of a dump are no curves and are passed over.
qvgeom_case(distance_point_to_a_stream_file
  "^distance 4\nA: the point \\(3, -4\\)\nB: \\(3, 0\\) at parameter 0 on record #2 \\(arc\\)\n$"
  distance 3,-4 ${data}/curves.qvs)
qvgeom_case(distance_dump_to_a_point
  "^distance 9.219544457\nA: \\(3, 4\\) at parameter 5 on record #1 \\(line\\)\nB: the point \\(10, 10\\)\n$"
  distance ${data}/dump.txt 10,10)
qvgeom_case(distance_stream_file_to_a_point_file_curve
  "^distance 0\nA: \\(0.3821136322, 0.5094848429\\) at parameter 0.6368560536 on record #1 \\(line\\)\nB: \\(0.3821136322, 0.5094848429\\) at parameter 0.6034683442\n$"
  distance ${data}/curves.qvs --bspline ${data}/intersect-wave.txt)
qvgeom_case(distance_help "usage: qvgeom distance .*${domain_rule}.*${exit_codes}" distance --help)
if(Python3_Interpreter_FOUND)
  add_test(NAME tools.qvgeom.distance_picture
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:qvgeom> -DCOMMAND=distance
            "-DARGS=--bspline;${data}/intersect-wave.txt;3,4"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}/distance.svg -DPYTHON=${Python3_EXECUTABLE}
            -DCHECK=${CMAKE_CURRENT_SOURCE_DIR}/check_svg.py -P ${CMAKE_CURRENT_SOURCE_DIR}/picture.cmake)
  add_test(NAME tools.qvgeom.distance_picture_of_a_curve_file
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:qvgeom> -DCOMMAND=distance
            "-DARGS=10,10;${data}/dump.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}/distance-dump.svg -DPYTHON=${Python3_EXECUTABLE}
            -DCHECK=${CMAKE_CURRENT_SOURCE_DIR}/check_svg.py -P ${CMAKE_CURRENT_SOURCE_DIR}/picture.cmake)
endif()
qvgeom_refused(distance_damaged_dump 3 "damaged-dump.txt: record 3 .*reading failed at line 44"
  distance ${data}/damaged-dump.txt 1,2)
qvgeom_refused(distance_one_object 2 "distance needs two objects, A and B; 1 given\nusage: qvgeom distance"
  distance ${data}/segment.txt)
qvgeom_refused(distance_both_stdin 2 "only one of A and B can be standard input" distance - -)
qvgeom_refused(distance_unknown_option 2 "unknown option '--closed'" distance --closed 1,2 3,4)
qvgeom_refused(distance_point_outside_the_domain 3
  "point \\(1e\\+300, 0\\) given on the command line is outside the working domain" distance 1e300,0 0,0)
qvgeom_refused(distance_missing_file 3 "cannot open .*no-such-file.txt" distance
  ${data}/no-such-file.txt 1,2)
qvgeom_refused(distance_too_few_points 1 "holds 2 distinct points: a B-spline of that order needs at least 4"
  distance --bspline ${data}/segment.txt 1,2)
qvgeom_refused(distance_unwritable_picture 3 "cannot write .*no-such-folder/d.svg" distance --svg
  ${CMAKE_CURRENT_BINARY_DIR}/no-such-folder/d.svg 1,2 3,4)
