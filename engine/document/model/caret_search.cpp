// The caret's text search: the document-wide scan on the caret's own thread, and the quick
// find that selects the next or previous match, round the text.
#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/execution_log.h"
#include "engine/base/runtime/object_pool.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/page_search_text.h"
#include "engine/document/model/search_result.h"
#include "engine/document/model/text_walker.h"
#include "engine/text/blocks/text_char.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"
#include "engine/text/rtf/rtf_builder.h"

namespace Core {

namespace {

// Process-wide, as the find box of every view shares them: a find cycle is in progress.
bool forwardCycle = false;
bool backwardCycle = false;

// The symbols from the location whose text is `text` (a ligature stands for several of its
// units); 0 when the text does not stand there. The text may start inside the first symbol
// when that reads as several letters ("file" in "gffile" set with an ffi ligature): the match
// then takes the whole symbol.
int32_t MatchesAt(TextLocation at, const std::u16string& text, bool matchCase) {
    if (at.IsEnd() || text.empty())
        return 0;
    const size_t units = at.GetSymbol().TextLength();
    for (size_t from = 0; from < std::max<size_t>(units, 1); ++from) {
        TextLocation next = at;
        int32_t symbols = 0;
        size_t matched = 0;
        for (; matched < text.size(); ++symbols) {
            if (next.IsEnd())
                break;
            const TextChar& symbol = next.GetSymbol();
            if (matched > 0 && symbol.ReadsAsNothing()) {
                next.NextSymbol();
                continue;
            }
            const size_t length = symbol.MatchLength(std::u16string_view(text).substr(matched),
                                                     matchCase, symbols == 0 ? from : 0);
            if (length == 0)
                break;
            matched += length;
            next.NextSymbol();
        }
        if (matched == text.size())
            return symbols;
    }
    return 0;
}

// The texts of the pages with text in order, as the scan reads them: the page being searched
// first, then those read ahead for a match that runs on past its end. A page's blocks are built
// only when the scan reaches it (or a match runs on into it), as a location stepping through the
// text would build them. A page that cannot be read is told to the listener and passed over;
// no match runs on across it.
class PageTexts {
public:
    // From page `first` on; without a listener an unreadable page is passed over unheard, as a
    // location stepping through the text passes over it. With `releasing`, a page that the scan
    // itself loaded gives its content up again once it is passed: a find or a search that runs
    // through a long document keeps no more pages than the document kept before it.
    PageTexts(PageRepository& pages, const SearchFolding& folding, SearchTextProgress* progress,
              int32_t first = 0, bool releasing = false)
        : pages_(pages),
          folding_(folding),
          progress_(progress),
          next_(first - 1),
          releasing_(releasing) {
        // What was loaded before the scan stays; what the scan, or a hit's text around it,
        // loaded goes again.
        if (releasing_) {
            for (int64_t index = 0; index < static_cast<int64_t>(pages_.GetCount()); ++index) {
                const Page* made = pages_.FindMade(index);
                loadedBefore_.push_back(made != nullptr && made->IsLoaded());
            }
        }
    }
    PageTexts(const PageTexts&) = delete;
    PageTexts& operator=(const PageTexts&) = delete;

