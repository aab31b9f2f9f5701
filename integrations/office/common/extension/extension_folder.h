#pragma once

#include <filesystem>

namespace OfficeExtension {

// The folder the office unpacked the extension into (the add-in's resource instance).
std::filesystem::path ExtensionFolder();

}  // namespace OfficeExtension
