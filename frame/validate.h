// The frame of every ...Valid2d function. A kind supplies only its checks, each written as its
// failure condition with its message:
//
//   qv::validate(line, QV_TAG_LINE, "QVLnVal2d", valid, status, [&](qv::Checks& c) {
//     c.fail_if(line->start > line->end, "GLine2d: start > end");
//   });
//
// The frame: status 0 and valid 1; a null record or a null verdict pointer is refused with
// status 5 (verdict 0 when there is one) before anything is read, whether validation is on or
// off, and the hooks see that failure as any other; nothing more (no hooks) when validation is
// switched off; the checks run unless a validation of the same kind is already under way; every
// failed check reports its message; an invalid record is dumped to the validation log at level 3
// or more; the re-entry guard is left on every path; then the hooks.
#pragma once

#include <qvgeom2d/base.h>

#include <cstdio>

#include "frame/frame.h"

namespace qv {

class Checks {
 public:
  Checks(int* valid, Frame& frame) noexcept : valid_(valid), frame_(frame) {}
  // Reports `message` and marks the record invalid when `failed`; the checks go on.
  void fail_if(bool failed, const char* message) noexcept {
    if (!failed) return;
    *valid_ = 0;
    OvReportMessage(nullptr, message, 1);
  }
  // A part found invalid by its own validation, which reported its messages itself.
  void mark_invalid() noexcept { *valid_ = 0; }
  // For checks that call other exported functions: their status, and whether to go on.
  [[nodiscard]] int* status() const noexcept { return frame_.status(); }
  [[nodiscard]] bool ok() const noexcept { return frame_.ok(); }
  [[nodiscard]] bool valid() const noexcept { return *valid_ != 0; }
  // Marks the record invalid without a message of its own: for the verdict of an inner
  // validation, which has reported its messages already.
  void invalidate() noexcept { *valid_ = 0; }

 private:
  int* valid_;
  Frame& frame_;
};

// Writes the "#-#" date header of an invalid-record dump, then the record's text form, to the
// validation log when one is set at level 3 or more.
void dump_invalid_record(const void* record, unsigned char tag) noexcept;

// A record printer for the dump, by type tag; installed by the text layout.
using RecordPrinter = void (*)(FILE* stream, const void* record, unsigned char tag) noexcept;
void set_record_printer(RecordPrinter printer) noexcept;

// The entry of every ...Valid2d function, after its frame: *valid 1, then the record and the
// verdict pointer are both required (status 5, and verdict 0 for an absent record), tested
// ahead of the validation switch so that a refused call is refused the same way whether
// validation is on or off; validation off then returns at once without hooks. True when the
// checks are to run.
[[nodiscard]] inline bool begin_validation(Frame& frame, const void* record, int* valid) noexcept {
  if (valid) *valid = 1;
  if (!frame.nonnull(record, valid)) {
    if (valid) *valid = 0;  // an absent record is not a valid one
    return false;
  }
  if (OvValidationOn() == 0) {
    frame.silence();
    return false;
  }
  return true;
}

template <class Record, class F>
void validate(const Record* record, unsigned char tag, const char* trace, int* valid, int* status,
              F&& checks) noexcept {
  Frame frame(trace, status);
  if (!begin_validation(frame, record, valid)) return;
  if (OvTypeCheckBusy(tag) == 0) {
    OvTypeCheckEnter(tag);
    Checks c(valid, frame);
    checks(c);
  }
  if (*valid == 0) dump_invalid_record(record, tag);
  OvTypeCheckLeave(tag);
}

}  // namespace qv