    // The text `ahead` pages with text after the current one; null past the last.
    const PageSearchText* At(size_t ahead) {
        while (texts_.size() <= ahead) {
            if (++next_ >= static_cast<int64_t>(pages_.GetCount()))
                return nullptr;
            Page* page = nullptr;
            bool loadedHere = false;
            try {
                loadedHere = releasing_ && !WasLoadedBefore(next_);
                page = pages_.GetTextPage(next_);
                if (page != nullptr && !page->AreTextBlocksBuilt())
                    page->BuildTextBlocks();
            } catch (const CCore_Exception& failure) {
                if (progress_ != nullptr)
                    progress_->OnPageUnreadable(static_cast<int32_t>(next_), failure);
                gap_ = true;
                continue;
            }
            if (page == nullptr || page->GetTextBlockCount() == 0) {
                if (loadedHere)
                    Release(next_);
                continue;
            }
            texts_.push_back(
                {PageSearchText(*page, static_cast<int32_t>(next_), folding_), gap_, loadedHere});
            gap_ = false;
        }
        return &texts_[ahead].text;
    }
    // Whether a page that could not be read lies before the text `ahead` pages on, which At
    // gave.
    bool FollowsGap(size_t ahead) const { return texts_[ahead].afterGap; }
    // The current page is searched: the next one becomes current.
    void Pass() {
        if (texts_.empty())
            return;
        const bool loadedHere = texts_.front().loadedHere;
        const int32_t passed = texts_.front().text.GetPageIndex();
        texts_.pop_front();
        if (loadedHere)
            Release(passed);
        // The text before a hit at the top of a page reads back to the page with text before
        // it, and may have loaded it again with the pages without text between them.
        if (releasing_) {
            for (int64_t index = std::max<int64_t>(previousText_, 0); index < passed; ++index) {
                if (!WasLoadedBefore(index))
                    Release(index);
            }
        }
        previousText_ = passed;
    }

private:
    struct Text {
        PageSearchText text;
        bool afterGap;
        // The scan loaded the page and gives it up once passed.
        bool loadedHere;
    };
    // Unloads the page at the index, found afresh (the listener may have let the page object go
    // meanwhile). A page changed since it was loaded keeps its content: reading it again from
    // the file would lose the change. One that came on the screen meanwhile is the window's now.
    void Release(int64_t index) {
        Page* page = pages_.FindMade(index);
        if (page == nullptr || !page->IsLoaded() || page->IsModified() || page->IsVisible())
            return;
        page->Unload(false);
    }
    bool WasLoadedBefore(int64_t index) const {
        return index >= 0 && static_cast<size_t>(index) < loadedBefore_.size() &&
               loadedBefore_[static_cast<size_t>(index)];
    }
    PageRepository& pages_;
    const SearchFolding& folding_;
    SearchTextProgress* progress_;
    int64_t next_;
    bool gap_ = false;
    bool releasing_;
    std::vector<bool> loadedBefore_;
    // The page with text passed last, -1 before the first.
    int64_t previousText_ = -1;
    std::deque<Text> texts_;
};

// Every match of the folded text that starts on the current page of `texts`, in order, each
// as its first unit and the number of symbols it takes: `found`(unit, symbols) until it answers
// false or `stop` holds. A match may run on into the pages after it.
template <typename Stop, typename Found>
void ForEachMatch(PageTexts& texts, const std::u32string& text, const Stop& stop,
                  const Found& found) {
    const PageSearchText* page = texts.At(0);
    const size_t length = text.size();
    if (page == nullptr || length == 0)
        return;
    const std::u32string& units = page->GetUnits();
    // A match starts at a symbol's first unit, or inside a symbol that reads as several
    // letters (a ligature), once for each symbol.
    std::optional<uint32_t> reported;
    const auto starts = [&](size_t at) {
        if (!page->StartsSymbol(at) && reported == page->SymbolOf(at))
            return false;
        reported = page->SymbolOf(at);
        return true;
    };
    for (size_t at = units.find(text); at != std::u32string::npos && !stop();
         at = units.find(text, at + 1)) {
        if (starts(at) && !found(at, static_cast<int32_t>(page->SymbolOf(at + length - 1) -
                                                          page->SymbolOf(at) + 1))) {
            return;
        }
    }
    // Matches that begin in the page's last units and run on into the next pages.
    const size_t count = units.size();
    for (size_t at = count >= length ? count - length + 1 : 0; at < count && !stop(); ++at) {
        if (units.compare(at, count - at, text, 0, count - at) != 0 || !starts(at))
            continue;
        size_t matched = count - at;
        auto symbols = static_cast<int32_t>(page->GetSymbolCount() - page->SymbolOf(at));
        for (size_t ahead = 1; matched < length; ++ahead) {
            const PageSearchText* next = texts.At(ahead);
            if (next == nullptr || texts.FollowsGap(ahead))
                break;
            const std::u32string& more = next->GetUnits();
            const size_t taken = std::min(more.size(), length - matched);
            if (more.compare(0, taken, text, matched, taken) != 0)
                break;
            matched += taken;
            symbols += static_cast<int32_t>(matched == length ? next->SymbolOf(taken - 1) + 1
                                                              : next->GetSymbolCount());
        }
        if (matched == length && !found(at, symbols))
            return;
    }
}

// The end of the match that starts at the location: as many symbols as it takes, which is
// fewer than the text's units where a ligature stands for several.
TextLocation MatchEnd(const TextLocation& start, const std::u16string& text, int32_t length) {
    const int32_t symbols = MatchesAt(start, text, false);
    return start.Advanced(symbols > 0 ? symbols : length);
}

// What the walker's symbol reads as, escaped for the search pane's labels, after the text.
void AppendEscaped(const TextWalker& walker, std::u16string& text) {
    const size_t from = text.size();
    walker.GetSymbol().AppendText(text);
    if (std::any_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                    RTFBuilder::IsSpecialChar)) {
        const std::u16string plain = text.substr(from);
        text.resize(from);
        RTFBuilder::EscapeSpecialChars(plain, text);
    }
}

// The characters of [from, to), escaped.
std::u16string Escaped(const TextLocation& from, const TextLocation& to) {
    std::u16string text;
    for (TextWalker walker(from); !walker.IsEnd() && !walker.IsAt(to); walker.NextSymbol())
        AppendEscaped(walker, text);
    return text;
}

// The texts around [start, end): from the start of the word before (of the word at the start,
// when it starts inside one) to the start of the second word after. `begin` is where the text
// begins (TextLocation::Begin).
void FillTexts(const TextLocation& begin, SearchResult& result) {
    TextLocation before = result.start;
    if (before.NotEqual(begin)) {
        if (before.IsWordStart())
            before.PreviousWord();
        else
            before = before.WordStart();
    }
    TextLocation after = result.end;
    if (!after.IsEnd()) {
        TextWalker walker(after);
        walker.NextWordStart();
        if (!walker.IsEnd()) {
            walker.NextSymbol();
            if (!walker.IsEnd())
                walker.NextWordStart();
        }
        after = walker.GetLocation();
    }
    result.textBefore = Escaped(before, result.start);
    result.matchText = Escaped(result.start, result.end);
    result.textAfter = Escaped(result.end, after);
}

std::shared_ptr<SearchResult> MakeResult(const TextLocation& begin, const TextLocation& start,
                                         size_t length) {
    auto result = std::make_shared<SearchResult>();
    result->start = start;
    {
        // The match's symbols, up to the end of the text.
        TextWalker walker(start);
        for (size_t i = 0; i < length && !walker.IsEnd(); ++i)
            walker.NextSymbol();
        result->end = walker.GetLocation();
    }
    FillTexts(begin, *result);
    return result;
}

}  // namespace

