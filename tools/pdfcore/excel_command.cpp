// pdfcore excel IN OUT [PAGES] [--no-office] [--open] [--keep yes|no] [--cancel-at N]
// [--progress] [--other PATH]: the tables of the pages (all when no range is given) as a
// workbook at OUT, through the Excel converter's job. With the spreadsheet program present the
// workbook is saved in the format OUT's extension names (".xlsx", else 97-2003); --no-office,
// or its absence, delivers the XML Spreadsheet 2003 file, under OUT with the extension ".xml".
// A destination that cannot be written
// is asked about; --other answers Yes with that path. --open shows the result afterwards.
// Prints the path delivered, or "no output" and exits 1. The document is not changed.
#include <cctype>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/office/office_detection.h"
#include "common/strings/native_path.h"
#include "convert/excel/excel_converter.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/converter_job.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"

namespace PdfcoreTool {
namespace {

constexpr uint32_t kLockedQuestion = 5453;
constexpr int32_t kYes = 6;

const char* const kUsage =
    "usage: pdfcore excel IN OUT [PAGES] [--no-office] [--open] [--keep yes|no] "
    "[--cancel-at N] [--progress] [--other PATH]\n";

// Without the spreadsheet program the workbook is XML Spreadsheet 2003, a text file, which a
// name of another format (".xlsx", a zip package) would misname: it goes under the name with
// ".xml" in place of the extension, and the user is told.
std::string XmlWorkbookPath(const std::string& out, std::ostream& err) {
    std::filesystem::path path = out;
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".xml")
        return out;
    path.replace_extension(".xml");
    err << "pdfcore: without the spreadsheet program the workbook is XML Spreadsheet 2003; it is "
           "written as "
        << path.string() << ", not " << out << "\n";
    return path.string();
}

}  // namespace

int RunExcel(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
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
    const bool useExcel = !command.noOffice &&
                          OfficeDetection::IsApplicationInstalledAnyVersion(OfficeDetection::Excel);
    if (!useExcel)
        command.out = XmlWorkbookPath(command.out, err);
    Converter::ExcelConverter::Converter job(
        &document, std::move(pages),
        StringHelpers::FromNativePath(std::filesystem::absolute(command.out)), command.open,
        StringHelpers::FromNativePath(command.in), useExcel);
    job.SetDialogs(answerer);
    // Pages left out make the result incomplete: the exit status says so.
    const int status = RunConverterJob(job, command.options, out, err) ? 0 : 1;
    if (!job.IsDelivered()) {
        out << "no output\n";
        return 1;
    }
    out << StringHelpers::ToNativePath(job.GetOutputPath()).string() << "\n";
    job.OpenResult();
    return status;
}

}  // namespace PdfcoreTool
