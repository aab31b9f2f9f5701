#pragma once

#include <string>

namespace FileHelpers {

// Whether a file exists that this process cannot take for reading and writing on its own: one
// it may not open so (read-only, another user's), or one another process holds an exclusive
// lock on. A path that does not exist is not locked; a path that cannot be examined counts as
// locked. Nothing on disk changes.
bool IsFileLocked(const std::u16string& path);

}  // namespace FileHelpers