bool CCaret::StartSearch(const std::u16string& text, bool matchCase, SearchTextProgress* progress) {
    // A second search must not take over the listener and text of the one that runs.
    if (progress == nullptr || IsSearching() || IsRunning())
        return false;
    searchText_ = text;
    searchMatchCase_ = matchCase;
    searchProgress_.store(progress);
    if (!Start()) {
        searchProgress_.store(nullptr);
        return false;
    }
    return true;
}

bool CCaret::StopSearch() {
    Wait();
    return false;
}

uint32_t CCaret::Run() {
    SearchTextProgress* progress = searchProgress_.load();
    if (progress == nullptr)
        return 0;
    int32_t lastPage = 0;
    try {
        progress->OnStart();
        PageRepository* pages = &document_.GetPageRepository();
        const SearchFolding folding(searchMatchCase_);
        const std::u32string text = folding.Fold(searchText_);
        const size_t length = text.size();
        const bool keep = progress->KeepsResults();
        // The hits keep their places and texts, not the pages: a page the search loaded goes
        // once searched, and a hit selected later loads its page again. What was loaded is
        // taken before the start of the text is found, which loads the first page with text.
        PageTexts texts(*pages, folding, progress, 0, true);
        const TextLocation begin = TextLocation::Begin(pages);
        const auto report = [&](const PageSearchText& page, size_t unit, int32_t symbols) {
            const TextLocation start(pages, page.GetPosition(page.SymbolOf(unit)));
            std::shared_ptr<SearchResult> result =
                MakeResult(begin, start, static_cast<size_t>(symbols));
            if (keep)
                searchResults_.push_back(result);
            progress->OnFound(result);
        };
        for (const PageSearchText* page = texts.At(0); page != nullptr && !IsStopRequested();
             texts.Pass(), page = texts.At(0)) {
            if (page->GetPageIndex() != lastPage) {
                lastPage = page->GetPageIndex();
                progress->OnPage(lastPage);
            }
            if (length == 0)
                continue;
            ForEachMatch(
                texts, text, [this] { return IsStopRequested(); },
                [&](size_t unit, int32_t symbols) {
                    report(*page, unit, symbols);
                    return true;
                });
            if (!IsStopRequested())
                progress->OnPageSearched(page->GetPageIndex());
        }
    } catch (const std::exception& error) {
        // Escaping, it would end the process; the listener hears of it and still of the end.
        (void)WriteExecutionLog(std::string("Text search failed: ") + error.what());
        try {
            progress->OnFailed(lastPage, error);
        } catch (...) {
            (void)WriteExecutionLog("Text search: the listener failed on the failure");
        }
    } catch (...) {
        (void)WriteExecutionLog("Text search failed");
    }
    // The glyphs of page after page took and gave back the parser's chunks; the ones kept for
    // reuse would stay resident once the pages are let go.
    ObjectPool::ReleaseSpareChunks();
    try {
        progress->OnFinish();
    } catch (...) {
        (void)WriteExecutionLog("Text search: the listener failed at the end");
    }
    // The editing commands run again from here on.
    searchProgress_.store(nullptr);
    return 0;
}

