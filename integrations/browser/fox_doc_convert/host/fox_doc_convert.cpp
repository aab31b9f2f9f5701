/*
 * Converts a browser tab by giving the conversion object a callback that prints the tab to a fixed
 * printer. The callback is PrintPage, and it prints the tab last passed to SetWebBrowserPrint, so
 * that call has to come before Convert. The two conversion options are cached in settings_, loaded
 * once on construction and saved on each change, while the toolbar flag goes to the registry on
 * every call.
 */
#include "integrations/browser/fox_doc_convert/host/fox_doc_convert.h"

#include <exception>

#include "common/logger/logger.h"
#include "common/registry/registry.h"
#include "common/sessions/session_helpers.h"
#include "platform/utf8/utf8.h"

namespace FoxDocConvert {

namespace {

constexpr char16_t kSettingsKey[] = u"Software\\Vorla PDF\\Settings";
constexpr char16_t kToolbarButtons[] = u"ShowFirefoxToolbarButtons";

}  // namespace

const char* ResultName(Result result) {
    switch (result) {
        case Result::Ok:
            return "NS_OK";
        case Result::NullPointer:
            return "NS_ERROR_NULL_POINTER";
        case Result::Unexpected:
            return "NS_ERROR_UNEXPECTED";
    }
    return "NS_ERROR_UNEXPECTED";
}

FoxDocConvert::FoxDocConvert(Common::Conversion::IConversion& conversion,
                             Common::Conversion::IClientSettings& store, IBrowserPrint& browser,
                             IPrintJobs& jobs)
    : conversion_(conversion), store_(store), browser_(browser), jobs_(jobs) {
    // Defaults go in before Load, which fills the same struct; set afterwards, they would
    // overwrite the stored choices.
    settings_.OpenAfterConverting = true;
    settings_.ChooseFileName = true;
    settings_.SessionID = SessionHelpers::GetProcessSessionId();
    settings_.ApplicationName = kApplicationName;
    // Nothing stored, or no service: both options stay true.
    store_.Load(settings_);
}

Result FoxDocConvert::Convert(const std::u16string* outputName, int32_t mail) {
    if (!outputName)
        return Result::NullPointer;
    // PrintPage clears this too, but a conversion that fails before it calls back would otherwise
    // leave the previous run's reason standing.
    printFailure_.clear();
    Common::Conversion::ConversionSettings settings;
    settings.SetChooseFile(settings_.ChooseFileName);
    settings.SetShowResultingPDF(settings_.OpenAfterConverting);
    settings.SetSendMailAfterConvert(mail == 1);
    settings.SetOutputFile(*outputName);
    settings.SetShowBaloon(true);
    settings.SetOffice(false);
    try {
        if (!conversion_.Convert(
                settings, [this] { return PrintPage(); }, false))
            return Result::Unexpected;
    } catch (const std::exception& error) {
        Logger::Instance().WriteLine(Platform::Utf8::Decode(error.what()));
        return Result::Unexpected;
    }
    return Result::Ok;
}

Result FoxDocConvert::SetWebBrowserPrint(std::optional<int64_t> tab) {
    // Nothing is printed here. An empty tab is accepted and makes the next PrintPage fail;
    // PrintPage does not clear a set one, so it serves later conversions too.
    tab_ = tab;
    return Result::Ok;
}

Result FoxDocConvert::GetOpenAfterConverting(int32_t* out) const {
    if (!out)
        return Result::NullPointer;
    *out = settings_.OpenAfterConverting ? 1 : 0;
    return Result::Ok;
}

Result FoxDocConvert::SetOpenAfterConverting(int32_t value) {
    // Only 1 turns the option on: 2 or -1 stores false.
    settings_.OpenAfterConverting = value == 1;
    store_.Save(settings_);
    return Result::Ok;
}

Result FoxDocConvert::GetChooseFileName(int32_t* out) const {
    if (!out)
        return Result::NullPointer;
    *out = settings_.ChooseFileName ? 1 : 0;
    return Result::Ok;
}

Result FoxDocConvert::SetChooseFileName(int32_t value) {
    settings_.ChooseFileName = value == 1;
    store_.Save(settings_);
    return Result::Ok;
}

Result FoxDocConvert::GetShowFirefoxToolbarButtons(int32_t* out) {
    if (!out)
        return Result::NullPointer;
    uint32_t stored = 0;
    if (!Registry::ReadDWORD(HKEY_CURRENT_USER, kSettingsKey, kToolbarButtons, stored)) {
        // Missing, or wider than a number: the buttons are shown, and the value says so.
        SetShowFirefoxToolbarButtons(1);
        *out = 1;
        return Result::Ok;
    }
    *out = stored != 0 ? 1 : 0;
    return Result::Ok;
}

Result FoxDocConvert::SetShowFirefoxToolbarButtons(int32_t value) {
    // Any nonzero value counts as true here, so 2 is written as 1, whereas SetChooseFileName(2)
    // turns its option off.
    if (!Registry::WriteDWORD(HKEY_CURRENT_USER, kSettingsKey, kToolbarButtons,
                              value != 0 ? 1u : 0u))
        return Result::Unexpected;
    return Result::Ok;
}

bool FoxDocConvert::PrintPage() {
    printFailure_.clear();
    // Keeps the first reason and logs each one: if printing fails and the restore then fails too,
    // printFailure_ still names the printing.
    auto fail = [this](const std::string& reason) {
        if (printFailure_.empty())
            printFailure_ = reason;
        Logger::Instance().WriteLine(Platform::Utf8::Decode(reason));
    };
    const IBrowserPrint::PrefValue before = browser_.GetBoolPref(kSilentPrintPref);
    if (!before.reached) {
        fail("The browser's preferences cannot be reached.");
        return false;
    }
    // A missing preference counts as false, so the restore below writes an explicit false.
    const bool silent = before.value.value_or(false);
    if (!browser_.SetBoolPref(kSilentPrintPref, true)) {
        fail("The browser does not print without its dialog.");
        return false;
    }
    bool printed = false;
    int mark = 0;
    if (!tab_) {
        fail("No page was named to print.");
    } else {
        // Must precede PrintTab: Follow uses the mark to pick out this page's job, and one taken
        // later could already lie past it.
        mark = jobs_.Mark(kPrinter);
        printed = browser_.PrintTab(*tab_, kPrinter);
        if (!printed)
            fail("The browser did not print the page.");
    }
    // Reached without a tab or after a failed print as well, so the user's setting is put back
    // before the wait in Follow.
    const bool restored = browser_.SetBoolPref(kSilentPrintPref, silent);
    if (!restored)
        fail("The browser's silent print setting was not put back.");
    // The browser is done with the page before the print server has taken it: a queue that
    // refuses, stops or aborts the job shows only there.
    if (printed) {
        const IPrintJobs::Outcome outcome = jobs_.Follow(kPrinter, mark);
        if (!outcome.printed) {
            fail("The page was not printed: " + outcome.reason);
            printed = false;
        }
    }
    // A page that did print still yields false when the preference could not be restored.
    return printed && restored;
}

}  // namespace FoxDocConvert
