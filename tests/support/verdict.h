// The verdict of a record kind's validation: status 0, valid exactly when no message is
// expected, the messages in their order, and one trace under the validation's own name.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d/status.h>

#include <string>
#include <vector>

#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"

namespace qv::test {

template <class Record>
void expect_verdict(void (*valid_fn)(const Record*, int*, int*), const Record& record,
                    const char* trace, const std::vector<std::string>& expected) {
  MessageCapture messages;
  HookRecorder hooks;
  int valid = -1, status = -1;
  valid_fn(&record, &valid, &status);
  EXPECT_EQ(valid, expected.empty() ? 1 : 0);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(messages.messages(), expected);
  EXPECT_EQ(hooks.traces(), std::vector<std::string>{trace});
}

}  // namespace qv::test
