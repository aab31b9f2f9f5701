#pragma once

#include <optional>
#include <string>

// The name a converted web page is given: the page's title without the characters a file name
// cannot hold.
namespace WebBarIE {

// Removes every \ / : * ? " < > | and keeps the rest in order; nothing else changes.
void RemoveInvalidFileNameChars(std::u16string& name);

// The page's title (none: ""), through RemoveInvalidFileNameChars.
std::u16string GetPageName(const std::optional<std::u16string>& title);

}  // namespace WebBarIE
