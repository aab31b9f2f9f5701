/*
 * Two commands that share no state. One prints which Office applications, generations and
 * compatibility pack are detected, then the kind of Office manager chosen for each path it is
 * given, and returns 0 whatever it finds. The other passes one file to the conversion client and
 * turns the answer into an exit status: 0 converted, 1 not converted, 2 a wrong call. Paths arrive
 * as UTF-8 and are decoded before they are handed on.
 */
#include <ostream>
#include <string>
#include <vector>

#include "common/conversion_client/conversion_interfaces.h"
#include "common/office/office_detection.h"
#include "common/office_managers/office_manager.h"
#include "platform/utf8/utf8.h"
#include "tools/pdfcore/commands.h"

namespace PdfcoreTool {

namespace {

// The position of a name here and in kGenerations is the number passed to IsApplicationInstalled,
// so Word 2007 is asked for as (1, 1). The loops below repeat the lengths 5 and 3.
constexpr const char* kApplications[] = {"Outlook", "Word", "Excel", "PowerPoint", "Publisher"};
constexpr const char* kGenerations[] = {"2003", "2007", "2010"};
constexpr const char* kKinds[] = {"Word documents", "Excel workbooks", "PowerPoint presentations",
                                  "Word web pages", "shell printing"};

}  // namespace

int RunOffice(const std::vector<std::string>& arguments, std::ostream& out, std::ostream&) {
    for (int application = 0; application < 5; ++application) {
        out << kApplications[application];
        for (int generation = 0; generation < 3; ++generation) {
            out << " " << kGenerations[generation] << "="
                << (OfficeDetection::IsApplicationInstalled(application, generation) ? "yes"
                                                                                     : "no");
        }
        out << "\n";
    }
    out << "compatibility pack=" << (OfficeDetection::IsCompatibilityPackInstalled() ? "yes" : "no")
        << "\n";
    for (const std::string& path : arguments) {
        const int kind = JobSpoolerLib::ChooseOfficeManager(Platform::Utf8::Decode(path));
        out << path << ": " << kind << " " << kKinds[kind] << "\n";
    }
    return 0;
}

int RunConvert(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    bool wait = false;
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        if (argument == "--wait")
            wait = true;
        else
            files.push_back(argument);
    }
    // Whatever is not --wait counts as a file, so a misspelt option beside a file makes two
    // entries and brings the usage text.
    if (files.size() != 1) {
        err << "usage: pdfcore convert FILE [--wait]\n";
        return 2;
    }
    Common::Conversion::ConversionSettings settings;
    const bool converted = Common::Conversion::Conversion().ConvertFile(
        settings, Platform::Utf8::Decode(files[0]), wait);
    out << (converted ? "converted" : "not converted") << "\n";
    if (!converted)
        err << "pdfcore: convert: " << Common::Conversion::LastConversionFailure() << "\n";
    return converted ? 0 : 1;
}

}  // namespace PdfcoreTool
