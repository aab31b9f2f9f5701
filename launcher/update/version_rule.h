#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the update service's answer means for this launcher.
enum CheckResult { NoUpdate = 0, UpdateAvailable = 1, ServiceError = 2 };

namespace VersionRule {

// The launcher's own version.
inline constexpr std::u16string_view kOwnVersion = u"1.1.1.0";

// A number the way the C library reads one: leading blanks and a sign allowed, digits up to the
// first other character, 0 without digits; values beyond 32 bits are clamped.
int32_t ToInteger(std::u16string_view text);

// The text after the first occurrence of the tag up to the next "<", or to the end of the reply
// when no "<" follows; empty when the tag does not occur.
std::u16string_view TagValue(std::u16string_view reply, std::u16string_view tag);

// Compares the reply's "<main>", "<minor>", "<build1>" and "<build2>" with the own version: a
// newer build only when the first three are equal and build2 is larger. `url` gets the value of
// "<url>" either way.
CheckResult Evaluate(std::u16string_view reply, std::u16string& url);

}  // namespace VersionRule
