#pragma once

#include <string>

namespace SystemHelpers {

// The login name of the user the process runs as; empty when the system cannot say.
std::u16string GetCurrentUserName();

}  // namespace SystemHelpers
