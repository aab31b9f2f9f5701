// The caret's copy of selected text: plain text and RTF for the clipboard, from the caret's
// selection or the ranges of a multiple selection.
#include <algorithm>
#include <vector>

#include "engine/base/runtime/parallel_work.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/text_char.h"
#include "engine/text/rtf/rtf_builder.h"
#include "engine/text/rtf/text_table_exporter.h"

namespace Core {

namespace {

// Brings a range that was selected backwards into reading order; one with equal ends comes back as
// it is.
std::pair<TextLocation, TextLocation> Ordered(const CCaret::Range& range) {
    if (range.second.Less(range.first))
        return {range.second, range.first};
    return range;
}

// Points into the run's own glyphs, so the result holds only as long as the run and its glyphs
// stay in place.
const PhraseGlyph* GlyphAt(const TextLocation& location) {
    const TextChar& symbol = location.GetSymbol();
    return &symbol.GetPhrase()->GetGlyph(symbol.GetIndex());
}

TextLocation PartStart(const TextLocation& at) {
    TextPosition position = at.GetPosition();
    position.symbol = 0;
    return TextLocation(at.GetRepository(), position);
}

}  // namespace

namespace {

// Ranges over this many pages are read on several threads.
constexpr int32_t kPagesForThreads = 8;
constexpr size_t kMostThreads = 8;

// Takes the symbols from `from` up to but not including `to`. The space that ends a paragraph
// becomes a return and line feed instead of a space: from the "a" of "abcde fg" to the start of
// the next paragraph gives "abcde fg\r\n".
std::u16string WalkText(TextLocation from, const TextLocation& to) {
    std::u16string text;
    for (; from.Less(to) && !from.IsEnd(); from.NextSymbol()) {
        if (from.IsAtParagraphEnd()) {
            text += u"\r\n";
            continue;
        }
        from.GetSymbol().AppendText(text);
    }
    return text;
}

}  // namespace

std::u16string CCaret::PlainText(TextLocation from, const TextLocation& to) {
    PageRepository* repository = from.GetRepository();
    const int32_t first = from.GetPageField();
    // A location behind the last page has the page count as its page field, so it is held to the
    // last real page: with 10 pages, 10 becomes 9.
    const int32_t last = std::min(to.GetPageField(), from.GetPageCount() - 1);
    // Pages 0 to 7 differ by 7 and are walked here; pages 0 to 8 differ by 8 and go on to the
    // threads.
    if (repository == nullptr || last - first < kPagesForThreads)
        return WalkText(from, to);
    // The walk steps from a page's last symbol to the start of the next page with text: the
    // starts of the pages whose blocks are built cut the range into pieces read at once, then
    // joined in order.
    std::vector<TextLocation> starts = {from};
    for (int32_t index = first + 1; index <= last; ++index) {
        const Page* page = repository->Find(index);
        const TextLocation start = TextLocation::PageStart(repository, index);
        // A page that fails these tests is not lost: the piece before it walks on to the next
        // start. Asking for a start before `to` avoids a piece that begins at or behind the end.
        if (page != nullptr && page->AreTextBlocksBuilt() && page->GetTextBlockCount() > 0 &&
            start.Less(to))
            starts.push_back(start);
    }
    // Sized before the threads start, so each one writes its own element and needs no lock.
    std::vector<std::u16string> texts(starts.size());
    ForEachIndexInParallel(starts.size(), kMostThreads, [&](size_t i) {
        // A piece ends where the next one starts, so no symbol is skipped or read twice.
        texts[i] = WalkText(starts[i], i + 1 < starts.size() ? starts[i + 1] : to);
    });
    size_t length = 0;
    for (const std::u16string& text : texts)
        length += text.size();
    std::u16string text;
    text.reserve(length);
    for (const std::u16string& piece : texts)
        text += piece;
    return text;
}

std::u16string CCaret::GetSelectedText() const {
    if (repository_ == nullptr)
        return {};
    const std::pair<TextLocation, TextLocation> range = GetSelectionRange();
    return PlainText(range.first, range.second);
}

// Appends to `text` but replaces `rtf`, and leaves `rtf` as it was when the ranges hold no symbol.
// Ranges are copied in the order given.
void CCaret::GetRangesText(const std::vector<Range>& ranges, std::u16string& text,
                           std::string& rtf) const {
    std::vector<RTFBuilder::PhraseEntry> entries;
    const PhraseGlyph* firstChar = nullptr;
    const PhraseGlyph* lastChar = nullptr;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const auto [start, end] = Ordered(ranges[i]);
        if (i > 0) {
            text += u"\r\n";
            // A new paragraph between two ranges: a break after the last run unless it ends
            // one already (turning that run into the break would drop its text).
            if (!entries.empty() && !entries.back().isBreak)
                entries.push_back({entries.back().phrase, true});
        }
        text += PlainText(start, end);
        bool rangeStart = true;
        for (TextLocation at = start; at.Less(end) && !at.IsEnd(); at.NextSymbol()) {
            CPhrase* run = at.GetPhrase();
            if (firstChar == nullptr)
                firstChar = GlyphAt(at);
            lastChar = GlyphAt(at);
            // Neighbouring symbols of one run share an entry. A new range opens its own entry even
            // in the same run, because the entry before it may be the break put between the
            // ranges.
            if (rangeStart || entries.empty() || entries.back().phrase != run)
                entries.push_back({run, at.IsAtParagraphEnd()});
            rangeStart = false;
        }
    }
    if (entries.empty())
        return;
    RTFBuilder builder(entries.front().phrase, entries.back().phrase, firstChar, lastChar);
    rtf = builder.Build(entries);
}

void CCaret::GetRangesLayoutText(const std::vector<Range>& ranges, std::u16string& text,
                                 std::string& rtf) const {
    std::vector<TablePhraseGroup> groups;
    const PhraseGlyph* firstChar = nullptr;
    const PhraseGlyph* lastChar = nullptr;
    for (const Range& range : ranges) {
        auto [start, end] = Ordered(range);
        // Widens the end to take in the whole part it cuts: an end before the "o" of "no" goes
        // back to "n", then one step past the part. An end at a part's start already excludes that
        // part.
        if (!end.IsPartStart()) {
            end = PartStart(end);
            end.NextPosition();
        }
        if (!start.Less(end))
            continue;
        if (firstChar == nullptr)
            firstChar = GlyphAt(start);
        // The end is exclusive, so the last glyph is the one a symbol before it; this has to
        // follow the widening above.
        lastChar = GlyphAt(end.Retreated(1));
        for (TextLocation at = start; at.Less(end) && !at.IsEnd(); at.NextPosition()) {
            // A start inside a part is drawn back to the part's beginning, as an item stands for a
            // whole part.
            at = PartStart(at);
            const int32_t page = at.GetPageField();
            const int32_t rotation = at.GetPage().GetRotate();
            // Compares with the last group alone, so a later range that returns to an earlier page
            // gets a second group for it.
            if (groups.empty() || groups.back().pageIndex != page) {
                groups.emplace_back();
                groups.back().Reset(page, rotation);
            }
            groups.back().items.emplace_back(at.GetPhrase(), rotation);
        }
    }
    if (groups.empty())
        return;
    TextTableExporter(groups, firstChar, lastChar).Export(text, rtf);
}

}  // namespace Core
