#include "app/document/model/text_pages_builder.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "engine/fonts/font_attributes.h"
#include "engine/fonts/font_family_handle.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"

namespace {

constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kLineFeed = 10;
// Source lines typed at a time: a page holds at most kLinesPerPage lines, so a page's text is
// typed in a few steps, never the whole rest of a long text.
constexpr size_t kLinesPerStep = TextPagesBuilder::kLinesPerPage + 1;

// Every line end as the caret's paragraph break: CR LF, LF and CR alike (the caret itself
// passes over a line feed).
std::u16string AsParagraphs(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == kCarriageReturn) {
            out.push_back(kCarriageReturn);
            if (i + 1 < text.size() && text[i + 1] == kLineFeed)
                ++i;
        } else if (unit == kLineFeed) {
            out.push_back(kCarriageReturn);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

// The length of the first `lines` lines of the text from `from`, their breaks included.
size_t StepLength(const std::u16string& text, size_t from, size_t lines) {
    size_t at = from;
    while (lines > 0 && at < text.size()) {
        const size_t end = text.find(kCarriageReturn, at);
        if (end == std::u16string::npos)
            return text.size() - from;
        at = end + 1;
        --lines;
    }
    return at - from;
}

}  // namespace

// The template's blank page, opened once for all the pages that follow the first.
class TextPagesBuilder::BlankPages final : public Core::Document {
public:
    bool RequestPassword() override {
        const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
        return crypt == nullptr || crypt->CheckUserPassword(u"");
    }
};

TextPagesBuilder::TextPagesBuilder(Core::Document& document, std::filesystem::path templatePath,
                                   std::function<void()> absentFont)
    : document_(document),
      templatePath_(std::move(templatePath)),
      absentFont_(std::move(absentFont)) {}

TextPagesBuilder::~TextPagesBuilder() {
    if (blank_)
        blank_->StopPageWorkers();
}

Core::Page* TextPagesBuilder::PageFor(int32_t index) {
    if (index == 0)
        return document_.GetPageRepository().GetLoadedPage(0);
    if (!blank_ && !templateFailed_) {
        auto blank = std::make_unique<BlankPages>();
        try {
            if (!templatePath_.empty() && blank->Load(templatePath_, Core::FileInfoDefaults{}) &&
                blank->GetPageCount() > 0) {
                blank_ = std::move(blank);
            }
        } catch (const std::exception&) {
        }
        if (!blank_) {
            blank->StopPageWorkers();
            templateFailed_ = true;
        }
    }
    if (!blank_)
        return nullptr;
    try {
        Core::InsertPageContext progress(-1);
        if (!document_.InsertPages(*blank_, index - 1, {0}, progress))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return document_.GetPageRepository().GetLoadedPage(index);
}

void TextPagesBuilder::Type(const std::u16string& text, bool& fontTold) {
    Core::CCaret& caret = document_.GetCaret();
    try {
        caret.TypeText(text);
        return;
    } catch (const Core::AbsentProperSystemFontException&) {
    }
    // The caret took back the whole insertion: the text goes in a character at a time, and
    // what no font can show stays out.
    if (!fontTold) {
        fontTold = true;
        if (absentFont_)
            absentFont_();
    }
    for (const char16_t unit : text) {
        try {
            caret.TypeText(std::u16string(1, unit));
        } catch (const Core::AbsentProperSystemFontException&) {
        }
    }
}

void TextPagesBuilder::WritePage(int32_t index, Core::Page& page, std::u16string& pending) {
    Core::CCaret& caret = document_.GetCaret();
    // The builder's measures are display pixels, as the page's size is given; the engine
    // places text in page units.
    const Math::Size perUnit = page.GetDevicePixelsPerUnit();
    const float unitsX = perUnit.width > 0.0f ? 1.0f / perUnit.width : 1.0f;
    const float unitsY = perUnit.height > 0.0f ? 1.0f / perUnit.height : 1.0f;
    Core::FontAttributes attributes;
    attributes.style = Core::kStyleMixed;
    attributes.size = kFontSize * unitsY;
    attributes.SetColor(0xFF000000u);
    caret.SetTypingAttributes(attributes);

    const Math::Size size = page.GetSize();
    const Math::Rectangle box = page.GetCropBox();
    const float boxLeft = std::min(box.left, box.right);
    const float boxTop = std::max(box.top, box.bottom);
    bottomLimit_ = std::min(box.top, box.bottom) + kBottomLimit * unitsY;
    const size_t blocksBefore = page.GetTextBlockCount();
    caret.CreateTextBlockCommand(
        &document_.GetPageRepository(), index,
        Math::Point(boxLeft + kLeft * unitsX, boxTop - kTopMargin * unitsY));
    if (page.GetTextBlockCount() == blocksBefore) {
        // No block was made: nothing of the text can go onto this page.
        return;
    }
    // Typed in the new block's own format (the default font resolved), so that every line is
    // one run and not a run per change of attributes.
    if (const Core::CPhrase* run = caret.GetCaret().GetWord().GetSpace().GetPhrase())
        caret.SetTypingAttributes(Core::CCaret::AttributesOf(*run));
    {
        std::lock_guard lock(page.GetContentLock());
        Core::TextBlock& block = page.GetTextBlock(0);
        // The page's width along the block's own x axis, less a margin on each side.
        const Math::Point origin = block.InverseTransformPoint(Math::Point(0.0f, 0.0f));
        const Math::Point right =
            block.InverseTransformPoint(Math::Point((size.width - 2.0f * kLeft) * unitsX, 0.0f));
        block.SetWidth(std::hypot(right.x - origin.x, right.y - origin.y));
    }

    bool fontTold = false;
    size_t from = 0;
    bool overflows = false;
    while (from < pending.size() && !overflows) {
        const size_t length = StepLength(pending, from, kLinesPerStep);
        Type(pending.substr(from, length), fontTold);
        from += length;
        std::lock_guard lock(page.GetContentLock());
        const Math::Rectangle bounds = page.GetTextBlock(0).GetBoundingBox();
        overflows = std::min(bounds.top, bounds.bottom) < bottomLimit_;
    }
    std::u16string rest = pending.substr(from);
    if (!overflows) {
        pending = std::move(rest);
        return;
    }
    // The lines after the page's first kLinesPerPage go on to the next page.
    caret.SetExtendSelection(false);
    caret.MoveBlockStart();
    const Core::TextLocation start = caret.GetCaret();
    for (int line = 0; line < kLinesPerPage; ++line)
        caret.MoveDown();
    if (caret.GetCaret().Equal(start)) {
        // A block of one line that overflows still keeps its line.
        pending = std::move(rest);
        return;
    }
    caret.SetExtendSelection(true);
    caret.MoveBlockEnd();
    caret.SetExtendSelection(false);
    std::u16string cut = caret.GetSelectedText();
    if (!cut.empty())
        caret.DeleteSelectionCommand();
    pending = AsParagraphs(cut) + rest;
}

void TextPagesBuilder::Release(Core::Page& page) {
    // The history holds the typing of the page and the caret its block: both go first.
    Core::CCaret& caret = document_.GetCaret();
    caret.Detach();
    document_.GetUndoHistory().Clear();
    page.SaveContent();
    page.Unload(true);
}

bool TextPagesBuilder::Build(const std::u16string& text) {
    std::u16string pending = AsParagraphs(text);
    int32_t index = 0;
    bool placed = true;
    while (!pending.empty()) {
        Core::Page* page = PageFor(index);
        if (page == nullptr) {
            placed = false;
            break;
        }
        const size_t before = pending.size();
        WritePage(index, *page, pending);
        ++index;
        if (pending.size() == before) {
            // The page took nothing: another would take nothing either.
            placed = false;
            break;
        }
        if (!pending.empty())
            Release(*page);
    }
    Core::CCaret& caret = document_.GetCaret();
    caret.Detach();
    document_.GetUndoHistory().Clear();
    return placed;
}
