#pragma once

#include <string>
#include <string_view>
#include <vector>

// The order of the dialogs' sorted lists: case-insensitive first, then by UTF-16 code units.
// The lists are filled in this order instead of letting the toolkit sort, so they read the same
// on every system.
bool ListOrderLess(std::u16string_view a, std::u16string_view b);

// The names in list order.
std::vector<std::u16string> InListOrder(std::vector<std::u16string> names);
