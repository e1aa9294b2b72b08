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
// A fit curve: its keyword block in mode 2, its positional form in mode 0; status 5 in mode 1
// (it has no exchange form), 8 in any other mode.
void read_fit_text(std::FILE* file, int mode, void* record, int* status) noexcept;
// A composite series: its keyword block in mode 2; status 8 in any other mode (the series has
// neither a positional nor an exchange form).
void read_model_series_text(std::FILE* file, int mode, void* record, int* status) noexcept;
void read_par_series_text(std::FILE* file, int mode, void* record, int* status) noexcept;

}  // namespace qv::text
