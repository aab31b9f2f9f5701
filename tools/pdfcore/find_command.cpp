// pdfcore find FILE TEXT [--match-case]: the document-wide text search (case-insensitive unless
// --match-case), one line per hit: the page from 1, the page-space box of the matched glyphs
// (left bottom right top) and the context as before[match]after. Exit code 1 when nothing
// matches, or when a page could not be read (each named on stderr; the other pages are
// searched).
//
// pdfcore replace IN OUT PAGE OLD NEW [--match-case]: finds OLD on page PAGE with the quick find
// (in any case, or with --match-case only in OLD's own), types NEW over it and saves OUT. OLD
// not on that page, or a character of NEW that the font cannot show: exit code 1, nothing
// written.
#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/search_result.h"
#include "engine/document/model/text_walker.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"
#include "engine/text/rtf/rtf_builder.h"
#include "platform/utf8/utf8.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

// The page box of the glyphs of [start, end).
Math::Rectangle MatchBox(const Core::SearchResult& result) {
    Math::Rectangle box;
    for (Core::TextWalker at(result.start); !at.IsEnd() && !at.IsAt(result.end); at.NextSymbol()) {
        const Math::Rectangle glyph = at.GetSymbol().GetGlyphBox();
        box.Unite(at.GetTextBlock().GetCorners(glyph).GetBoundingRectangle());
    }
    return box;
}

class HitPrinter final : public Core::SearchTextProgress {
public:
    HitPrinter(std::ostream& out, Core::PageRepository& pages) : out_(out), pages_(pages) {}

    void OnStart() override {}
    // Each hit is printed as it is found, so a page goes, whole (page object too) as far as it
    // is unchanged, as soon as its hits are out: the context of a hit in the next page's first
    // word may read it again, and then it goes with that page.
    void OnPage(int32_t page) override { LetGoBefore(page); }
    void OnPageSearched(int32_t page) override { LetGoBefore(page + 1); }
    void OnFound(const std::shared_ptr<Core::SearchResult>& result) override {
        const Math::Rectangle box = MatchBox(*result);
        // The line is made whole and written at once: the stream's insertions cost more than
        // the rest of a line together.
        line_.assign("page ");
        char digits[16];
        line_.append(
            digits,
            std::to_chars(digits, digits + sizeof digits, result->start.GetPageField() + 1).ptr);
        line_.append(" box ");
        for (const float value : {std::min(box.left, box.right), std::min(box.bottom, box.top),
                                  std::max(box.left, box.right), std::max(box.bottom, box.top)}) {
            AppendFloatText(line_, value);
            line_.push_back(' ');
        }
        AppendContext(*result);
        line_.push_back('\n');
        out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
        ++hits;
    }
    // Each hit is printed and done with: a frequent word's results need not pile up.
    bool KeepsResults() const override { return false; }
    void OnPageUnreadable(int32_t page, const std::exception& failure) override {
        std::lock_guard lock(mutex_);
        unreadable_.emplace_back(page, FailureText(failure));
    }
    void OnFailed(int32_t page, const std::exception& failure) override {
        failure_ = "pdfcore: the search stopped after page " + std::to_string(page + 1) + ": " +
                   FailureText(failure);
    }
    void OnFinish() override {
        std::lock_guard lock(mutex_);
        finished_ = true;
        done_.notify_all();
    }
    // Until the scan has ended; what stopped it early, or empty.
    std::string Wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return finished_; });
        return failure_;
    }
    // After Wait: the pages (from 0) that could not be read, with their failures.
    const std::vector<std::pair<int32_t, std::string>>& GetUnreadable() const {
        return unreadable_;
    }

    int hits = 0;

private:
    // The context with the escapes undone, the match in brackets, after the line.
    void AppendContext(const Core::SearchResult& result) {
        // A marker in the text would take the label's own marker's place: the label then splits
        // where the search pane's does.
        if (result.textBefore.find(u'\x01') != std::u16string::npos ||
            result.matchText.find(u'\x02') != std::u16string::npos) {
            const std::u16string label =
                result.textBefore + u"\x01" + result.matchText + u"\x02" + result.textAfter;
            const Core::RTFBuilder::StringOfThreeParts parts(label, u"\x01", u"\x02");
            line_ += Utf8(parts.before) + "[" + Utf8(parts.marked) + "]" + Utf8(parts.after);
            return;
        }
        const auto append = [this](const std::u16string& escaped) {
            text_.clear();
            Core::RTFBuilder::UnescapeSpecialChars(escaped, text_);
            Platform::Utf8::Encode(text_, line_);
        };
        append(result.textBefore);
        line_.push_back('[');
        append(result.matchText);
        line_.push_back(']');
        append(result.textAfter);
    }

    // Every page before the one given, and any page made again since it was let go.
    void LetGoBefore(int32_t page) {
        for (; passed_ < page; ++passed_) {
            LetGo(passed_);
            ReturnFreedMemoryAfterPage(passed_ + 1);
        }
        for (int32_t index = std::max(page - 2, 0); index < page; ++index)
            LetGo(index);
    }
    void LetGo(int32_t index) {
        if (Core::Page* passed = pages_.FindMade(index)) {
            NoteLostContent(*passed, index);
            passed->Unload(true);
            pages_.Release(index);
        }
    }

