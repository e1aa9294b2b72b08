// The call frame of every exported function: the status is cleared on entry (a null status
// pointer is tolerated), and on exit the trace name and status go to the spline library's trace
// hook and, on failure, its error hook. Locals declared after the frame are destroyed first, so
// a temporary's release is still part of the status the hooks see.
#pragma once

#include <kelbra/hooks.h>
#include <orvex.h>
#include <qvgeom2d/status.h>

#define QV_EXPORT extern "C" QV_API

namespace qv {

enum class Hooks : unsigned char {
  always,      // both hooks at every exit (the error hook only on failure)
  on_failure,  // both hooks only when the call fails
  error_only,  // no trace hook; the error hook when the call fails
  never        // plain accessors
};

class Frame {
 public:
  Frame(const char* trace, int* status, Hooks hooks = Hooks::always) noexcept
      : trace_(trace), status_(status ? status : &own_), hooks_(hooks) {
    *status_ = QV_OK;
  }
  // Plain accessors: clears the status, calls no hooks.
  explicit Frame(int* status) noexcept : Frame(nullptr, status, Hooks::never) {}
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  ~Frame() {
    if (hooks_ == Hooks::never || (hooks_ != Hooks::always && ok())) return;
    if (hooks_ != Hooks::error_only) KbTraceExit(trace_, status_);
    if (!ok()) KbReportError(*status_, trace_);
  }

  [[nodiscard]] bool ok() const noexcept { return *status_ == QV_OK; }
  [[nodiscard]] int code() const noexcept { return *status_; }
  // Hand this to inner exported calls; test ok() after each.
  [[nodiscard]] int* status() const noexcept { return status_; }
  // Records a code and lets the work go on; `return frame.fail(c);` stops.
  void fail(int code) noexcept { *status_ = code; }
  // The argument checks a function names: status 5 when they do not hold.
  [[nodiscard]] bool require(bool args_ok) noexcept {
    if (!args_ok) *status_ = QV_E_INVALID_ARG;
    return args_ok;
  }
  // The pointers a function cannot work without: status 5 (or `code`) when any is null. Called
  // before anything is read, so a refused call touches none of its arguments.
  template <class... P>
  [[nodiscard]] bool nonnull(const P*... pointers) noexcept {
    return nonnull_or(QV_E_INVALID_ARG, pointers...);
  }
  template <class... P>
  [[nodiscard]] bool nonnull_or(int code, const P*... pointers) noexcept {
    const bool all = ((pointers != nullptr) && ...);
    if (!all) *status_ = code;
    return all;
  }
  // A spline-library result code: any nonzero code is status 1.
  [[nodiscard]] bool spline(int rc) noexcept {
    if (rc != 0) *status_ = QV_E_FAILED;
    return rc == 0;
  }
  // A spline-library result code translated through the status map.
  [[nodiscard]] bool spline_mapped(int rc) noexcept;
  // An allocation: status 6 when it failed.
  template <class P>
  [[nodiscard]] bool allocated(P* block) noexcept {
    if (!block) *status_ = QV_E_NO_MEMORY;
    return block != nullptr;
  }
  // Drops an inner call's status where the contract forces success.
  void clear() noexcept { *status_ = QV_OK; }
  void silence() noexcept { hooks_ = Hooks::never; }

  // Runs the kind's validation on a record just built, when the vector library asks for it.
  // The verdict and the validation's own status are dropped: only messages and dumps result.
  template <class Record>
  void post_validate(void (*valid)(const Record*, int*, int*), const Record* rec) noexcept {
    if (!ok() || OvPostValidateOn() == 0) return;
    int verdict = 1, local = QV_OK;
    valid(rec, &verdict, &local);
  }

 private:
  const char* trace_;
  int* status_;
  int own_ = QV_OK;
  Hooks hooks_;
};

}  // namespace qv
