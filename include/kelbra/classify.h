/* Spline library: point-set classification, local frames and angles about an axis.
   Vectors and points have three coordinates. Null pointers: KB_E_INVALID (kelbra/base.h). */
#ifndef KELBRA_CLASSIFY_H
#define KELBRA_CLASSIFY_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* Point-set classes answered by KbClassifyPoints. */
enum {
  KB_CLASS_COINCIDENT = 1, /* every point within half the tolerance of the centroid */
  KB_CLASS_COLLINEAR = 2,  /* every point within the tolerance of one straight line */
  KB_CLASS_PLANAR = 3,     /* every point within the tolerance of one plane */
  KB_CLASS_NONPLANAR = 4
};

/* Class of a point set: 1 coincident, 2 collinear, 3 planar, 4 non-planar, within the spline
   distance tolerance t (settings number 1). pts3: 3 coordinates a point; weights: null, or one
   per point (points then stored weighted and divided out); dimCode 2: points are planar (z is
   ignored, so the answer is at most 3), dimCode 3: three-dimensional.
   Coincident: no point farther than t/2 from the centroid. Otherwise the line runs through the
   point a farthest from the centroid and the point b farthest from a; collinear when no point
   is farther than t from it. The plane holds that line and the point farthest from it; planar
   when no point is farther than t from it. Zero or one point: 1.
   rc KB_E_INVALID (cls unchanged) for a negative count, a null array with points, a dimCode
   other than 2 or 3 or a coordinate that is not finite; KB_E_BAD_WEIGHT for a weight that is
   not finite and positive. */
KB_API void KbClassifyPoints(int count, const double* pts3, const double* weights, int dimCode,
                             int* cls, int* rc) KB_NOEXCEPT;

/* A right-handed frame: rows x (unit), y = z cross x, z (unit). x is first made perpendicular
   to z (its component along z removed). rc KB_E_INVALID (frame unchanged) for a zero or
   non-finite input, KB_E_PARALLEL when x is parallel to z (sine of their angle below 1e-12). */
KB_API void KbFrameFromAxes(int* rc, const double x[3], const double z[3],
                            double frame[3][3]) KB_NOEXCEPT;

/* Angle of v about the frame's z axis from its x axis, atan2(v.y, v.x), in [0, 2 pi); rc
   KB_E_INVALID (result 0) when v has no component in the frame's x-y plane or is not finite. */
KB_API long double KbAngleInFrame(int* rc, const double frame[3][3], const double v[3]) KB_NOEXCEPT;

/* Angle of p - centre about `axis` from `xref` (counter-clockwise seen from the tip of the
   axis), in [0, 2 pi): KbFrameFromAxes(xref, axis) then KbAngleInFrame; its codes. rc
   KB_E_INVALID when p is the centre (or p - centre lies along the axis). */
KB_API long double KbAngleAboutAxis(int* rc, const double centre[3], const double p[3],
                                    const double xref[3], const double axis[3]) KB_NOEXCEPT;

KB_END_C_DECLS

#endif
