// The frame of every ...Valid2d function. A kind supplies only its checks, each written as its
// failure condition with its message:
//
//   qv::validate(line, QV_TAG_LINE, "QVLnVal2d", valid, status, [&](qv::Checks& c) {
//     c.fail_if(line->start > line->end, "GLine2d: start > end");
//   });
//
// The frame: status 0 and valid 1; nothing more (no hooks) when validation is switched off;
// the checks run unless a validation of the same kind is already under way; every failed check
// reports its message; an invalid record is dumped to the validation log at level 3 or more;
// the re-entry guard is left on every path; then the hooks.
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

template <class Record, class F>
void validate(const Record* record, unsigned char tag, const char* trace, int* valid, int* status,
              F&& checks) noexcept {
  int own_valid = 1;
  if (!valid) valid = &own_valid;
  *valid = 1;
  Frame frame(trace, status);
  if (OvValidationOn() == 0) {
    frame.silence();
    return;
  }
  if (!record) {  // nothing to check: an absent record is not a valid one
    *valid = 0;
    frame.fail(QV_E_INVALID_ARG);
    return;
  }
  if (OvTypeCheckBusy(tag) == 0) {
    OvTypeCheckEnter(tag);
    Checks c(valid, frame);
    checks(c);
  }
  if (*valid == 0) dump_invalid_record(record, tag);
  OvTypeCheckLeave(tag);
}

}  // namespace qv
