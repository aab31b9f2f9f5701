#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace FoxDocConvert {

// What the converter asks of the browser side to print a page: the browser's preferences, and a
// tab printed with new print settings that name a printer.
class IBrowserPrint {
public:
    struct PrefValue {
        bool reached = false;       // the preferences could be asked at all
        std::optional<bool> value;  // none: missing or not a boolean
    };

    virtual ~IBrowserPrint() = default;
    virtual PrefValue GetBoolPref(const std::string& name) = 0;
    virtual bool SetBoolPref(const std::string& name, bool value) = 0;
    // Prints the tab silently with new print settings on `printer`; true when the browser
    // handed the page to the printer.
    virtual bool PrintTab(int64_t tab, const std::string& printer) = 0;
};

}  // namespace FoxDocConvert
