// pdfcore word IN OUT [PAGES] [--no-office] [--open] [--keep yes|no] [--cancel-at N]
// [--progress] [--other PATH]: the pages (all when no range is given) as one Word document at
// OUT, through the Word converter's job. With the word processor present every page becomes a
// page document that it joins and saves in the format OUT's extension names; --no-office, or
// its absence, zips a DOCX package of our own. A destination that cannot be written is asked
// about; --other answers Yes with that path. --open shows the result afterwards. Prints the
// path saved, or "no output". The document is not changed.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Common/office/office_detection.h"
#include "Common/strings/native_path.h"
#include "convert/word/word_converter.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/converter_job.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"

namespace PdfcoreTool {
namespace {

constexpr uint32_t kLockedQuestion = 5453;
constexpr int32_t kYes = 6;

const char* const kUsage =
    "usage: pdfcore word IN OUT [PAGES] [--no-office] [--open] [--keep yes|no] "
    "[--cancel-at N] [--progress] [--other PATH]\n";

}  // namespace

int RunWord(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments;
    std::string other;
    bool noOffice = false;
    bool open = false;
    for (size_t i = 0; i < given.size(); ++i) {
        if (given[i] == "--no-office") {
            noOffice = true;
        } else if (given[i] == "--open") {
            open = true;
        } else if (given[i] != "--other") {
            arguments.push_back(given[i]);
        } else if (i + 1 < given.size()) {
            other = given[++i];
        } else {
            err << kUsage;
            return 2;
        }
    }
    ConverterOptions options;
    if (!TakeConverterOptions(arguments, options, err))
        return 2;
    if (arguments.size() < 2 || arguments.size() > 3) {
        err << kUsage;
        return 2;
    }
    const EngineSession engine;
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    std::vector<int32_t> pages;
    if (!JobPages(document, arguments.size() == 3 ? arguments[2] : std::string(), pages, err))
        return 2;
    const std::shared_ptr<Converter::ScriptedAnswerer> answerer = MakeAnswerer(options, err);
    if (!other.empty()) {
        answerer->SetAnswer(kLockedQuestion, kYes);
        answerer->AddSaveFile(std::filesystem::absolute(other));
    }
    const bool wordInstalled =
        !noOffice && OfficeDetection::IsApplicationInstalledAnyVersion(OfficeDetection::Word);
    const std::u16string output =
        StringHelpers::FromNativePath(std::filesystem::absolute(arguments[1]));
    Converter::WordConverter::Converter job(&document, std::move(pages), &output, open,
                                            wordInstalled);
    job.SetDialogs(answerer);
    RunConverterJob(job, options, out);
    if (!job.IsSucceeded()) {
        out << "no output\n";
        return 0;
    }
    out << StringHelpers::ToNativePath(job.GetResultPath()).string() << "\n";
    job.OpenResult();
    return 0;
}

}  // namespace PdfcoreTool
