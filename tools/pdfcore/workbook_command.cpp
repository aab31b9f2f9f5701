// pdfcore workbook FILE OUT.xml [PAGES] [--progress] [--cancel-at N] [--keep yes|no]: the
// tables of the pages (all when no range is given) as an XML Spreadsheet 2003 workbook, a
// worksheet per table, through the converters' job with the Excel format's cell-text policy.
// The workbook is written into the temporary folder and moved to OUT.xml; prints the numbers of
// worksheets and styles. The document is not changed.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "convert/base_converter.h"
#include "convert/excel/workbook_builder.h"
#include "convert/excel_cell_text_param_analyser.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/converter_job.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"

namespace PdfcoreTool {
namespace {

namespace fs = std::filesystem;

class WorkbookJob final : public Converter::BaseConverter {
public:
    WorkbookJob(Core::Document* document, std::vector<int32_t> pages, fs::path output,
                std::shared_ptr<Converter::WorkerDialogs> dialogs, std::ostream& out)
        : BaseConverter(document, std::move(pages)), output_(std::move(output)), out_(out) {
        SetDialogs(std::move(dialogs));
    }

    bool written = false;

protected:
    bool Begin() override {
        builder_ = std::make_unique<Converter::ExcelConverter::WorkbookBuilder>(*GetDocument());
        return true;
    }
    void ProcessPage(Converter::PageData& page) override {
        builder_->AddPage(page, [this] { return IsCancelled(); });
        SetPageProgress(1.0f);
    }
    void Finish() override {
        const size_t sheets = builder_->GetWorksheets().size();
        const bool keep = ShouldSave(sheets != 0);
        out_ << "worksheets " << sheets << " styles " << builder_->GetStyles().GetStyleCount()
             << "\n";
        if (sheets == 0 || !keep)
            return;
        std::vector<fs::path> temporary;
        const fs::path made = builder_->Write(temporary);
        if (made.empty())
            return;
        std::error_code error;
        fs::rename(made, output_, error);
        if (error) {
            fs::copy_file(made, output_, fs::copy_options::overwrite_existing, error);
            std::error_code ignored;
            fs::remove(made, ignored);
        }
        written = !error;
    }
    std::shared_ptr<Core::BaseCellTextParamAnalyser> CreateAnalyser() override {
        return std::make_shared<Converter::ExcelConverter::CellTextParamAnalyser>();
    }

private:
    std::unique_ptr<Converter::ExcelConverter::WorkbookBuilder> builder_;
    fs::path output_;
    std::ostream& out_;
};

}  // namespace

int RunWorkbook(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments = given;
    ConverterOptions options;
    if (!TakeConverterOptions(arguments, options, err))
        return 2;
    if (arguments.size() < 2 || arguments.size() > 3) {
        err << "usage: pdfcore workbook FILE OUT.xml [PAGES] [--progress] [--cancel-at N] "
               "[--keep yes|no]\n";
        return 2;
    }
    const EngineSession engine;
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    std::vector<int32_t> pages;
    if (!JobPages(document, arguments.size() == 3 ? arguments[2] : std::string(), pages, err))
        return 2;
    WorkbookJob job(&document, std::move(pages), arguments[1], MakeAnswerer(options, err), out);
    const bool complete = RunConverterJob(job, options, out, err);
    if (!job.written) {
        err << "pdfcore: no workbook written\n";
        return 1;
    }
    return complete ? 0 : 1;
}

}  // namespace PdfcoreTool
