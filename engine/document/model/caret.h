#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/segment.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/base/runtime/thread.h"
#include "engine/document/model/text_location.h"
#include "engine/fonts/font_attributes.h"

namespace Core {

class CPhrase;
class FontResource;
class Document;
class FIFOMultipleAction;
class MultipleAction;
class RollableAction;
class PageRepository;
struct ParagraphIndents;
class SearchResult;
class SearchTextProgress;

// What a caret-position edit saves and restores: the page list, the anchor and the caret.
struct CaretState {
    PageRepository* repository = nullptr;
    TextLocation anchor;
    TextLocation caret;
};

// The text cursor of a document and its selection: the anchor (the fixed end) and the caret
// (the active end) are text locations; the symbols between them carry their selected flag,
// which the page drawing highlights. The caret moves through the text, keeps the attributes
// that typed text receives and answers the view's questions. Its thread runs the document-wide
// text search.
//
// All of it runs on the GUI thread; the caret holds no lock of its own. A location that no
// longer fits the text raises std::out_of_range on first use.
class CCaret : public Thread {
public:
    explicit CCaret(Document& document);
    ~CCaret() override;

    Document& GetDocument() const noexcept { return document_; }
    PageRepository* GetRepository() const noexcept { return repository_; }

    // Unmarks the selection and takes the caret off its page list.
    void Detach();
    // Unmarks the selection; the document calls it before its page list changes.
    void ResetSelection();
    // True when detached or attached to that page list.
    bool IsAttachedTo(const PageRepository* repository) const noexcept;
    bool HasSelection() const;
    // Attached and standing at a text position (not at the end location).
    bool IsPlaced() const;
    // Anchor and caret, the earlier first.
    std::pair<TextLocation, TextLocation> GetSelectionRange() const;
    // Sets the flag of every symbol from the earlier end up to, not including, the later one.
    void MarkSelection(bool selected);
    bool IsExtendingSelection() const noexcept { return extendSelection_; }
    void SetExtendSelection(bool extend) noexcept { extendSelection_ = extend; }
    bool IsFindBackward() const noexcept { return findBackward_; }
    void SetFindBackward(bool backward) noexcept { findBackward_ = backward; }
    // The next quick find begins a cycle of its own (at the find start page when detached).
    void EndFindCycle() noexcept { lastFindText_.clear(); }
    int32_t GetFindStartPage() const noexcept { return findStartPage_; }
    void SetFindStartPage(int32_t page) noexcept { findStartPage_ = page; }
    bool IsSearching() const noexcept { return searchProgress_.load() != nullptr; }
    // The caret holds the data of a started search until it ends.
    bool HasSearchRequest() const noexcept { return IsSearching(); }
    // Attaches to the document's pages when detached; whether they hold any text.
    bool HasText();

    const TextLocation& GetAnchor() const noexcept { return anchor_; }
    const TextLocation& GetCaret() const noexcept { return caret_; }
    const TextLocation& GetFindCursor() const noexcept { return findCursor_; }
    const TextLocation& GetFindOrigin() const noexcept { return findOrigin_; }
    CaretState GetState() const { return {repository_, anchor_, caret_}; }
    // Writes the page list, anchor and caret as they are: no marking, no find locations.
    void SetState(const CaretState& state) {
        repository_ = state.repository;
        anchor_ = state.anchor;
        caret_ = state.caret;
    }
    const FontAttributes& GetTypingAttributes() const noexcept { return typingAttributes_; }
    void SetTypingAttributes(const FontAttributes& attributes) { typingAttributes_ = attributes; }

    // Movement: each computes a target from the caret and hands it to MoveTo.
    void MoveTo(const TextLocation& target);
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveWordLeft();
    void MoveWordRight();
    void MoveLineStart();
    void MoveLineEnd();
    void MoveBlockStart();
    void MoveBlockEnd();
    void MovePageStart();
    void MovePageEnd();

    // The anchor, with the typing attributes taken from the text there.
    void SetAnchor(const TextLocation& location);
    void SetReverseAnchor(const TextLocation& location);

