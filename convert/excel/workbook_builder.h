#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/excel/excel_extractors.h"
#include "convert/excel/excel_style_manager.h"
#include "convert/page_context.h"

namespace Core {
class Document;
}

namespace Converter::ExcelConverter {

// The workbook of an Excel job as it grows page by page: the job's extractors, a worksheet for
// every table exported so far and the styles of their cells.
class WorkbookBuilder {
public:
    // The extractors at centimetres, the text measured against the installed fonts.
    explicit WorkbookBuilder(Core::Document& document);

    // The page's objects in drawing order, each exported in turn; `cancelled` is asked after the
    // collection and after every object, and a stop drops what is left of the page.
    void AddPage(PageData& page, const std::function<bool()>& cancelled);

    const std::vector<std::u16string>& GetWorksheets() const noexcept { return worksheets_; }
    const StyleManager& GetStyles() const noexcept { return styles_; }
    Extractors& GetExtractors() noexcept { return *extractors_; }
    // The workbook file in the temporary folder, added to the list; empty when it cannot be
    // written.
    std::filesystem::path Write(std::vector<std::filesystem::path>& temporaryFiles) const;

private:
    std::unique_ptr<Extractors> extractors_;
    std::vector<std::u16string> worksheets_;
    StyleManager styles_;
};

}  // namespace Converter::ExcelConverter
