#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// A paper a printer offers: its media keyword, a name to show and its size in tenths of a
// millimetre (portrait order).
struct PrinterPaper {
    std::string media;
    std::string name;
    int32_t width = 0;
    int32_t length = 0;
};

struct PrinterInfo {
    std::string name;
    bool isDefault = false;
    std::vector<PrinterPaper> papers;
    // The media keyword the printer uses when none is asked for; empty when it says none.
    std::string defaultMedia;
};

// The CUPS destinations the user can print on, the default one first, with their papers.
std::vector<PrinterInfo> ListPrinters();

}  // namespace Platform
