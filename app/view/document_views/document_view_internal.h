#pragma once

#include <cstdint>

// The commands and command groups that more than one part of DocumentView brings up to date
// (document_view*.cpp); for those files only.
constexpr uint32_t kNavigationGroup = 2226;
constexpr uint32_t kToolGroup = 2234;
constexpr uint32_t kSaveCommand = 57603;
constexpr uint32_t kMissingFontCommand = 2681;
