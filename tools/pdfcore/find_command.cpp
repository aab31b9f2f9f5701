// pdfcore find FILE TEXT: the document-wide text search (case-insensitive), one line per hit:
// the page from 1, the page-space box of the matched glyphs (left bottom right top) and the
// context as before[match]after. Exit code 1 when nothing matches, or after the hits found
// before a page whose text could not be read (named on stderr).
//
// pdfcore replace IN OUT PAGE OLD NEW: finds OLD on page PAGE with the quick find, types NEW
// over it and saves OUT. OLD not on that page, or a character of NEW that the font cannot
// show: exit code 1, nothing written.
#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>

#include "Common/strings/string_helpers.h"
#include "base/core_exception.h"
#include "pdf_document/caret.h"
#include "pdf_document/page.h"
#include "pdf_document/page_repository.h"
#include "pdf_document/search_result.h"
#include "rtf/rtf_builder.h"
#include "text_blocks/text_block.h"
#include "text_blocks/text_char.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

// The page box of the glyphs of [start, end).
Math::Rectangle MatchBox(const Core::SearchResult& result) {
    Math::Rectangle box;
    for (Core::TextLocation at = result.start; !at.IsEnd() && at.NotEqual(result.end);
         at.NextSymbol()) {
        const Math::Rectangle glyph = at.GetSymbol().GetGlyphBox();
        box.Unite(at.GetTextBlock().GetCorners(glyph).GetBoundingRectangle());
    }
    return box;
}

// The context with the escapes undone, the match in brackets.
std::string ContextLine(const Core::SearchResult& result) {
    const std::u16string label =
        result.textBefore + u"\x01" + result.matchText + u"\x02" + result.textAfter;
    const Core::RTFBuilder::StringOfThreeParts parts(label, u"\x01", u"\x02");
    return Utf8(parts.before) + "[" + Utf8(parts.marked) + "]" + Utf8(parts.after);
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
        int32_t page = result->start.GetPageField() + 1;
        out_ << "page " << page << " box " << FloatText(std::min(box.left, box.right)) << " "
             << FloatText(std::min(box.bottom, box.top)) << " "
             << FloatText(std::max(box.left, box.right)) << " "
             << FloatText(std::max(box.bottom, box.top)) << " " << ContextLine(*result) << "\n";
        ++hits;
    }
    // Each hit is printed and done with: a frequent word's results need not pile up.
    bool KeepsResults() const override { return false; }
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

    int hits = 0;

private:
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
            passed->Unload(true);
            pages_.Release(index);
        }
    }

    std::ostream& out_;
    Core::PageRepository& pages_;
    // The first page not let go yet.
    int32_t passed_ = 0;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::string failure_;
};

}  // namespace

int RunFind(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2 || arguments[1].empty()) {
        err << "usage: pdfcore find FILE TEXT\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    HitPrinter printer(out, document.GetPageRepository());
    Core::CCaret& caret = document.GetCaret();
    if (!caret.StartSearch(StringHelpers::FromUtf8(arguments[1]), false, &printer)) {
        err << "pdfcore: the search did not start\n";
        return 1;
    }
    const std::string failure = printer.Wait();
    caret.StopSearch();
    if (!failure.empty()) {
        err << failure << "\n";
        return 1;
    }
    return printer.hits > 0 ? 0 : 1;
}

int RunReplace(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 5 || arguments[3].empty()) {
        err << "usage: pdfcore replace IN OUT PAGE OLD NEW\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const std::string& pageText = arguments[2];
    int32_t page = 0;
    const auto parsed = std::from_chars(pageText.data(), pageText.data() + pageText.size(), page);
    if (parsed.ec != std::errc() || parsed.ptr != pageText.data() + pageText.size() || page < 1 ||
        page > document.GetPageCount()) {
        err << "pdfcore: no page " << pageText << " in " << arguments[0] << "\n";
        return 2;
    }
    Core::CCaret& caret = document.GetCaret();
    caret.SetFindStartPage(page - 1);
    const std::u16string old = StringHelpers::FromUtf8(arguments[3]);
    if (!caret.QuickFindNext(old) || caret.GetAnchor().GetPageField() != page - 1) {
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
    return 0;
}

}  // namespace PdfcoreTool
