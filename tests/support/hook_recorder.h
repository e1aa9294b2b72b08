// Records every trace-hook and error-hook call while alive; removes the hooks on exit.
#pragma once

#include <kelbra/hooks.h>

#include <string>
#include <utility>
#include <vector>

namespace qv::test {

// Memberwise equality lets a test compare a whole recorded list with an expected one.
struct Error {
  int status;
  std::string name;
  bool operator==(const Error&) const = default;
};

struct Trace {
  std::string name;
  int status;
  bool operator==(const Trace&) const = default;
};

class HookRecorder {
 public:
  HookRecorder() {
    // The hooks are static functions, so the object's address is passed along and comes back as
    // self.
    KbSetTraceHook(&HookRecorder::on_trace, this);
    KbSetErrorHook(&HookRecorder::on_error, this);
  }
  ~HookRecorder() {
    // Cleared before the vectors are destroyed, so no later call reaches a dead object. Hooks set
    // before this recorder are not put back.
    KbSetTraceHook(nullptr, nullptr);
    KbSetErrorHook(nullptr, nullptr);
  }
  // A copy would not be registered, yet its destructor would remove the original's hooks.
  HookRecorder(const HookRecorder&) = delete;
  HookRecorder& operator=(const HookRecorder&) = delete;

  // Trace names in call order.
  std::vector<std::string> traces() const {
    std::vector<std::string> names;
    for (const Trace& t : calls_) names.push_back(t.name);
    return names;
  }
  const std::vector<Trace>& trace_calls() const { return calls_; }
  const std::vector<Error>& errors() const { return errors_; }
  void clear() {
    calls_.clear();
    errors_.clear();
  }

 private:
  static void on_trace(const char* name, const int* status, void* self) {
    // A null status is stored as -999, which keeps it apart from a reported 0.
    static_cast<HookRecorder*>(self)->calls_.push_back({name ? name : "", status ? *status : -999});
  }
  static void on_error(int status, const char* name, void* self) {
    static_cast<HookRecorder*>(self)->errors_.push_back({status, name ? name : ""});
  }
  std::vector<Trace> calls_;
  std::vector<Error> errors_;
};

}  // namespace qv::test
