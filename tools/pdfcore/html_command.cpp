// pdfcore html IN FOLDER [PAGES] [--progress] [--cancel-at N] [--keep yes|no] [--other FOLDER]:
// the pages (all when no range is given) as a site in FOLDER: index.htm, pg_index.htm, a page
// file per page, style.css and the pictures, through the converters' job. The document's
// headers and footers are read as the program reads them and written on the pages they stand
// on. A folder that cannot be made is asked about; --other answers Yes with that folder (the
// old folder's name is made inside it). Prints every file written, one a line.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "convert/html/html_converter.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/converter_job.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/header_support.h"

namespace PdfcoreTool {

namespace {

constexpr uint32_t kFolderLockedQuestion = 5455;
constexpr int32_t kYes = 6;

const char* const kUsage =
    "usage: pdfcore html IN FOLDER [PAGES] [--progress] [--cancel-at N] [--keep yes|no] "
    "[--other FOLDER]\n";

}  // namespace

int RunHtml(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    ConversionCommand command;
    if (!TakeConversionCommand(given, false, kUsage, command, err))
        return 2;
    const EngineSession engine;
    ToolDocument document;
    if (!LoadDocument(document, command.in, err))
        return 1;
    // A page that cannot be read is named by the job, which meets it again.
    std::vector<std::pair<int32_t, std::exception_ptr>> unreadable;
    ReadHeadersAndFooters(document, unreadable);
    std::vector<int32_t> pages;
    if (!JobPages(document, command.range, pages, err))
        return 2;
    const std::shared_ptr<Converter::ScriptedAnswerer> answerer =
        MakeAnswerer(command.options, err);
    if (!command.other.empty()) {
        answerer->SetAnswer(kFolderLockedQuestion, kYes);
        answerer->AddFolder(command.other);
    }
    Converter::HtmlConverter::Converter job(&document, std::move(pages),
                                            std::filesystem::absolute(command.out));
    job.SetDialogs(answerer);
    // Pages left out make the site incomplete: the exit status says so.
    const int status = RunConverterJob(job, command.options, out, err) ? 0 : 1;
    if (job.IsDiscarded()) {
        out << "discarded\n";
        return 1;
    }
    for (const std::filesystem::path& path : job.GetWrittenFiles())
        out << path.string() << "\n";
    if (job.GetWrittenFiles().empty()) {
        err << "pdfcore: no site written\n";
        return 1;
    }
    return status;
}

}  // namespace PdfcoreTool