void CCaret::FillSearchTexts(SearchResult& result) {
    FillTexts(TextLocation::Begin(result.start.GetRepository()), result);
}

void CCaret::ClearSearchResults() {
    // The results and the text may change next: no scan may read them any longer.
    StopSearch();
    ++searchGeneration_;
    for (const std::shared_ptr<SearchResult>& result : searchResults_)
        result->current = false;
    searchResults_.clear();
    findCursor_ = findOrigin_ = caret_;
}

void CCaret::SelectSearchResult(const std::shared_ptr<SearchResult>& result) {
    if (result == nullptr)
        return;
    MarkSelection(false);
    Attach(&document_.GetPageRepository());
    SetAnchor(result->start);
    caret_ = findCursor_ = findOrigin_ = result->end;
    MarkSelection(true);
}

// Page by page through the page's text, as the document-wide search reads it: stepping a
// location symbol by symbol and comparing at each costs more than building the pages' texts.
TextLocation CCaret::FindForward(const TextLocation& from, const TextLocation& to,
                                 const std::u16string& text) const {
    if (repository_ == nullptr || text.empty() || from.IsEnd() || !from.Less(to))
        return to;
    const SearchFolding folding(false);
    const std::u32string folded = folding.Fold(text);
    const TextPosition low = from.GetPosition();
    PageTexts texts(*repository_, folding, nullptr, low.page, true);
    for (const PageSearchText* page = texts.At(0); page != nullptr;
         texts.Pass(), page = texts.At(0)) {
        if (!to.IsEnd() && page->GetPageIndex() > to.GetPageIndex())
            break;
        const uint32_t first = page->GetPageIndex() == low.page ? page->FirstSymbolFrom(low) : 0;
        std::optional<TextLocation> hit;
        ForEachMatch(
            texts, folded, [] { return false; },
            [&](size_t unit, int32_t) {
                const uint32_t symbol = page->SymbolOf(unit);
                if (symbol < first)
                    return true;
                hit = TextLocation(repository_, page->GetPosition(symbol));
                return false;
            });
        if (hit)
            return hit->Less(to) ? *hit : to;
    }
    return to;
}

std::optional<TextLocation> CCaret::FindLastIn(const TextLocation& low, const TextLocation& high,
                                               const std::u16string& text) const {
    if (repository_ == nullptr || text.empty() || !low.Less(high))
        return std::nullopt;
    const SearchFolding folding(false);
    const std::u32string folded = folding.Fold(text);
    for (int32_t index = high.GetPageIndex(); index >= low.GetPageIndex() && index >= 0; --index) {
        PageTexts texts(*repository_, folding, nullptr, index, true);
        const PageSearchText* page = texts.At(0);
        if (page == nullptr)
            continue;
        // Passed, a page the scan loaded gives its content up again.
        if (page->GetPageIndex() != index) {
            texts.Pass();
            continue;
        }
        std::optional<TextLocation> hit;
        ForEachMatch(
            texts, folded, [] { return false; },
            [&](size_t unit, int32_t) {
                const TextLocation at(repository_, page->GetPosition(page->SymbolOf(unit)));
                if (!at.Less(high))
                    return false;
                if (!at.Less(low))
                    hit = at;
                return true;
            });
        if (hit)
            return hit;
        texts.Pass();
    }
    return std::nullopt;
}

bool CCaret::QuickFind(const std::u16string& text, bool backward) {
    return backward ? QuickFindPrevious(text) : QuickFindNext(text);
}

