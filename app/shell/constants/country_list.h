#pragma once

#include <string>
#include <vector>

namespace ShellConstants {

// The 244 countries and regions the signing properties offer, in their fixed order.
const std::vector<std::u16string>& CountryList();

}  // namespace ShellConstants
