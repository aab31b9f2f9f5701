#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "engine/page/elements/page_element_visitor.h"

namespace Core {
class Document;
class Page;
class PageRepository;
}  // namespace Core

// Whether a page's content holds any text: a walk over its elements that stops at the first
// text run. Runs inside marked content and inside forms placed on the page count; a text
// object without runs does not.
class TextExistingChecker : public Core::PageElementVisitor {
public:
    // Under the page content's lock, released also when the walk throws.
    bool HasText(Core::Page& page);
    // What Select Text takes of the pages `first` to `last` (indexes from 0, held to the
    // document's): their text blocks built, then the first and the last of them with text;
    // none when no page of the range has any.
    static std::optional<std::pair<int32_t, int32_t>> TextPageRange(Core::Document& document,
                                                                    int32_t first, int32_t last);
    // The text blocks of the pages `first` to `last`, which exist, loaded and built on several
    // threads when there are many; the caller's thread takes part and returns when all are
    // built.
    static void BuildTextBlocks(Core::PageRepository& repository, int32_t first, int32_t last);

    void VisitRasterImage(Core::RasterImage& element) override;
    void VisitTextObject(Core::TextObject& element) override;
    void VisitPhrase(Core::CPhrase& element) override;
    void VisitSequence(Core::PageElementSequence& element) override;

private:
    bool found_ = false;
};
