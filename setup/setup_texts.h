#pragma once

#include <cstdint>
#include <string>

// The bootstrapper's texts by resource id, and the language names by language id. Only the
// English texts are built in.
namespace Setup {

inline constexpr uint32_t kTextSetup = 10;
inline constexpr uint32_t kTextProductCaption = 11;
inline constexpr uint32_t kTextUpdateQuestion = 18;

// The text of the resource id; empty for an id without one.
std::string LoadSetupText(uint32_t id);

// The error message's resource for the error code (21 for any code without its own).
uint32_t ErrorTextId(int32_t code);

// The language's display name, at most 80 characters; "Unknown Language: <id>" for an id
// without one.
std::string LanguageName(uint32_t languageId);

}  // namespace Setup
