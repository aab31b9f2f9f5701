#pragma once

#include <string>

namespace SystemHelpers {

// The login name of the user the process runs as; empty when the system cannot say.
std::u16string GetCurrentUserName();

// Gives the memory the allocator holds free back to the system. Memory freed in the middle of
// the heap stays resident otherwise, and a long document read page after page leaves much of it.
void ReturnFreedMemory();

}  // namespace SystemHelpers