public:
    // A page searched with part of its content lost, once.
    void NoteLostContent(const Core::Page& page, int32_t index) {
        if (page.IsLoaded() && !page.IsContentComplete() &&
            std::find(lost_.begin(), lost_.end(), index) == lost_.end())
            lost_.push_back(index);
    }
    // After Wait: the pages (from 0) searched without all of their content.
    std::vector<int32_t> GetLost() {
        for (int32_t index = 0; index < static_cast<int32_t>(pages_.GetCount()); ++index) {
            if (const Core::Page* page = pages_.FindMade(index))
                NoteLostContent(*page, index);
        }
        std::sort(lost_.begin(), lost_.end());
        return lost_;
    }

private:
    std::vector<int32_t> lost_;

    std::ostream& out_;
    Core::PageRepository& pages_;
    // Room for the line of a hit and a part of its context, kept from hit to hit.
    std::string line_;
    std::u16string text_;
    // The first page not let go yet.
    int32_t passed_ = 0;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::string failure_;
    std::vector<std::pair<int32_t, std::string>> unreadable_;
};

}  // namespace

int RunFind(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments = given;
    const bool matchCase = TakeFlag(arguments, "--match-case");
    if (arguments.size() != 2 || arguments[1].empty()) {
        err << "usage: pdfcore find FILE TEXT [--match-case]\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    HitPrinter printer(out, document.GetPageRepository());
    Core::CCaret& caret = document.GetCaret();
    if (!caret.StartSearch(StringHelpers::FromUtf8(arguments[1]), matchCase, &printer)) {
        err << "pdfcore: the search did not start\n";
        return 1;
    }
    const std::string failure = printer.Wait();
    caret.StopSearch();
    for (const auto& [page, reason] : printer.GetUnreadable())
        ReportUnloadablePage(page + 1, reason, err);
    const std::vector<int32_t> lost = printer.GetLost();
    for (const int32_t page : lost)
        ReportLostContent(page + 1, err);
    if (!failure.empty()) {
        err << failure << "\n";
        return 1;
    }
    return printer.hits > 0 && printer.GetUnreadable().empty() && lost.empty() ? 0 : 1;
}

int RunReplace(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments = given;
    const bool matchCase = TakeFlag(arguments, "--match-case");
    if (arguments.size() != 5 || arguments[3].empty()) {
        err << "usage: pdfcore replace IN OUT PAGE OLD NEW [--match-case]\n";
        return 2;
    }
    // Typed text takes the colour of the text it goes into, read through the engine's
    // colour profiles.
    const EngineSession engine;
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const std::string& pageText = arguments[2];
    int32_t page = 0;
    const auto parsed = std::from_chars(pageText.data(), pageText.data() + pageText.size(), page);
    if (parsed.ec != std::errc() || parsed.ptr != pageText.data() + pageText.size() || page < 1 ||
        page > document.GetPageCount()) {
        err << "pdfcore: " << NoPageText(pageText, document.GetPageCount()) << "\n";
        return 2;
    }
    Core::CCaret& caret = document.GetCaret();
    caret.SetFindStartPage(page - 1);
    const std::u16string old = StringHelpers::FromUtf8(arguments[3]);
    // The quick find compares in any case: with --match-case it goes on to the next match
    // until one reads as OLD does, or the cycle round the text ends.
    bool found = caret.QuickFindNext(old);
    while (found && matchCase && !Core::CCaret::ReadsExactly(caret.GetAnchor(), old))
        found = caret.QuickFindNext(old);
    if (!found || caret.GetAnchor().GetPageField() != page - 1) {
        err << "pdfcore: '" << arguments[3] << "' is not on page " << page << "; nothing written\n";
        return 1;
    }
    try {
        caret.TypeText(StringHelpers::FromUtf8(arguments[4]));
    } catch (const Core::AbsentProperSystemFontException& error) {
        err << "pdfcore: the font cannot show a character of '" << arguments[4] << "' (error "
            << error.GetCode() << "); nothing written\n";
        return 1;
    }
    if (!SaveDocument(document, arguments[1], err))
        return 1;
    out << "replaced on page " << page << "\n";
    return SavedStatus(document);
}

}  // namespace PdfcoreTool
