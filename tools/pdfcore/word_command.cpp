// pdfcore word IN OUT [PAGES] [--no-office] [--open] [--keep yes|no] [--cancel-at N]
// [--progress] [--other PATH]: the pages (all when no range is given) as one Word document at
// OUT, through the Word converter's job. With the word processor present every page becomes a
// page document that it joins and saves in the format OUT's extension names; --no-office, or
// its absence, zips a DOCX package of our own. A destination that cannot be written is asked
// about; --other answers Yes with that path. --open shows the result afterwards. Prints the
// path saved, or "no output" and exits 1. The document is not changed.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/office/office_detection.h"
#include "common/strings/native_path.h"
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
    ConversionCommand command;
    if (!TakeConversionCommand(given, true, kUsage, command, err))
        return 2;
    const EngineSession engine;
    ToolDocument document;
    if (!LoadDocument(document, command.in, err))
        return 1;
    std::vector<int32_t> pages;
    if (!JobPages(document, command.range, pages, err))
        return 2;
    const std::shared_ptr<Converter::ScriptedAnswerer> answerer =
        MakeAnswerer(command.options, err);
    if (!command.other.empty()) {
        answerer->SetAnswer(kLockedQuestion, kYes);
        answerer->AddSaveFile(std::filesystem::absolute(command.other));
    }
    const bool wordInstalled =
        !command.noOffice &&
        OfficeDetection::IsApplicationInstalledAnyVersion(OfficeDetection::Word);
    const std::u16string output =
        StringHelpers::FromNativePath(std::filesystem::absolute(command.out));
    Converter::WordConverter::Converter job(&document, std::move(pages), &output, command.open,
                                            wordInstalled);
    job.SetDialogs(answerer);
    // Pages left out make the result incomplete: the exit status says so.
    const int status = RunConverterJob(job, command.options, out, err) ? 0 : 1;
    if (!job.IsSucceeded()) {
        out << "no output\n";
        return 1;
    }
    out << StringHelpers::ToNativePath(job.GetResultPath()).string() << "\n";
    job.OpenResult();
    return status;
}

}  // namespace PdfcoreTool
