#pragma once

#include <cstdint>
#include <memory>

#include "convert/page_context.h"

namespace Core {
class BaseCellTextParamAnalyser;
class Page;
}  // namespace Core

namespace PdfcoreTool {

// The page's elements and tables in the context as a converter's page loop leaves them before
// its own extraction, the cell texts cleaned up by `analyser` for the page's rotation.
void ExtractPageTablesAsConverter(Core::Page& page, int32_t pageIndex,
                                  Converter::PageContext& context, Converter::OwnedParts& parts,
                                  const std::shared_ptr<Core::BaseCellTextParamAnalyser>& analyser);

}  // namespace PdfcoreTool
