/*
 * Fills the caller's page context with one page and its elements, then runs the converters' table
 * extraction over that context.
 */
#include "tools/pdfcore/page_tables_support.h"

#include "convert/page_tables.h"
#include "convert/working_sequence.h"
#include "engine/analysis/tables/base_cell_text_param_analyser.h"
#include "engine/document/model/page.h"

namespace PdfcoreTool {

void ExtractPageTablesAsConverter(
    Core::Page& page, int32_t pageIndex, Converter::PageContext& context,
    Converter::OwnedParts& parts,
    const std::shared_ptr<Core::BaseCellTextParamAnalyser>& analyser) {
    context.pageIndex = pageIndex;
    context.page = &page;
    Converter::CollectPageElements(page, context.elements);
    // Set before the extraction, which is handed this same analyser.
    analyser->SetPageRotation(page.GetRotate());
    Converter::ExtractPageTables(context, parts, analyser, {});
}

}  // namespace PdfcoreTool
