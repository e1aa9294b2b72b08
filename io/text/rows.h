// The text-reading columns of the kinds whose rule in the typed readers is not one exported
// reader by mode: for the `read_text` column of their rows (typed/kinds.h).
#pragma once

#include <cstdio>

namespace qv::text {

// A B-spline as QVReadGBspCurve2d finds it, whatever the mode; status 1 when it is not found.
void read_bspline_text(std::FILE* file, int mode, void* record, int* status) noexcept;
// A complex string: its keyword block in mode 2, its positional form in any other mode.
void read_complex_text(std::FILE* file, int mode, void* record, int* status) noexcept;
// A point: its keyword block in mode 2, x and y in any other mode.
void read_point_text(std::FILE* file, int mode, void* record, int* status) noexcept;

}  // namespace qv::text
