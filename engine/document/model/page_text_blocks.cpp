/*
 * Builds the text blocks of a page from its content on demand and lets callers read, insert, find
 * and remove them by index. The work on the list is done under contentMutex_. BuildTextBlocks has
 * to come first, on a loaded page; InsertTextBlock calls it itself, the other methods take the
 * list as it stands.
 */
#include <mutex>
#include <stdexcept>

#include "engine/analysis/tables/text_block_builder.h"
#include "engine/analysis/tables/text_element_extractor.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {

void Page::BuildTextBlocks(const std::function<void(float)>& progress) {
    {
        std::lock_guard content(contentMutex_);
        // An unloaded page has no runs yet: its blocks are built once it is loaded.
        if (!textBlocksBuilt_ && IsLoaded()) {
            // Grouping splits the runs at spaces: the content keeps every space as a run of
            // its own from now on.
            TextGroupMap group;
            TextElementExtractor extractor(&group, &Used().formTexts);
            Used().content.Accept(extractor);
            const std::function<void(float)> report = progress;
            BuildPageTextBlocks(group, Used().textBlocks, report);
            textBlocksBuilt_ = true;
        }
    }
    // Outside the lock, and also sent when there was nothing to build, so a caller waiting for 100
    // gets it.
    if (progress)
        progress(100.0f);
}

// The lock ends with the call, and a later insert or removal can invalidate the reference.
TextBlock& Page::GetTextBlock(size_t index) {
    std::lock_guard content(contentMutex_);
    if (index >= Used().textBlocks.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return Used().textBlocks[index];
}

void Page::InsertTextBlock(size_t index, const TextBlock& block) {
    std::lock_guard content(contentMutex_);
    // Takes contentMutex_ a second time on the same thread, so the mutex has to be recursive.
    // Building first makes the index count among the page's own blocks; an index equal to their
    // number appends.
    BuildTextBlocks();
    if (index > Used().textBlocks.size())
        throw std::out_of_range("invalid vector<T> subscript");
    Used().textBlocks.insert(Used().textBlocks.begin() + static_cast<std::ptrdiff_t>(index), block);
}

// Returns the number of blocks when none contains the element, an index that GetTextBlock and
// RemoveTextBlock reject.
size_t Page::FindTextBlock(const PageElement* element) {
    std::lock_guard content(contentMutex_);
    for (size_t i = 0; i < Used().textBlocks.size(); ++i) {
        if (Used().textBlocks[i].ContainsPhrase(element))
            return i;
    }
    return Used().textBlocks.size();
}

void Page::RemoveTextBlock(size_t index) {
    std::lock_guard content(contentMutex_);
    if (index >= Used().textBlocks.size())
        throw std::out_of_range("invalid vector<T> subscript");
    // Later blocks move down by one, so indices found earlier must be looked up again.
    Used().textBlocks.erase(Used().textBlocks.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace Core
