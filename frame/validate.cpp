// The dump of an invalid record to the validation log.
#include "frame/validate.h"

#include <ctime>

namespace {
qv::RecordPrinter g_printer = nullptr;
}

void qv::set_record_printer(RecordPrinter printer) noexcept { g_printer = printer; }

void qv::dump_invalid_record(const void* record, unsigned char tag) noexcept {
  FILE* log = nullptr;
  const int level = OvGetValidationLog(&log, 3);
  if (!log || level < 3) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char date[32] = "?\n";
  if (localtime_r(&now, &local)) asctime_r(&local, date);  // ends with its own newline
  std::fprintf(log, "#-#\n#-# Date: %s#-#\n", date);
  if (g_printer) g_printer(log, record, tag);
  std::fflush(log);
}
