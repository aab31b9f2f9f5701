#include "app/dialogs/command_dialogs/list_order.h"

#include <algorithm>

namespace {

// Lower case of the Latin letters (ASCII and Latin-1), whatever the locale.
char16_t Folded(char16_t unit) {
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7))
        return static_cast<char16_t>(unit + 0x20);
    return unit;
}

}  // namespace

bool ListOrderLess(std::u16string_view a, std::u16string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const char16_t x = Folded(a[i]);
        const char16_t y = Folded(b[i]);
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

std::vector<std::u16string> InListOrder(std::vector<std::u16string> names) {
    std::stable_sort(
        names.begin(), names.end(),
        [](const std::u16string& a, const std::u16string& b) { return ListOrderLess(a, b); });
    return names;
}
