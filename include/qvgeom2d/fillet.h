/* Fillets: circular arcs of a given radius tangent to two curves, the circle tangent to two
   lines through a point, and the candidate fillet centres for a radius. */
#ifndef QVGEOM2D_FILLET_H
#define QVGEOM2D_FILLET_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/typed.h>
QV_BEGIN_C_DECLS

/* Every radius-driven fillet takes a side point: the fillet lies on its side of each curve and,
   where several centres are possible, the centre nearest to it is taken (the first of equally
   near ones). The radius must be at least the distance tolerance and finite (else status 5).
   A radius too large to fit between the curves (their offsets at the radius do not meet) gives
   status 4. Fillet arcs are post-validated. */

/* The fillet of two lines: each line moved by the radius towards the side point, the centre
   where the moved lines cross (bounded lines, or unbounded ones with `infinite` nonzero), the
   arc from the foot of the centre on line 1 to its foot on line 2, the short way round.
   Status 4 for a side point within the distance tolerance of line 1's root point, parallel or
   colinear lines, or moved lines that do not cross; 13 for a zero-length direction. */
QV_API void QVFilletLnLn2d(const GLine2d* line1, const GLine2d* line2, double radius,
                           const GPosition2d* sidePoint, int infinite, GArc2d* fillet,
                           int* status) QV_NOEXCEPT;
/* A line and a circular arc: the line moved towards the side point and the arc offset by the
   radius towards it (the concentric arc) meet at the centre (QVIntersectInfTCTC2d with
   `infinite`, extend mode 3). The contacts are the centre's foot on the line and the arc's point
   at the centre's angle; the fillet runs from the contact on the line to the one on the arc
   when that turns by at most pi, else the other way. Status 4 when the offsets do not meet or
   overlap; 5 for an arc that is not circular (not supported yet). */
QV_API void QVFilletLnAr2d(const GLine2d* line, const GArc2d* arc, double radius,
                           const GPosition2d* sidePoint, int infinite, GArc2d* fillet,
                           int* status) QV_NOEXCEPT;
/* Two circular arcs, as QVFilletLnAr2d with both arcs offset (their full circles with
   `infinite` nonzero). Status 5 for an arc that is not circular (not supported yet). */
QV_API void QVFilletArAr2d(const GArc2d* arc1, const GArc2d* arc2, double radius,
                           const GPosition2d* sidePoint, int infinite, GArc2d* fillet,
                           int* status) QV_NOEXCEPT;
/* Any two curves with exact offsets: lines (103), line strings (104), rectangles (105), circles
   (115) and circular arcs (116). Two lines through QVFilletLnLn2d, a line and an arc (either
   order, the line first) through QVFilletLnAr2d, two arcs through QVFilletArAr2d; any other
   pair by the same offsets (QVTypedCurveOffset2d) meeting at the centre (continued beyond
   their ends with `infinite` nonzero), the contacts the centre's nearest points on each curve.
   Status 5 for a complex string (112), a non-circular ellipse or arc, a B-spline (not
   supported yet) and another tag. */
QV_API void QVFilletTCTC2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2, double radius,
                           const GPosition2d* sidePoint, int infinite, GArc2d* fillet,
                           int* status) QV_NOEXCEPT;

/* The circle tangent to two unbounded lines through a point: its centre lies on the bisector of
   the angle holding the point, of the two such circles the larger is taken. par1 and par2 are
   the centre's parameters on each line, tangent1 and tangent2 the contact points there. Status
   5 for parallel or colinear lines; 13 for a zero-length direction or bisector; 4 when no
   such circle exists. */
QV_API void QVFilletLineLineThrPt2d(const GLine2d* line1, const GLine2d* line2,
                                    GPosition2d throughPoint, GPosition2d* centre, double* radius,
                                    double* par1, double* par2, GPosition2d* tangent1,
                                    GPosition2d* tangent2, int* status) QV_NOEXCEPT;

/* The centres of the fillets of a radius between two bounded lines: both lines moved by the
   radius along their left normals and against them, the moved lines met in the order (+, +),
   (+, -), (-, -), (-, +), every crossing point stored (up to 4). Colinear lines (the first pair
   overlaps) have none. Status 13 for a zero-length direction. */
QV_API void QVNumFilletLnLn2d(const GLine2d* line1, const GLine2d* line2, double radius,
                              int* numCentres, GPosition2d centres[4], int* status) QV_NOEXCEPT;
/* The centres of the fillets of a radius between any two curves (kinds as QVFilletTCTC2d,
   status 5 for another): two
   lines through QVNumFilletLnLn2d; otherwise each curve offset by the radius to both sides of
   its start (QVTypedCurveOffset2d; an offset that does not exist, such as a circle's inward one
   for a radius above its own, is left out) and the offsets met in the order (1+, 2+), (1+, 2-),
   (1-, 2+), (1-, 2-), every isolated crossing point stored. `centres` is allocated (null when
   there are none; release with QVFree). */
QV_API void QVNumFilletTCTC2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                              double radius, int* numCentres, GPosition2d** centres,
                              int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif
