#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "convert/base_converter.h"
#include "convert/excel/excel_application.h"
#include "convert/excel/workbook_builder.h"

namespace Converter::ExcelConverter {

// Chosen pages of an open document as an Excel workbook: every table with cells becomes a
// worksheet. The workbook is written as XML Spreadsheet 2003 into the temporary folder; with
// the spreadsheet program present it is saved in the format the output's extension names,
// then copied onto the output path. A destination that cannot be written asks for another.
class Converter final : public BaseConverter {
public:
    Converter(Core::Document* document, std::vector<int32_t> pages, std::u16string outputPath,
              bool openResult, std::u16string sourcePath, bool useExcel);
    ~Converter() override;

    // On the GUI thread after the job: shows the workbook when asked and one was delivered.
    void OpenResult();

    const std::u16string& GetOutputPath() const noexcept { return outputPath_; }
    bool GetOpenResult() const noexcept { return openResult_; }
    // Whether a file was copied onto the output path.
    bool IsDelivered() const noexcept { return delivered_; }

protected:
    bool Begin() override;
    void ProcessPage(PageData& page) override;
    void Finish() override;
    std::shared_ptr<Core::BaseCellTextParamAnalyser> CreateAnalyser() override;

private:
    std::u16string SaveWithExcel(const std::u16string& path);
    void DeliverOutput(const std::u16string& path);
    bool ChooseOtherOutputFile();
    void ReportNoTables();
    void RemoveTemporaryFiles();
    void ShowError(uint32_t textId);

    bool openResult_;
    bool useExcel_;
    std::u16string outputPath_;
    std::u16string sourcePath_;
    std::vector<std::filesystem::path> temporaryFiles_;
    std::unique_ptr<WorkbookBuilder> builder_;
    ExcelApplication excel_;
    bool delivered_ = false;
};

}  // namespace Converter::ExcelConverter