    // Selection commands; none is recorded as an edit.
    void CollapseSelection();
    void SelectBlock();
    void SelectWord();
    void SelectPages(int32_t firstPage, int32_t lastPage);
    // Onto the symbol nearest to the point in the word of the page that holds the run; detaches
    // when there is none.
    void PlaceAt(PageRepository* repository, int32_t pageIndex, const CPhrase* run,
                 const Math::Point& point);

    // The caret's page, the last page at the end location.
    int32_t GetCaretPageIndex() const;
    int32_t GetCaretBlockIndex() const noexcept { return caret_.GetBlockIndex(); }
    // From the (left, top) to the (left, bottom) corner of the caret symbol's box on the page.
    Math::Segment GetCaretSegment() const;
    CPhrase* GetAnchorRun() const;
    bool IsCollapsedAtBlockEnd() const;
    // The selected flag of the symbol of the page whose box holds the point; false without one.
    bool IsSelectedAt(int32_t pageIndex, const Math::Point& point) const;
    // The page boxes of the selected symbols of the page and their union; nothing (bounds
    // untouched) for a page outside the selection.
    void GetSelectionRectangles(int32_t pageIndex, Math::Rectangle& bounds,
                                std::vector<Math::Tetragon>& rectangles) const;
    // The blocks of the page that the selection touches, in order.
    std::vector<int32_t> GetSelectedBlocks(int32_t pageIndex) const;
    // Whether the caret's block, or a block the selection touches, holds text read from a form
    // (TextBlock::IsReadOnly): the editing commands then leave the text as it is.
    bool TouchesReadOnlyText() const;
    static bool TouchesReadOnlyText(TextLocation from, TextLocation to);
    // What the selection has in common, or the typing attributes without one.
    FontAttributes GetFontAttributes() const;
    // The formatting of a run: its font's family and style, effective size and fill colour.
    static FontAttributes AttributesOf(const CPhrase& run);

    // Typing and deleting at the caret (defined with the edit actions, text_editing). The
    // commands record one undoable entry each and do nothing while a search runs; the steps
    // return their edit already applied and record nothing. A character the font of its word
    // part cannot encode goes into a part of its own in the installed face of that font (the
    // system's file of a subset's font has the glyphs the subset left out); when no installed
    // face of the font has it, AbsentProperSystemFontException 87 is thrown and the text, the
    // caret, the selection and the history are left as they were.
    void TypeCharacter(char16_t character);
    void TypeText(const std::u16string& text);
    std::unique_ptr<RollableAction> InsertText(const std::u16string& text,
                                               const FontAttributes& attributes);
    std::unique_ptr<MultipleAction> InsertSymbol(char16_t character,
                                                 const FontAttributes& attributes);
    std::unique_ptr<MultipleAction> SplitAtCaret(bool paragraph);
    std::unique_ptr<MultipleAction> SplitWordPart(TextLocation& location);

    void BackspaceKey();
    void DeleteKey();
    void DeleteCharacter(bool backward);
    void DeleteSelectionCommand();
    std::unique_ptr<MultipleAction> DeleteSelection();
    std::unique_ptr<MultipleAction> DeleteForward();
    std::unique_ptr<MultipleAction> DeleteSymbolAtCaret();
    std::unique_ptr<MultipleAction> JoinWithNext();
    std::unique_ptr<MultipleAction> UpdateSelectedPages();

    // Formatting (text_editing). The commands record one undoable entry each; the range forms
    // take pairs of locations in either order and leave the anchor and the caret at the ends of
    // the last range, cut at symbol boundaries. The steps return their edit already applied and
    // record nothing. A step that fails (a font that cannot encode a character: 87) takes back
    // what it applied, and its command records nothing.
    using Range = std::pair<TextLocation, TextLocation>;
    void SetFontAttributes(const FontAttributes& attributes);
    void SetFontAttributesOfRanges(const FontAttributes& attributes, PageRepository* repository,
                                   const std::vector<Range>& ranges);
    std::unique_ptr<MultipleAction> ApplyFontAttributes(const FontAttributes& attributes,
                                                        PageRepository* repository,
                                                        const TextLocation& from,
                                                        const TextLocation& to);
    void ChangeFontSize(bool increase);
    void ChangeFontSizeOfRanges(PageRepository* repository, const std::vector<Range>& ranges,
                                bool increase);
    std::unique_ptr<MultipleAction> ChangeFontSizeInRange(PageRepository* repository, bool increase,
                                                          const TextLocation& from,
                                                          const TextLocation& to);
    FontAttributes GetFontAttributesOfRanges(const std::vector<Range>& ranges) const;

