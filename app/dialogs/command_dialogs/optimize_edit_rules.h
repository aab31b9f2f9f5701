#pragma once

#include <cstdint>
#include <string_view>

// The ranges the Save Optimizer's resolution and tile-size edits keep, and how their texts read.
namespace OptimizeEditRules {

// The leading digits after blanks and a sign, as a decimal number; no digits give 0.
int32_t LeadingInteger(std::u16string_view text);
// The whole text as a decimal number; anything else (empty, other characters, out of the
// 32-bit range) gives 0.
int32_t WholeInteger(std::u16string_view text);

// A target resolution from 9 to 2400 dpi is taken.
bool IsTargetAccepted(int32_t value);
// The threshold kept for a target: the value when it lies from the target to ten times it,
// else ten times the target.
int32_t AcceptedThreshold(int32_t value, int32_t target);
// A tile size from 128 to 2048 is taken.
bool IsTileSizeAccepted(int32_t value);

}  // namespace OptimizeEditRules
