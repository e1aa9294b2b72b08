# qvgeom offset: sharp corners on either side, a split into two closed results, the picture,
# the refusals.
qvgeom_case(offset_l_inside
  "^1 result at distance 1 on the side of \\(5, 3\\)\nresult 1: 3 points, open, length 18\n  \\(0, 1\\)\n  \\(9, 1\\)\n  \\(9, 10\\)\n$"
  offset ${data}/offset-l.txt 1 5,3)
qvgeom_case(offset_l_outside
  "^1 result at distance 1 on the side of \\(5, -3\\)\nresult 1: 3 points, open, length 22\n  \\(0, -1\\)\n  \\(11, -1\\)\n  \\(11, 10\\)\n$"
  offset ${data}/offset-l.txt 1 5,-3)
qvgeom_case(offset_dumbbell_splits
  "^2 results at distance 1 on the side of \\(2, 1.5\\)\nresult 1: 5 points, closed, length 6\n.*result 2: 5 points, closed, length 6\n"
  offset ${data}/offset-dumbbell.txt 1 2,1.5)
qvgeom_case(offset_picture
  "^1 result.*picture written to [^\n]*offset.svg\n$"
  offset --svg ${CMAKE_CURRENT_BINARY_DIR}/offset.svg ${data}/offset-l.txt 1 5,-3)
qvgeom_case(offset_help "usage: qvgeom offset .*${domain_rule}.*${exit_codes}" offset --help)
qvgeom_refused(offset_missing_side 2 "offset needs FILE, D and X,Y; 2 arguments given\nusage: qvgeom offset"
  offset ${data}/offset-l.txt 1)
qvgeom_refused(offset_bad_distance 2 "D must be a number above 0, not 'x'" offset ${data}/offset-l.txt x 5,3)
qvgeom_refused(offset_bad_side 2 "the side point must be X,Y \\(two numbers\\), not '5'"
  offset ${data}/offset-l.txt 1 5)
qvgeom_refused(offset_side_on_polyline 1 "cannot offset the polyline of .*offset-l.txt"
  offset ${data}/offset-l.txt 1 5,0)
qvgeom_refused(offset_too_far_inside 1 "cannot offset the polyline of .*offset-dumbbell.txt"
  offset ${data}/offset-dumbbell.txt 2 2,1.5)
qvgeom_refused(offset_missing_file 3 "cannot open .*no-such-file.txt" offset ${data}/no-such-file.txt 1 5,3)