    // Text blocks (text_editing): a new block, a selection split out into a block of its own,
    // the blocks of a selection merged, ranges cut into blocks and blocks removed. Commands
    // record one entry; steps return their edit applied and record nothing. A new block starts
    // at the page point, turned as the page is; null while a search runs.
    std::unique_ptr<RollableAction> CreateTextBlock(PageRepository* repository, int32_t pageIndex,
                                                    const Math::Point& point,
                                                    const FontAttributes& attributes);
    void CreateTextBlockCommand(PageRepository* repository, int32_t pageIndex,
                                const Math::Point& point);
    void SplitTextBlockCommand();
    bool CanSplitTextBlock() const;
    void MergeTextBlocksCommand();
    bool CanMergeTextBlocks() const;
    bool IsSelectionOnOnePage() const;
    std::unique_ptr<FIFOMultipleAction> SplitTextBlock(TextLocation& location,
                                                       const Math::Point& origin, float width);
    std::unique_ptr<FIFOMultipleAction> SplitTextBlockAt(TextLocation& location);
    std::unique_ptr<MultipleAction> SplitBlockAroundSelection(TextLocation& start,
                                                              TextLocation& end);
    std::unique_ptr<MultipleAction> SplitBlocksAroundRange(TextLocation& start, TextLocation& end);
    std::unique_ptr<MultipleAction> RemoveTextBlocks(const TextLocation& from,
                                                     const TextLocation& to);

    // Copying (text_editing): the plain text of ranges has CR LF at every paragraph end and a
    // space for a glyph of code 0; the RTF comes from the RTF builders. Nothing changes.
    std::u16string GetSelectedText() const;
    void GetRangesText(const std::vector<Range>& ranges, std::u16string& text,
                       std::string& rtf) const;
    void GetRangesLayoutText(const std::vector<Range>& ranges, std::u16string& text,
                             std::string& rtf) const;
    // The plain text of [from, to), the locations in order.
    static std::u16string PlainText(TextLocation from, const TextLocation& to);

