#pragma once

#include <cstdint>

// The room the page layouts leave around pages, from a page frame of 1 unit and a page shadow of
// 4 units (the page shadow brush is drawn at the same offset).
namespace ShellConstants {

inline constexpr int32_t kPageFrameWidth = 1;
inline constexpr int32_t kPageShadowWidth = 4;

// Before the second page of a pair and between pages side by side.
inline constexpr uint8_t kHorizontalPageGap = 2 * kPageShadowWidth;
// Below each page before the next, and above the first page when scrolling to a page.
inline constexpr uint8_t kVerticalPageGap = 2 * kPageFrameWidth + kPageShadowWidth;

}  // namespace ShellConstants
