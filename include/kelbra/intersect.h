/* Spline library: where two curves meet in the xy plane (z ignored), within the distance
   tolerance t (settings number 1).

   Isolated points lie within t of both curves; points closer than t to each other on short
   stretches of both curves are one point (the two ends of a closed curve count as one place,
   so a crossing at its seam is reported once). An overlap is a stretch along which the curves
   stay within t of each other, given by its start and end, with increasing parameters on the
   first curve: the curves coincide along it when it runs from a curve end to a curve end (of
   either curve) or when they stay within t / 16 of each other over its middle 80 percent;
   otherwise the stretch is the neighbourhood of crossings or of a tangential contact and gives
   points, a contact that does not cross giving the one point where the curves come nearest,
   however slowly they part. An overlap ends at a curve end, at the seam of a closed curve or
   where the curves part by t. Points within t of an overlap's ends, or on the overlap, are not
   reported. The answers do not depend on the curves' parameterisation: a curve against a
   reparameterised copy of itself is one overlap (one a seam for closed curves). */
#ifndef KELBRA_INTERSECT_H
#define KELBRA_INTERSECT_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* Results of an intersection. Points and overlaps each go either into arrays of the caller
   (room > 0: at most room of them written, the count still the number found) or into arrays
   the library allocates with KbAlloc, exactly as large as needed (room 0; null when nothing is
   found), which KbIntersectResultFree releases. */
typedef struct KbIntersectResult {
  int32_t numPoints;     /* isolated points found */
  int32_t numOverlaps;   /* overlaps found */
  double* points;        /* x, y, z (z = 0) a point */
  double* pars1;         /* a point's parameter on the first curve */
  double* pars2;         /* ... on the second */
  double* overlapPoints; /* start x, y, z, end x, y, z an overlap */
  double* overlapPars1;  /* start and end parameters on the first curve */
  double* overlapPars2;  /* start and end parameters on the second curve */
  int16_t overlapsValid; /* 1 when every overlap found is written */
  int16_t contact;       /* 1 when an isolated point is a contact where the curves do not cross */
  int16_t allocated;     /* bit 0: point arrays, bit 1: overlap arrays from the library */
} KbIntersectResult;

/* Points and overlaps of two exchange records (points ordered along the first curve, overlaps
   by their start). With room > 0 the result's arrays of that kind must be given (KB_E_INVALID
   otherwise). rc KB_E_INVALID for a record that cannot be evaluated, decreasing knots or poles
   that are not finite or beyond 1e150; KB_E_ORDER above order 50; KB_E_BAD_WEIGHT for a weight
   that is not positive; KB_E_NO_MEMORY (nothing left allocated, counts 0). */
KB_API void KbCurveCurveIntersect(int* rc, const TAVbsp_curve* curve1, const TAVbsp_curve* curve2,
                                  int roomPoints, int roomOverlaps,
                                  KbIntersectResult* result) KB_NOEXCEPT;

/* Whether the curve lies inside the fence (located 1), crosses or touches it (2: the curves
   meet anywhere within t, a shared stretch or an end on the fence included) or lies outside
   it (0), in the xy plane. The fence is a polyline (order 2) closed from its last pole back to
   its first; poles within t of the one before them are passed over. Without a meeting the
   curve's start point decides by the crossing number of the fence polygon. rc KB_E_INVALID for
   a fence not of order 2 or with fewer than 3 distinct poles, and as KbCurveCurveIntersect;
   KB_E_NO_MEMORY. located is 0 on failure. */
KB_API void KbCurveFenceLocate(int* rc, const TAVbsp_curve* fence, const TAVbsp_curve* curve,
                               int* located) KB_NOEXCEPT;

/* Releases the arrays the library allocated into the result (its `allocated` bits) and nulls
   them; arrays of the caller are left alone. A null result is accepted. */
KB_API void KbIntersectResultFree(KbIntersectResult* result) KB_NOEXCEPT;

/* Points of two circles in the xy plane: centre, radius and normal (0, 0, 1) or (0, 0, -1) of
   each. numPoints 0 when they are apart or nested by more than t; 1, on the line of the
   centres, where they touch within t (also when their two crossings are closer than t); else 2,
   the first to the left of the line from centre 1 to centre 2. At most `room` points are
   written. KB_E_COINCIDENT for coincident circles (centres and radii within t); KB_E_INVALID
   for a radius that is not finite and positive, a non-finite centre or another normal. */
KB_API void KbCircleCircleIntersect(int* rc, const double centre1[3], double radius1,
                                    const double normal1[3], const double centre2[3],
                                    double radius2, const double normal2[3], int room,
                                    int* numPoints, double points[][3]) KB_NOEXCEPT;

/* A circular arc or a full circle, as the geometry library describes it (296 bytes on a 64-bit
   target; the reserved words are not read). */
typedef struct TAVcirc_arc {
  int16_t word1; /* 1 */
  int16_t word2; /* 1 */
  int16_t kind;  /* 6 arc, 2 full circle */
  int16_t unused;
  double centre[3]; /* z = 0 */
  double start[3];  /* the start point (a full circle: centre + (radius, 0, 0)) */
  double end[3];    /* the end point (arc only) */
  double reserved1[6];
  double normal[3];   /* (0, 0, 1) counter-clockwise, (0, 0, -1) clockwise */
  double startDir[3]; /* unit vector from the centre to the start (circle: (radius, 0, 0)) */
  double endDir[3];   /* unit vector from the centre to the end (arc only) */
  double reserved2[6];
  double radius;
  double sweep; /* in (0, 2 pi] (arc only) */
  double reserved3[3];
  TAVbsp_curve* curve; /* the same curve as an exchange record */
} TAVcirc_arc;

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(TAVcirc_arc) == 296 && offsetof(TAVcirc_arc, centre) == 8 &&
                  offsetof(TAVcirc_arc, normal) == 128 && offsetof(TAVcirc_arc, radius) == 248 &&
                  offsetof(TAVcirc_arc, curve) == 288,
              "circular arc layout");
#endif

/* Points and overlaps of two arcs (or full circles) as KbCurveCurveIntersect reports them, with
   parameters the angles swept from each arc's start in its own sense (0 to its sweep). Arcs of
   one circle give their common stretches (at most two an arc pair, each split where it passes
   either arc's start), ordered along the first arc in its own sense; a common stretch shorter
   than t is a point. KB_E_INVALID for a record that is not an arc or circle as above (kind,
   radius, normal, a sweep outside (0, 2 pi]). */
KB_API void KbArcArcIntersect(int* rc, const TAVcirc_arc* arc1, const TAVcirc_arc* arc2,
                              int roomPoints, int roomOverlaps,
                              KbIntersectResult* result) KB_NOEXCEPT;

KB_END_C_DECLS

#endif
