#include "platform/os/dump_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qv::os {

namespace {

constexpr int kAppend = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// The temporary directory: $TMPDIR when it names an absolute folder, else /tmp.
const char* temporary_directory() noexcept {
  const char* dir = std::getenv("TMPDIR");
  return dir && dir[0] == '/' ? dir : "/tmp";
}

// A stream over a freshly opened descriptor, once it is known to be a regular file.
std::FILE* stream_over(int fd) noexcept {
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, "a");
  if (!f) close(fd);
  return f;
}

bool folder_name(char* buffer, std::size_t size) noexcept {
  const int n = std::snprintf(buffer, size, "%s/qvgeom2d-%lu", temporary_directory(),
                              static_cast<unsigned long>(geteuid()));
  return n > 0 && static_cast<std::size_t>(n) < size;
}

bool file_name(char* buffer, std::size_t size) noexcept {
  const int n = std::snprintf(buffer, size, "Math_Geom-%ld.txt", static_cast<long>(getpid()));
  return n > 0 && static_cast<std::size_t>(n) < size;
}

}  // namespace

std::FILE* open_dump(const char* path) noexcept {
  return stream_over(open(path, kAppend, S_IRUSR | S_IWUSR));
}

std::FILE* open_default_dump() noexcept {
  char folder[4096], name[64];
  if (!folder_name(folder, sizeof folder) || !file_name(name, sizeof name)) return nullptr;
  if (mkdir(folder, S_IRWXU) != 0 && errno != EEXIST) return nullptr;
  // The folder as it is now, through a descriptor: no link, the user's own, closed to others.
  const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return nullptr;
  struct stat st {};
  const bool safe = fstat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
                    (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  const int fd = safe ? openat(dir, name, kAppend, S_IRUSR | S_IWUSR) : -1;
  close(dir);
  return stream_over(fd);
}

bool default_dump_path(char* buffer, std::size_t size) noexcept {
  char name[64];
  if (!folder_name(buffer, size) || !file_name(name, sizeof name)) return false;
  std::size_t used = 0;
  while (buffer[used] != '\0') ++used;
  const int n = std::snprintf(buffer + used, size - used, "/%s", name);
  return n > 0 && static_cast<std::size_t>(n) < size - used;
}

}  // namespace qv::os
