#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// A paper a printer offers: its media keyword, a name to show, its size in tenths of a
// millimetre (portrait order) and its paper code, which the program gives it (0 here).
struct PrinterPaper {
    std::string media;
    std::string name;
    int32_t width = 0;
    int32_t length = 0;
    int16_t code = 0;
};

// One of the destination's own options the properties offer: its CUPS name, the values it
// supports and the one it uses when none is asked for.
struct PrinterOption {
    std::string name;
    std::vector<std::string> values;
    std::string defaultValue;
};

struct PrinterInfo {
    // The queue, and what it calls itself (its "printer-info"; the queue name when it says
    // nothing).
    std::string name;
    std::string description;
    bool isDefault = false;
    // "printer-state": 3 idle, 4 processing, 5 stopped; 0 when the destination said nothing.
    int32_t state = 0;
    std::string stateMessage;
    // False when the destination's capabilities could not be had: there are no settings.
    bool reachable = false;
    std::vector<PrinterPaper> papers;
    // The media keyword the printer uses when none is asked for; empty when it says none.
    std::string defaultMedia;
    // The paper sources (media-source) and the default one.
    std::vector<std::string> sources;
    std::string defaultSource;
    // Colour mode, sides and quality, those the destination reports.
    std::vector<PrinterOption> options;
};

// The CUPS destinations the user can print on, the default one first, with their papers.
std::vector<PrinterInfo> ListPrinters();

}  // namespace Platform
