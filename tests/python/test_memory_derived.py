"""Records own their memory (as test_memory.py checks for the kinds): the fits, the B-spline
edits, the uniform edits of every kind, the composite series, linking, the distances and
intersections of any two curves, self-intersection, regions, offsets and the files release
every block they hand out, on success and when each allocation of the library fails in turn."""

import qvgeom2d as qv
from test_files import bspline_with_its_arc
from test_memory import POINTS, chain, memory_tests

CUBIC = [(0, 0), (1, 3), (3, 4), (5, 1), (7, 3), (8, 0)]
WAVE = [(x / 4, (x % 5) / 3) for x in range(24)]


def cubic():
    return qv.BSpline(CUBIC)


def region():
    return qv.Boundaries([qv.Ellipse.circle((0, 0), 1),
                          qv.LineString([(2, 0), (3, 0), (3, 1), (2, 0)])])


def holed():
    return qv.Boundaries([cubic_loop(), qv.Ellipse.circle((0, 1), 0.3).reversed()])


def cubic_loop():
    return qv.Ellipse((0, 1), (2, 0), 0.5).to_bspline()


def hits(found):
    """Intersections as the arrays they hold."""
    return (found.points, found.params, found.other_params,
            tuple((s.points, s.params, s.other_params) for s in found.stretches))


DUMBBELL = [(0, 0), (4, 0), (4, 1.8), (6, 1.8), (6, 0), (10, 0), (10, 4), (6, 4), (6, 2.2),
            (4, 2.2), (4, 4), (0, 4), (0, 0)]

REGION_SERIES = region().to_series()  # made once: the conversion back is what is checked


ASSOCIATED = qv.dumps(bspline_with_its_arc()[1])  # a B-spline and the arc it stands for


def loaded(format):
    """Every kind written and read back."""
    curves = [qv.Line.through((0, 0), (1, 1)), qv.Ellipse((0, 0), (2, 1), 0.5),
              qv.LineString(POINTS), cubic(), chain()]
    if format == "stream":
        curves.append(qv.FitCurve(POINTS, parameters=range(6)))
    else:
        curves += [qv.Boundaries([chain()]), qv.Point((1, 2))]
    return qv.loads(qv.dumps(curves, format=format, exchange=True))


