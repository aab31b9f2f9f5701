/*
 * Keeps the page's list of text blocks, taking the content lock in each method. Inserting makes
 * sure the list counts as built; reading and removing work on whatever is there.
 */
#include <mutex>
#include <stdexcept>

#include "pdf_document/page.h"

namespace Core {

void Page::BuildTextBlocks(const std::function<void(int32_t)>& progress) {
    std::lock_guard content(contentMutex_);
    if (textBlocksBuilt_)
        return;
    // No builder turns the runs into blocks yet: the page starts with none, and blocks come in
    // through InsertTextBlock.
    textBlocksBuilt_ = true;
    if (progress)
        progress(100);
}

TextBlock& Page::GetTextBlock(size_t index) {
    std::lock_guard content(contentMutex_);
    if (index >= textBlocks_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    // The lock ends with this return, so a caller sharing the page between threads has to hold
    // GetContentLock while using the reference.
    return textBlocks_[index];
}

void Page::InsertTextBlock(size_t index, const TextBlock& block) {
    std::lock_guard content(contentMutex_);
    BuildTextBlocks();
    // An index equal to the count is allowed and appends.
    if (index > textBlocks_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    textBlocks_.insert(textBlocks_.begin() + static_cast<std::ptrdiff_t>(index), block);
}

void Page::RemoveTextBlock(size_t index) {
    std::lock_guard content(contentMutex_);
    if (index >= textBlocks_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    textBlocks_.erase(textBlocks_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace Core
