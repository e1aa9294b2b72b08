// Captures the vector library's validation messages while alive.
#pragma once

#include <orvex.h>

#include <string>
#include <vector>

namespace qv::test {

// Points the library's message sink at itself and keeps each text in arrival order; destruction
// clears the sink rather than restoring a previous one, so captures must not nest.
class MessageCapture {
 public:
  MessageCapture() { OvSetMessageSink(&MessageCapture::on_message, this); }
  ~MessageCapture() { OvSetMessageSink(nullptr, nullptr); }
  // The sink holds this object's address, hence no copies.
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<std::string>& messages() const { return messages_; }
  void clear() { messages_.clear(); }

 private:
  static void on_message(const char* text, void* self) {
    static_cast<MessageCapture*>(self)->messages_.emplace_back(text);
  }
  std::vector<std::string> messages_;
};

}  // namespace qv::test
