#pragma once

#include <string>

namespace Core {

// 32 upper-case hexadecimal digits of a new random GUID (version 4); empty when the system
// gives no random bytes. Used for temporary file names and new file identifiers.
std::string NewGuidName();

}  // namespace Core
