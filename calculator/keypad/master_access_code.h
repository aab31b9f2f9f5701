#pragma once

#include <string>
#include <string_view>

// The installation's master access code for the settings: kept only as a salted SHA-256 hash in
// the settings store's machine root, never in the clear. None is set by default.
namespace TillCalc {

class MasterAccessCode {
public:
    // Four decimal digits from 1000 to 9999.
    static bool IsValid(std::string_view code);
    // Stores a new salt and the hash of the code; false for an invalid code or a failed write.
    static bool Set(std::string_view code);
    static bool IsSet();
    // Whether the password matches the stored code; false when none is stored.
    static bool Matches(int password);

    // The stored form of a code with a given salt: "sha256:" salt ":" hash, both in hex.
    static std::string StoredForm(std::string_view salt, std::string_view code);
};

}  // namespace TillCalc