    // The document-wide search on the caret's thread, reporting to the listener (not owned). False,
    // and nothing changed, while a search runs.
    bool StartSearch(const std::u16string& text, bool matchCase, SearchTextProgress* progress);
    // Asks a running search to stop and waits for its end; always false.
    bool StopSearch();
    // Marks every stored result stale, drops them and puts the find locations at the caret.
    void ClearSearchResults();
    // Counts the ClearSearchResults calls: a listener that does not keep the results takes it
    // at the start of its search, and its hits are current while it stays the same.
    uint64_t GetSearchResultsGeneration() const noexcept { return searchGeneration_; }
    // The three texts of the result (each escaped, as the search gives them) made afresh from
    // its start and end: the context the search gives the hit, for a listener that keeps only
    // the places. Raises std::out_of_range when the places no longer fit the text.
    static void FillSearchTexts(SearchResult& result);
    // Only while no search runs.
    const std::vector<std::shared_ptr<SearchResult>>& GetSearchResults() const noexcept {
        return searchResults_;
    }
    // Selects the result's text (not an edit).
    void SelectSearchResult(const std::shared_ptr<SearchResult>& result);
    // The next (previous) match, compared case-insensitively, selected; false when nothing (more)
    // is found in the cycle round the text that started with the first find of this text.
    bool QuickFind(const std::u16string& text, bool backward);
    bool QuickFindNext(const std::u16string& text);
    bool QuickFindPrevious(const std::u16string& text);
    // Whether the text stands at the location letter for letter, in the same case.
    static bool ReadsExactly(const TextLocation& at, const std::u16string& text);
    // The first match that starts in [from, to), or `to`.
    TextLocation FindForward(const TextLocation& from, const TextLocation& to,
                             const std::u16string& text) const;
    // The last match that starts in [low, high), when there is one.
    std::optional<TextLocation> FindLastIn(const TextLocation& low, const TextLocation& high,
                                           const std::u16string& text) const;

protected:
    // The text search; nothing to do until a search is asked for.
    uint32_t Run() override;

private:
    // InsertSymbol in `font` when it is set (a part of its own unless the part at the caret has
    // that font), else in the font the attributes give; `refused` receives the font that could
    // not encode the character before the throw.
    std::unique_ptr<MultipleAction> InsertSymbolInFont(char16_t character,
                                                       const FontAttributes& attributes,
                                                       const std::shared_ptr<FontResource>& font,
                                                       std::shared_ptr<FontResource>& refused);
    // Sets the flag of the symbols in [from, to).
    static void Mark(TextLocation from, const TextLocation& to, bool selected);
    void Attach(PageRepository* repository);
    const TextLocation& ActiveAnchor() const;
    const TextLocation& ActiveCaret() const;
    // The part that follows the selection's end inside its word, and the spacing (a kern) the
    // part before it has; none when the selection ends at a word's end or has no part before.
    struct Kern {
        const CPhrase* following = nullptr;
        float spacing = 0.0f;
    };
    Kern KernAfterSelection() const;
    // Runs the frame of an insertion (selection off, the selection deleted, the edit, caret
    // position, selection on, relayout) and answers it unrecorded; on a throw undoes what it
    // applied and restores the caret.
    std::unique_ptr<RollableAction> InsertFrame(
        const std::function<std::unique_ptr<MultipleAction>()>& edit);
    // Selection off, the removal, caret position, selection on; on a throw the caret and the
    // selection as they were.
    std::unique_ptr<MultipleAction> DeleteFrame(
        const CaretState& before, const std::function<std::unique_ptr<MultipleAction>()>& remove);
    // The frame of a selection command: selection off, the step, the caret position (the
    // state `after` gives, else the caret's own), selection on, in one compound at the caret's
    // page, the step before or after the caret position. On a throw what was applied is taken
    // back, the caret restored, and the error passes on.
    std::unique_ptr<MultipleAction> SelectionFrame(
        const std::function<std::unique_ptr<RollableAction>()>& step, bool stepFirst,
        const std::function<CaretState()>& after = {});
    // The edit of every word part and space in [from, to) cut at symbol boundaries, one action
    // each from `make` (null: none), one relayout per block; see ApplyFontAttributes.
    std::unique_ptr<MultipleAction> FormatRange(
        const TextLocation& from, const TextLocation& to,
        const std::function<std::unique_ptr<RollableAction>(const TextLocation&)>& make);
    // SplitTextBlock, with the indents of the paragraph split off at the location.
    std::unique_ptr<FIFOMultipleAction> SplitTextBlockWith(TextLocation& location,
                                                           const Math::Point& origin, float width,
                                                           const ParagraphIndents& indents);
    // The text attributes at a location for SetAnchor.
    FontAttributes AttributesAt(const TextLocation& location) const;

    Document& document_;
    PageRepository* repository_ = nullptr;
    TextLocation anchor_;
    TextLocation caret_;
    TextLocation findCursor_;
    TextLocation findOrigin_;
    std::u16string lastFindText_;
    ReverseTextLocation reverseAnchor_;
    ReverseTextLocation reverseCaret_;
    ReverseTextLocation reverseFindCursor_;
    ReverseTextLocation reverseFindOrigin_;
    int32_t findStartPage_ = 0;
    bool findBackward_ = false;
    bool extendSelection_ = false;
    bool searchMatchCase_ = false;
    // Set by StartSearch, cleared by the search thread when its run ends.
    std::atomic<SearchTextProgress*> searchProgress_{nullptr};
    // Whether the backward quick find has wrapped round the text in its cycle.
    bool backwardWrapped_ = false;
    std::vector<std::shared_ptr<SearchResult>> searchResults_;
    uint64_t searchGeneration_ = 0;
    std::u16string searchText_;
    FontAttributes typingAttributes_;
};

}  // namespace Core
