#pragma once

#include <exception>

namespace Converter::WordConverter {

// Drops one page of a Word conversion; the driver logs the page and goes on with the next.
class CriticalPageException : public std::exception {};

}  // namespace Converter::WordConverter
