#pragma once

#include "convert/preprocessing/page_element_extractor.h"

namespace Converter::ExcelConverter {

// A workbook carries no pictures: headers and footers are not visited and the groups of images
// and paths are left as they are.
class PageElementExtractor final : public Preprocessing::PageElementExtractor {
public:
    void ExtractHeaderFooter(const std::vector<HeaderFooterPair>&) override {}

protected:
    void ResolveGroups() override {}
};

}  // namespace Converter::ExcelConverter
