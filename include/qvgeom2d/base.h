/* Common macros and type tags of the qvgeom2d C interface. */
#ifndef QVGEOM2D_BASE_H
#define QVGEOM2D_BASE_H

#include <orvex.h>
#include <qvgeom2d/version.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(QVGEOM2D_BUILDING)
#define QV_API __declspec(dllexport)
#else
#define QV_API __declspec(dllimport)
#endif
#else
#define QV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define QV_BEGIN_C_DECLS extern "C" {
#define QV_END_C_DECLS }
#define QV_NOEXCEPT noexcept
#else
#define QV_BEGIN_C_DECLS
#define QV_END_C_DECLS
#define QV_NOEXCEPT
#endif

/* Type tags: one byte naming the kind of a record held by a typed curve or typed geometry. */
enum {
  QV_TAG_LINE = 103,
  QV_TAG_LINE_STRING = 104,
  QV_TAG_RECTANGLE = 105,
  QV_TAG_COMPLEX_STRING = 112,
  QV_TAG_ELLIPSE = 115,
  QV_TAG_ARC = 116,
  QV_TAG_BOUNDARIES = 125, /* validation guard and debug print only; never a typed-curve tag */
  QV_TAG_BSPLINE = 127,
  QV_TAG_POINT = 140,
  QV_TAG_FIT_CURVE = 145,
  QV_TAG_MODEL_SERIES = 150,
  QV_TAG_PAR_SERIES = 151
};

/* Form codes (field `form` of several records). */
enum {
  QV_FORM_UNCLASSIFIED = 0,
  QV_FORM_OPEN = 1,
  QV_FORM_CLOSED = 2,
  QV_FORM_CLOSED_TANGENT = 3,   /* closed, unit tangents agree across the seam */
  QV_FORM_CLOSED_CURVATURE = 4, /* closed, radii of curvature also agree */
  QV_FORM_PERIODIC = 6
};

/* Scope codes (field `scope` of several records). */
enum {
  QV_SCOPE_UNCLASSIFIED = 0,
  QV_SCOPE_PLANAR = 1,   /* the points span an area */
  QV_SCOPE_LINEAR = 2,   /* all points on one straight line */
  QV_SCOPE_POINT = 3,    /* all points within half the distance tolerance of their centroid */
  QV_SCOPE_NONPLANAR = 4 /* three-dimensional exchange-record poles only */
};

/* The full turn used by every angle rule of the library. */
#define QV_TWO_PI 6.283185307179586

#endif
