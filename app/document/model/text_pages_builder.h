#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Core {
class Document;
class Page;
}  // namespace Core

// Lays plain text out on the pages of a document that holds one blank page: the text is typed
// into one text block per page through the document's caret, in the engine's default font,
// black, at a size of 12 display pixels (9 points), and blank pages taken from the empty
// template are added until all of it is placed; a page holds at most 69 lines. The caret is
// detached and the undo history cleared at the end (and after each page, whose content is then
// written into the document's file and unloaded). GUI thread only (the caret is the view's).
class TextPagesBuilder {
public:
    // `templatePath` is the one-page document new pages come from; `absentFont` is told when
    // the engine finds no font for a character (the character is left out, the rest placed).
    TextPagesBuilder(Core::Document& document, std::filesystem::path templatePath,
                     std::function<void()> absentFont);
    ~TextPagesBuilder();
    TextPagesBuilder(const TextPagesBuilder&) = delete;
    TextPagesBuilder& operator=(const TextPagesBuilder&) = delete;

    // Places the text; line feeds, carriage returns and their pairs each end a line. True when
    // all of it was placed; false when text remained that no page could take (the template
    // did not load, or the first page is missing): what was placed stays.
    bool Build(const std::u16string& text);

    // Where the blocks stand, where a page overflows and the size of the text, in display
    // pixels (96 a inch) of the page.
    static constexpr float kLeft = 25.0f;
    static constexpr float kTopMargin = 15.0f;
    static constexpr float kBottomLimit = 15.0f;
    static constexpr int kLinesPerPage = 69;
    static constexpr float kFontSize = 12.0f;

private:
    class BlankPages;

    // A page to write on: page 0, else a new page from the template after the last one; null
    // when none can be had.
    Core::Page* PageFor(int32_t index);
    // Types the pending text into a new block on the page and leaves in `pending` what did
    // not fit.
    void WritePage(int32_t index, Core::Page& page, std::u16string& pending);
    // Types text at the caret; characters without a font are left out (and told once).
    void Type(const std::u16string& text, bool& fontTold);
    // A page whose text is complete is written into the document's file and its elements let
    // go, so that a long text needs the memory of one page, not of all of them.
    void Release(Core::Page& page);

    Core::Document& document_;
    std::filesystem::path templatePath_;
    std::function<void()> absentFont_;
    std::unique_ptr<BlankPages> blank_;
    bool templateFailed_ = false;
    // The page's lowest y for text, in page units, of the page being written.
    float bottomLimit_ = 0.0f;
};
