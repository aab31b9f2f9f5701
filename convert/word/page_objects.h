#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "convert/page_context.h"
#include "convert/word/extracted_object.h"

namespace Converter::WordConverter {

// Where a page stands in the document, as the page loop tells the writers.
enum PagePosition : int32_t {
    kNoPosition = 0,
    kPageEnded = 1,
    kMiddlePage = 2,
    kFirstPage = 3,
    kLastPage = 4,
    kOnlyPage = 5,
};

// One page's objects on their way from extraction to writing: the page's own in extraction
// order, the layout's lists of those behind and in front of the text, and those of the
// headers, footers and backgrounds that apply to the page; with the page's progress and the
// share of one written floating object.
struct PageObjects {
    explicit PageObjects(PageData* item) : workItem(item) {}

    std::vector<std::shared_ptr<ExtractedObject>> pageObjects;
    std::vector<std::shared_ptr<ExtractedObject>> behindText;
    std::vector<std::shared_ptr<ExtractedObject>> inFront;
    std::vector<std::shared_ptr<ExtractedObject>> colontitleObjects;
    float progress = 0.0f;
    float progressStep = 0.0f;
    // The page being converted; not owned.
    PageData* workItem;
};

}  // namespace Converter::WordConverter
