// The debug dump's file: opened for appending without following a symbolic link, made for the
// user alone, used only when it is a regular file; and its default place, a folder of the user's
// own in the temporary directory.
#pragma once

#include <cstddef>
#include <cstdio>

namespace qv::os {

// `path` opened for appending, or null when it cannot be opened safely: a symbolic link at the
// name, something other than a regular file, an open that fails. A file it creates is readable
// and writable by the user alone.
[[nodiscard]] std::FILE* open_dump(const char* path) noexcept;

// The default dump file, <temporary directory>/qvgeom2d-<user id>/Math_Geom-<process id>.txt,
// opened as open_dump does. The folder is made for the user alone when missing; one that is a
// symbolic link, not the user's own or writable by others is not used (null).
[[nodiscard]] std::FILE* open_default_dump() noexcept;

// The default dump file's name in `buffer` (`size` bytes); false when it does not fit.
[[nodiscard]] bool default_dump_path(char* buffer, std::size_t size) noexcept;

}  // namespace qv::os
