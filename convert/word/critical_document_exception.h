#pragma once

#include <stdexcept>

namespace Converter::WordConverter {

// Ends a Word conversion; the driver tells the user once. The writer that throws it has
// already logged why.
class CriticalDocumentException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Converter::WordConverter
