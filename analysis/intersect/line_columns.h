// A bounded line against one kind of curve, as the kinds' rows of the kind table take it: the
// `intersect_line` column (the results of QVLineXGTypedCurve2d for that kind, in allocated
// arrays) and the `line_crossings` column (the most points a line meets the kind in).
#pragma once

#include <qvgeom2d/intersect.h>

namespace qv::isect {

void line_x_line(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                 GPosition2d** points, double** parsLine, double** parsCurve, int* status) noexcept;
void line_x_line_string(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                        GPosition2d** points, double** parsLine, double** parsCurve,
                        int* status) noexcept;
void line_x_rectangle(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                      GPosition2d** points, double** parsLine, double** parsCurve,
                      int* status) noexcept;
void line_x_ellipse(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                    GPosition2d** points, double** parsLine, double** parsCurve,
                    int* status) noexcept;
void line_x_arc(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                GPosition2d** points, double** parsLine, double** parsCurve, int* status) noexcept;
void line_x_bspline(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                    GPosition2d** points, double** parsLine, double** parsCurve,
                    int* status) noexcept;
void line_x_chain(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                  GPosition2d** points, double** parsLine, double** parsCurve,
                  int* status) noexcept;

// 2: a line, rectangle, ellipse or arc.
long long two_crossings(const void* record) noexcept;
long long line_string_crossings(const void* record) noexcept;
long long bspline_crossings(const void* record) noexcept;
long long chain_crossings(const void* record) noexcept;

}  // namespace qv::isect