bool CCaret::ReadsExactly(const TextLocation& at, const std::u16string& text) {
    return at.IsValid() && MatchesAt(at, text, true) > 0;
}

bool CCaret::QuickFindNext(const std::u16string& text) {
    bool detached = false;
    if (repository_ == nullptr) {
        Attach(&document_.GetPageRepository());
        detached = true;
    }
    const TextLocation begin = TextLocation::Begin(repository_);
    const TextLocation end = TextLocation::End(repository_);
    const auto length = static_cast<int32_t>(text.size());
    TextLocation r;
    if (forwardCycle && lastFindText_ == text) {
        if (findCursor_.Less(findOrigin_)) {
            r = FindForward(findCursor_, findOrigin_, text);
        } else {
            MarkSelection(false);
            if (findCursor_.Equal(findOrigin_)) {
                caret_ = findOrigin_;
                forwardCycle = false;
                return false;
            }
            findCursor_ = anchor_ = caret_;
            r = FindForward(findCursor_, end, text);
            if (r.Equal(end))
                r = FindForward(begin, findOrigin_, text);
        }
        if (r.Equal(findOrigin_)) {
            findCursor_ = caret_ = findOrigin_;
            forwardCycle = false;
            return false;
        }
        MarkSelection(false);
        SetAnchor(r);
        caret_ = MatchEnd(r, text, length);
    } else {
        forwardCycle = true;
        if (!lastFindText_.empty())
            MarkSelection(false);
        if (begin.Equal(end) || text.empty()) {
            forwardCycle = false;
            return false;
        }
        if (detached || caret_.IsEnd() || !caret_.IsValid())
            caret_ = TextLocation::PageStart(repository_, findStartPage_);
        findCursor_ = anchor_ = findOrigin_ = caret_;
        r = FindForward(findCursor_, end, text);
        if (r.NotEqual(findOrigin_) && r.Equal(end)) {
            r = FindForward(begin, findCursor_, text);
            if (r.Equal(findOrigin_)) {
                caret_ = findCursor_ = findOrigin_;
                forwardCycle = false;
                return false;
            }
        }
        lastFindText_ = text;
        MarkSelection(false);
        SetAnchor(r);
        caret_ = MatchEnd(r, text, length);
    }
    findCursor_ = r;
    findCursor_.NextSymbol();
    if (findCursor_.IsEnd())
        findCursor_ = begin;
    MarkSelection(true);
    return true;
}

// The mirror of QuickFindNext: matches are taken nearest first before the cursor, then,
// wrapped, from the end of the text back to the origin. The match is selected with the caret at
// its first symbol and the anchor after it.
bool CCaret::QuickFindPrevious(const std::u16string& text) {
    bool detached = false;
    if (repository_ == nullptr) {
        Attach(&document_.GetPageRepository());
        detached = true;
    }
    const TextLocation begin = TextLocation::Begin(repository_);
    const TextLocation end = TextLocation::End(repository_);
    const auto length = static_cast<int32_t>(text.size());
    std::optional<TextLocation> r;
    if (backwardCycle && lastFindText_ == text) {
        MarkSelection(false);
        if (!backwardWrapped_) {
            r = FindLastIn(begin, findCursor_, text);
            if (!r) {
                backwardWrapped_ = true;
                r = FindLastIn(findOrigin_, end, text);
            }
        } else {
            r = FindLastIn(findOrigin_, findCursor_, text);
        }
    } else {
        if (!lastFindText_.empty())
            MarkSelection(false);
        if (begin.Equal(end) || text.empty())
            return false;
        backwardCycle = true;
        backwardWrapped_ = false;
        if (detached || caret_.IsEnd() || !caret_.IsValid())
            caret_ = TextLocation::PageStart(repository_, findStartPage_);
        findCursor_ = findOrigin_ = caret_;
        lastFindText_ = text;
        r = FindLastIn(begin, findCursor_, text);
        if (!r) {
            backwardWrapped_ = true;
            r = FindLastIn(findOrigin_, end, text);
        }
    }
    if (!r) {
        anchor_ = caret_ = findCursor_ = findOrigin_;
        backwardCycle = false;
        return false;
    }
    SetAnchor(MatchEnd(*r, text, length));
    caret_ = *r;
    findCursor_ = *r;
    MarkSelection(true);
    return true;
}

}  // namespace Core
