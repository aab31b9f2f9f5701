#pragma once

#include <cstdint>

namespace Localization {

// The stored "Language" value of the current user's settings; 0 when it is missing or cannot be
// read. Not range-checked.
uint32_t ReadStoredLanguage();

// Stores the value as a DWORD; false when the settings cannot be written.
bool StoreLanguage(uint32_t language);

}  // namespace Localization
