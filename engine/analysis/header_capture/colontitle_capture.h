#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/document/model/text_location.h"

namespace Core {

class Colontitle;
class CoreColontitleMng;
class Document;
class MultipleAction;
class Page;
class PageElement;
class PageElementSequence;

// Makes one header or footer of content the user selected on one page (images, text, both)
// and that repeats on other pages: the selection is searched on the pages of the sample page's
// parity and then of the other, taken out of every page it stands on and given to a new header
// of the kind that follows, all of it one undoable step.
//
// Text ranges are taken as whole text blocks: a range found inside a block, or over part of
// one, is not found on that page.
class ColontitleCapture {
public:
    struct TextRange {
        TextLocation start;
        TextLocation end;
    };
    struct PageResult {
        Page* page = nullptr;
        int32_t pageIndex = -1;
        // The image found and the sequence that holds it.
        std::vector<std::pair<PageElement*, PageElementSequence*>> found;
        // Latest first.
        std::vector<TextRange> ranges;
    };

    explicit ColontitleCapture(Document& document);
    ~ColontitleCapture();
    ColontitleCapture(const ColontitleCapture&) = delete;
    ColontitleCapture& operator=(const ColontitleCapture&) = delete;

    void Init(int32_t sampleIndex, std::vector<PageElement*> elements,
              std::vector<TextRange> ranges);
    // The page's result is kept; false when the page lacks a selected image or text range.
    bool FindOnPage(int32_t pageIndex);
    // Depth first through sequences and marked content; the first image placed the same.
    static bool FindElement(const PageElement& selected, PageElementSequence& sequence,
                            std::pair<PageElement*, PageElementSequence*>& found);
    bool FindTextRange(int32_t pageIndex, Page& page, const TextRange& sample, TextRange& found);
    // The same character code, glyph box, run style and clipping, in blocks turned the same.
    static bool CharactersEqual(const TextLocation& a, const TextLocation& b);
    // Kind 2 drops the results of even page indices, kind 3 those of odd ones.
    void FilterResults(int32_t kind);
    // The header, already in the manager's list and drawn, while the pages change one by one.
    void Begin(int32_t kind, CoreColontitleMng& manager);
    bool ProcessNext();
    // Whether a build runs and a page of it is still to be processed.
    bool HasNext() const noexcept { return group_ != nullptr && cursor_ < results_.size(); }
    // Everything into the document's history as one step.
    void Finish(CoreColontitleMng& manager);
    // A build given up half-way: what it changed is taken back (the new header leaves the
    // manager again), nothing is recorded, and the capture resets.
    void Abandon();
    void Reset();

    const std::vector<PageResult>& GetResults() const noexcept { return results_; }

private:
    // Whole blocks of the page: the first and how many; false for part of a block.
    static bool BlocksOf(const TextRange& range, int32_t& first, int32_t& count);

    Document& document_;
    Colontitle* colontitle_ = nullptr;
    std::unique_ptr<MultipleAction> group_;
    int32_t sampleIndex_ = -1;
    std::vector<PageResult> results_;
    size_t cursor_ = 0;
    std::vector<PageElement*> elements_;
    std::vector<TextRange> ranges_;
};

// The capture in its calling order: the search of the sample page's parity (nothing changes
// when it fails: 0), then of the other parity, then the header of kind 1 (every page) or of the
// sample page's code. Answers the kind.
int32_t CaptureColontitle(ColontitleCapture& capture, CoreColontitleMng& manager,
                          int32_t sampleIndex, std::vector<PageElement*> elements,
                          std::vector<ColontitleCapture::TextRange> ranges);

}  // namespace Core
