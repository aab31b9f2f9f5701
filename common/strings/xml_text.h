#pragma once

#include <string>
#include <string_view>

namespace StringHelpers {

// `text` as XML character data or an attribute value in double quotes: "&", "<", ">" and '"'
// become entities; every other byte, UTF-8 sequences included, stays as it is.
std::string XmlEscaped(std::string_view text);

}  // namespace StringHelpers
