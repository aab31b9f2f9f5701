#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/conversion_client/conversion_interfaces.h"
#include "integrations/browser/fox_doc_convert/host/browser_print.h"
#include "integrations/browser/fox_doc_convert/host/print_job_watch.h"

namespace FoxDocConvert {

// The results the browser side gets, with the values the browser's own component model gives
// them.
enum class Result : uint32_t {
    Ok = 0,
    NullPointer = 0x80004003,
    Unexpected = 0x8000FFFF,
};
const char* ResultName(Result result);

// The converter of one browser connection: the page the browser side names becomes a PDF
// through the conversion service, printed silently to the suite's printer; it also keeps the
// browser's two conversion options and whether the toolbar button is shown. Booleans come as
// numbers: "exactly 1" and "non-zero" keep their own meaning per operation.
class FoxDocConvert {
public:
    // The browser's preference that prints without the print dialog.
    static constexpr char kSilentPrintPref[] = "print.always_print_silent";
    // The suite's printer, by its queue name.
    static constexpr char kPrinter[] = "Vorla_PDF";
    static constexpr char16_t kApplicationName[] = u"Mozilla Firefox";

    // Loads the options stored for the browser (both true when the service has none). The
    // print server's jobs tell whether a page the browser printed reached the printer.
    FoxDocConvert(Common::Conversion::IConversion& conversion,
                  Common::Conversion::IClientSettings& store, IBrowserPrint& browser,
                  IPrintJobs& jobs);

    // A null name is the null pointer. Submits the page and prints it; does not wait for the
    // PDF.
    Result Convert(const std::u16string* outputName, int32_t mail);
    // The tab whose page the next Convert prints; none empties it.
    Result SetWebBrowserPrint(std::optional<int64_t> tab);
    Result GetOpenAfterConverting(int32_t* out) const;
    Result SetOpenAfterConverting(int32_t value);
    Result GetChooseFileName(int32_t* out) const;
    Result SetChooseFileName(int32_t value);
    Result GetShowFirefoxToolbarButtons(int32_t* out);
    Result SetShowFirefoxToolbarButtons(int32_t value);

    // The print step of a conversion: true when the page went to the printer and the print
    // server printed it. The silent-print preference is put back on every path past setting
    // it.
    bool PrintPage();
    // Why the last print step failed, as the user is told it; empty after one that worked.
    const std::string& GetPrintFailure() const { return printFailure_; }

    const Common::Conversion::ClientSettings& Settings() const { return settings_; }

private:
    Common::Conversion::IConversion& conversion_;
    Common::Conversion::IClientSettings& store_;
    IBrowserPrint& browser_;
    IPrintJobs& jobs_;
    std::string printFailure_;
    Common::Conversion::ClientSettings settings_;
    std::optional<int64_t> tab_;
};

}  // namespace FoxDocConvert
