# qvgeom intersect: points with their parameters, shared stretches, the picture, the refusals.
qvgeom_case(intersect_bsplines_cross_seven_times
  "^7 points, 0 overlaps of the B-splines\npoint \\(0.4800131786, 0.3100740447\\) at A 0.7724996541, B 0.7562208464\npoint .*point \\(6.51351082, -0.2977296115\\) at A 21.35202731, B 6.80558738\n$"
  intersect --bspline ${data}/intersect-wave.txt ${data}/intersect-tilted.txt)
qvgeom_case(intersect_polylines_share_a_stretch
  "^0 points, 1 overlap of the polylines\noverlap \\(1, 0\\) to \\(2.0000005, 0\\), A 1 to 2.000001, B 0 to 1\n$"
  intersect ${data}/intersect-along.txt ${data}/intersect-branch.txt)
qvgeom_case(intersect_tangency_is_one_point
  "^1 point, 0 overlaps of the B-splines\npoint \\([-0-9.e]+, [-0-9.e]+\\) at A 2.236067977, B 2.236067977\n$"
  intersect --bspline --order 3 ${data}/intersect-up.txt ${data}/intersect-down.txt)
qvgeom_case(intersect_curve_with_itself_one_overlap
  "^0 points, 1 overlap of the B-splines\noverlap \\(0, 1.5\\) to \\(7, -1.5\\)"
  intersect --bspline ${data}/intersect-wave.txt ${data}/intersect-wave.txt)
qvgeom_case(intersect_picture
  "^7 points.*picture written to [^\n]*intersect.svg\n$"
  intersect --bspline --svg ${CMAKE_CURRENT_BINARY_DIR}/intersect.svg
  ${data}/intersect-wave.txt ${data}/intersect-tilted.txt)
qvgeom_case(intersect_help "usage: qvgeom intersect .*${domain_rule}.*${exit_codes}" intersect --help)
qvgeom_refused(intersect_one_file 2 "intersect needs two point files, A and B; 1 given\nusage: qvgeom intersect"
  intersect ${data}/intersect-wave.txt)
qvgeom_refused(intersect_both_stdin 2 "only one of A and B can be standard input" intersect - -)
qvgeom_refused(intersect_unknown_option 2 "unknown option '--closed'" intersect --closed
  ${data}/intersect-wave.txt ${data}/intersect-tilted.txt)
qvgeom_refused(intersect_missing_file 3 "cannot open .*no-such-file.txt" intersect
  ${data}/intersect-wave.txt ${data}/no-such-file.txt)
qvgeom_refused(intersect_too_few_points 1 "holds 2 distinct points: a B-spline of that order needs at least 4"
  intersect --bspline ${data}/segment.txt ${data}/intersect-wave.txt)
qvgeom_refused(intersect_unwritable_picture 3 "cannot write .*no-such-folder/i.svg" intersect --svg
  ${CMAKE_CURRENT_BINARY_DIR}/no-such-folder/i.svg ${data}/intersect-wave.txt ${data}/intersect-tilted.txt)
# Files of curves: a record of a stream file against one of a text dump, any kinds.
qvgeom_case(intersect_stream_and_text_records
  "^1 point, 0 overlaps of the curves\npoint \\(1.459818167, 1.946424222\\) at A 1.338812064, B 2.433030278\n$"
  intersect ${data}/curves.qvs@2 ${data}/dump.txt@1)
qvgeom_case(intersect_same_line_in_both_files_one_overlap
  "^0 points, 1 overlap of the curves\noverlap \\(0, 0\\) to \\(3, 4\\), A 0 to 5, B 0 to 5\n$"
  intersect ${data}/curves.qvs ${data}/dump.txt)
qvgeom_case(intersect_chain_against_bspline_picture
  "^2 points, 0 overlaps of the curves\npoint \\(0, 0\\) at A 0, B 0\npoint \\(1, 1\\) at A 2, B 0.5\npicture written to"
  intersect --svg ${CMAKE_CURRENT_BINARY_DIR}/intersect-records.svg ${data}/curves.qvs@4
  ${data}/curves.qvs@3)
qvgeom_refused(intersect_missing_record 3 "curves.qvs holds 4 records: there is no record 9"
  intersect ${data}/curves.qvs@9 ${data}/curves.qvs)
