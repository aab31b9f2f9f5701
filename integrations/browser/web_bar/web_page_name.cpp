/*
 * Turns a page title into a name by dropping the characters of one fixed set, in place.
 */
#include "integrations/browser/web_bar/web_page_name.h"

#include <algorithm>
#include <string_view>

namespace WebBarIE {

void RemoveInvalidFileNameChars(std::u16string& name) {
    static constexpr std::u16string_view kInvalid = u"\\/:*?\"<>|";
    // remove_if moves the kept characters forward in order; erase then cuts off the leftover tail.
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char16_t c) { return kInvalid.find(c) != kInvalid.npos; }),
               name.end());
}

std::u16string GetPageName(const std::optional<std::u16string>& title) {
    std::u16string name = title.value_or(std::u16string());
    RemoveInvalidFileNameChars(name);
    return name;
}

}  // namespace WebBarIE
