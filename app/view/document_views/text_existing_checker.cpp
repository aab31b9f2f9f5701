/*
 * Answers whether a page holds text and which pages of a range begin and end with it. HasText
 * walks the page's elements as a visitor: a sequence sends itself to its children, a form leads
 * back into a sequence, and the first run reached sets found_, which ends the loops on the way
 * out. TextPageRange first builds the text blocks in parallel, then scans inwards from both ends
 * on the calling thread.
 */
#include "app/view/document_views/text_existing_checker.h"

#include <algorithm>
#include <mutex>

#include "engine/base/runtime/parallel_work.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"

bool TextExistingChecker::HasText(Core::Page& page) {
    // Cleared for each walk, since TextPageRange asks one checker about many pages.
    found_ = false;
    const std::lock_guard<std::recursive_mutex> lock(page.GetContentLock());
    VisitSequence(page.GetContent());
    return found_;
}

void TextExistingChecker::BuildTextBlocks(Core::PageRepository& repository, int32_t first,
                                          int32_t last) {
    // The pages are independent of each other: each is loaded and grouped into blocks under
    // its own lock, several at once when there are many.
    constexpr int32_t kPagesPerThread = 4;
    constexpr size_t kMostThreads = 8;
    // An empty range (last below first) gives 0; a negative count would turn huge in the cast to
    // size_t.
    const int32_t pages = std::max(0, last - first + 1);
    Core::ForEachIndexInParallel(
        static_cast<size_t>(pages),
        std::min(kMostThreads, static_cast<size_t>(pages / kPagesPerThread + 1)),
        [&](size_t offset) {
            const int32_t index = first + static_cast<int32_t>(offset);
            if (Core::Page* page = repository.GetLoadedPage(index); page != nullptr)
                page->BuildTextBlocks();
        });
}

std::optional<std::pair<int32_t, int32_t>> TextExistingChecker::TextPageRange(
    Core::Document& document, int32_t first, int32_t last) {
    const int32_t lo = std::max(first, 0);
    // A document without pages gives -1 here, so the scan below ends at once with no range.
    const int32_t hi = std::min(last, document.GetPageCount() - 1);
    Core::PageRepository& repository = document.GetPageRepository();
    BuildTextBlocks(repository, lo, hi);
    TextExistingChecker checker;
    auto hasText = [&](int32_t index) {
        Core::Page* page = repository.GetLoadedPage(index);
        return page != nullptr && checker.HasText(*page);
    };
    int32_t from = lo;
    while (from <= hi && !hasText(from))
        ++from;
    if (from > hi)
        return std::nullopt;
    int32_t to = hi;
    // Page `from` is known to have text, so the scan stops there without walking it again.
    while (to > from && !hasText(to))
        --to;
    return std::make_pair(from, to);
}

void TextExistingChecker::VisitRasterImage(Core::RasterImage& element) {
    // A form's content is a nested sequence of its own, reached through the element that
    // places it.
    const auto* form = dynamic_cast<const Core::XObjectForm*>(element.GetXObject().get());
    if (form != nullptr && form->GetContent())
        VisitSequence(*form->GetContent());
}

void TextExistingChecker::VisitTextObject(Core::TextObject& element) {
    for (const auto& run : element.GetRuns()) {
        if (found_)
            return;
        VisitPhrase(*run);
    }
}

void TextExistingChecker::VisitPhrase(Core::CPhrase&) {
    // The run's characters are not looked at: its presence alone counts.
    found_ = true;
}

void TextExistingChecker::VisitSequence(Core::PageElementSequence& element) {
    for (const auto& child : element.GetChildren()) {
        if (found_)
            return;
        child->Accept(*this);
    }
}
