/*
 * Turns the pages of an Excel job into worksheets and writes them out as one workbook. AddPage
 * collects a page's objects and lets each append to the shared worksheet list and style manager,
 * which grow from page to page. Write then puts both into a file, so it belongs after the last
 * AddPage.
 */
#include "convert/excel/workbook_builder.h"

#include <mutex>

#include "common/filelock/file_locker.h"
#include "convert/excel/page_bands.h"
#include "convert/excel/workbook_writer.h"
#include "convert/font_mapper.h"
#include "convert/preprocessing/page_transform.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"

namespace Converter::ExcelConverter {

WorkbookBuilder::WorkbookBuilder(Core::Document& document) {
    // One text extractor serves both the page's text and its tables, so both work from the same
    // font repository.
    auto text = std::make_shared<TextExtractor>(CreateFontRepository(document.GetRepository()));
    extractors_ = std::make_unique<Extractors>(
        Preprocessing::kCentimetresPerPoint, std::make_shared<PageElementExtractor>(), text,
        std::make_shared<RasterImageExtractor>(), std::make_shared<VectorImageExtractor>(),
        std::make_shared<ComplexImageExtractor>(), std::make_shared<TableExtractor>(text),
        std::make_shared<ShadingImageExtractor>());
}

void WorkbookBuilder::AddPage(PageData& page, const std::function<bool()>& cancelled) {
    const Math::Matrix transform = extractors_->GetPageTransform(*page.page, 1.0f);
    Common::FileLocker locker;
    // The runs the text refers to belong to the page's content.
    std::lock_guard content(page.page->GetContentLock());
    DropPageBands(page.tables, page.page->GetCropBox());
    std::vector<std::shared_ptr<ExtractedObject>> objects =
        extractors_->CollectPageObjects(page, transform, locker);
    if (cancelled())
        return;
    for (const std::shared_ptr<ExtractedObject>& object : objects) {
        // What earlier objects appended stays in the list when a stop comes after this one.
        object->Export(worksheets_, styles_);
        if (cancelled())
            return;
    }
}

std::filesystem::path WorkbookBuilder::Write(
    std::vector<std::filesystem::path>& temporaryFiles) const {
    return WriteWorkbook(worksheets_, styles_, temporaryFiles);
}

}  // namespace Converter::ExcelConverter
