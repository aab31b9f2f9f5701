#pragma once

#include <string>

namespace OfficeCommon {

// How an add-in prints the host's current document to the virtual printer.
class PrintStrategy {
public:
    virtual ~PrintStrategy() = default;
    // True when the host accepted the print request.
    virtual bool Print() = 0;
};

// How an add-in names the PDF after the host's current document.
class FileNameStrategy {
public:
    virtual ~FileNameStrategy() = default;
    // The suggested output file name; never fails (a fallback name stands in).
    virtual std::u16string GetFileName() = 0;
};

}  // namespace OfficeCommon
