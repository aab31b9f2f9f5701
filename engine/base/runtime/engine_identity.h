#pragma once

#include <string>

namespace Core {

// The application name the engine was started with (empty until start-up stores it). The
// engine builds its default output folder from it. The version text that goes with it is kept
// by SetProductVersion/ProductVersion, beside the report formatter that prints it.
void SetApplicationName(std::u16string name);
std::u16string ApplicationName();

}  // namespace Core