OPERATIONS = {
    "fit": lambda: qv.BSpline.fit(POINTS),
    "fit.within": lambda: qv.BSpline.fit(WAVE, tolerance=0.05, with_deviation=True),
    "fit.periodic": lambda: qv.BSpline.fit(POINTS + [POINTS[0]], periodic=True),
    "fit.tangents": lambda: qv.BSpline.fit(POINTS, start_tangent=(1, 0), parameters=range(6)),
    "through": lambda: qv.BSpline.through(POINTS),
    "fitcurve": lambda: qv.FitCurve(POINTS, knots=[0, 0, 0, 0, 2, 3, 5, 5, 5, 5]),
    "fitcurve.to_bspline": lambda: qv.FitCurve(WAVE, fit="within", tolerance=0.05).to_bspline(),
    "fitcurve.from_bspline": lambda: qv.FitCurve.from_bspline(cubic()),
    "fitcurve.reversed": lambda: qv.FitCurve(POINTS, parameters=range(6)).reversed(),
    "fitcurve.transformed": lambda: qv.FitCurve(POINTS).transformed(qv.Transform.rotation(1)),
    "fitcurve.copy": lambda: qv.FitCurve(POINTS, parameters=range(6)).copy(),
    "reduced": lambda: qv.BSpline.fit(WAVE).reduced(0.05, with_deviation=True),
    "display_points": lambda: cubic().display_points(0.01),
    "classify_points": lambda: qv.classify_points(POINTS),
    "characteristic_points": lambda: cubic().characteristic_points(0.05),
    "insert_knot": lambda: cubic().insert_knot(2.0, multiplicity=2),
    "to_bezier": lambda: cubic().to_bezier(),
    "to_bezier.even": lambda: qv.BSpline(CUBIC, order=3).to_bezier(even_order=True),
    "elevate": lambda: cubic().elevate(6),
    "without_redundant_knots": lambda: cubic().insert_knot(2.0).without_redundant_knots(),
    "without_junction": lambda: cubic().to_bezier().without_junction((3, 3)),
    "clamped": lambda: qv.BSpline(CUBIC, knots=range(10)).clamped(),
    "extend.line": lambda: cubic().extend(2.0),
    "extend.arc": lambda: cubic().extend(2.0, mode="arc", at_start=True),
    "extend.poly.both": lambda: cubic().extend(1.0, mode="poly", both=True),
    "extend_to": lambda: cubic().extend_to((10, -1)),
    "split": lambda: cubic().split(4.0),
    "split.between": lambda: cubic().split(2.0, 6.0),
    "join": lambda: cubic().split(4.0).first.join(cubic().split(4.0).second),
    "join.normalize": lambda: cubic().split(3.0).first.join(
        list(cubic().split(3.0).second.split(8.0)), normalize=True),
    "through_point": lambda: cubic().through_point(5.0, (4, 4)),
    "healed": lambda: qv.BSpline([(0, 0), (0, 0), (2, 2), (4, 0)]).healed(),
    "curvature": lambda: qv.Ellipse.circle((0, 0), 2).to_bspline().curvature(0.3),
    "cusps": lambda: qv.BSpline.through(POINTS).cusps(),
    "discontinuities": lambda: qv.BSpline.through(POINTS).discontinuities(1),
    "series": lambda: qv.ParSeries(qv.Arc.through((1, 0), (0, 1), (-1, 0))),
    "series.to_bspline": lambda: qv.ParSeries(cubic()).to_bspline(order=5),
    "series.from_curves": lambda: qv.ParSeries.from_curves(chain()),
    "series.to_curves": lambda: qv.ParSeries.to_curves(qv.ParSeries.from_curves(chain())),
    "series.to_chain": lambda: qv.ParSeries.to_chain(qv.ParSeries.from_curves(chain())),
    "series.to_model.to_par": lambda: qv.ParSeries(cubic()).to_model().to_par(),
    "model.from_curve": lambda: qv.ModelSeries.from_curve(cubic()).to_bspline(),
    "boundaries.to_series": lambda: region().to_series(),
    "boundaries.from_series": lambda: qv.Boundaries.from_series(REGION_SERIES),
    "series.copy": lambda: qv.ParSeries(cubic()).copy(),
    "edit.extend.linestring": lambda: qv.LineString(POINTS).extend(1.0),
    "edit.extend.both": lambda: qv.LineString(POINTS).extend(1.0, both=True),
    "edit.extend_to.along": lambda: qv.LineString(POINTS).extend_to((8, -1), along=True),
    "edit.split.chain": lambda: chain().split(1.5),
    "edit.part.bspline": lambda: cubic().part(2.0, 6.0),
    "edit.part_through.circle": lambda: qv.Ellipse.circle((0, 0), 1).part_through(1, 3, 5),
    "edit.without_part.chain": lambda: chain().without_part(0.5, 1.5, 2.5),
    "edit.with_end_point.chain": lambda: chain().with_end_point((0, 1)),
    "edit.started_at.linestring": lambda: qv.LineString(POINTS + [POINTS[0]]).started_at(3.0),
    "link": lambda: qv.link(list(chain()) + [qv.Line.through((9, 9), (8, 8))]),
    "link.chain": lambda: qv.ComplexString.link(list(chain())[::-1]),
    "closest.bspline.chain": lambda: qv.distance(cubic(), chain()),
    "closest.infinite": lambda: qv.distance(cubic(), qv.LineString(POINTS), infinite=True),
    "intersect.typed": lambda: hits(qv.intersect(chain(), cubic())),
    "intersect.typed.infinite": lambda: hits(qv.intersect(qv.LineString(POINTS), cubic(),
                                                          infinite=True)),
    "self_intersections.bspline": lambda: qv.BSpline.through(
        [(0, 0), (2, 2), (4, 0), (2, -1), (0, 2)]).self_intersections(),
    "self_intersections.linestring": lambda: qv.LineString(
        [(0, 0), (2, 2), (2, 0), (0, 2), (1, 0), (3, 0)]).self_intersections(),
    "lamina.boundaries": lambda: holed().lamina(),
    "area.bspline": lambda: cubic_loop().area,
    "contains.boundaries": lambda: holed().contains([(0, 1), (1.5, 1), (0, 1.3), (5, 5)]),
    "contains.bspline": lambda: cubic_loop().contains([(0, 1), (1.9, 1)]),
    "counterclockwise.chain": lambda: chain().counterclockwise,
    "offset.ellipse": lambda: qv.Ellipse((0, 0), (3, 0), 0.5).offset(0.5, (10, 0)),
    "offset.bspline": lambda: cubic().offset(0.5, (4, 10)),
    "offset.rectangle": lambda: qv.Rectangle((0, 0), 4, 2).offset(0.5, (2, 1)),
    "offset.linestring.rounded": lambda: qv.LineString([(0, 0), (3, 0), (5, 2)]).offset(
        0.2, (3, -5), mode=1),
    "offsets.linestring": lambda: qv.LineString(DUMBBELL).offsets(0.5, (2, 2)),
    "dumps.stream": lambda: qv.dumps([cubic(), chain(), qv.FitCurve(POINTS)]),
    "dumps.text": lambda: qv.dumps([cubic(), chain(), qv.Boundaries([chain()])], format="text"),
    "loads.stream": lambda: loaded("stream"),
    "loads.text": lambda: loaded("text"),
    "loads.associated": lambda: qv.loads(ASSOCIATED)[0].associated,
    "copy.associated": lambda: qv.loads(ASSOCIATED)[0].copy(),
}


(test_objects_release_their_blocks,
 test_a_failed_allocation_raises_or_recovers_and_leaks_nothing) = memory_tests(OPERATIONS)
