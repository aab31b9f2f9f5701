#include "app/document/page_edits/page_numbering.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/text_location.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/resources/repository.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word_space.h"

namespace {

constexpr float kNumberSize = 14.0f;

std::u16string Decimal(int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The crop box with its bottom below its top.
Math::Rectangle UprightBox(const Math::Rectangle& box) {
    return {std::min(box.left, box.right), std::max(box.top, box.bottom),
            std::max(box.left, box.right), std::min(box.top, box.bottom)};
}

// The room the block's words take on one line: every part and every space but the one that
// ends a paragraph, which shows nothing. Counted, it would keep a number on the right or in the
// middle of a page a space's width away from where it belongs.
float WordsWidth(const Core::TextBlock& block) {
    float width = 0.0f;
    for (const Core::Paragraph& paragraph : block.GetParagraphs()) {
        for (const Core::Word& word : paragraph.GetWords())
            width += word.GetWidth();
        if (paragraph.GetWordCount() > 0)
            width -= paragraph.GetWords().back().GetSpace().GetAdvance();
    }
    return std::max(width, 0.0f);
}

// The page box of what the block shows, `width` wide from its origin; a block is never
// narrower than its widest word with its space, which the paragraph's end does not show.
Math::Rectangle ShownBox(const Core::TextBlock& block, float width) {
    const Math::Point& origin = block.GetOrigin();
    const Math::Rectangle shown(origin.x, origin.y, origin.x + width,
                                origin.y - block.GetSize().height);
    return block.GetCorners(shown).GetBoundingRectangle();
}

// The block's change and its relayout, applied at once; undone in the order they were made, so
// that the relayout undone sees the block as it was.
std::unique_ptr<Core::FIFOMultipleAction> WithRelayout(Core::Document& document,
                                                       std::unique_ptr<Core::RollableAction> change,
                                                       const Core::TextLocation& block) {
    auto step = std::make_unique<Core::FIFOMultipleAction>();
    step->Add(std::move(change));
    step->Add(std::make_unique<Core::UpdateTextBlockAction>(false, block));
    step->Apply(document);
    return step;
}

}  // namespace

PageNumbering::PageNumbering(Core::Document& document, const PageNumberSettings& settings,
                             MissingFontReport missingFont)
    : document_(document),
      settings_(settings),
      missingFont_(std::move(missingFont)),
      pageCount_(document.GetPageCount()) {
    if (Core::Repository* repository = document.GetRepository())
        if (const std::shared_ptr<Core::FontResource> font = repository->GetDefaultFont())
            attributes_.family = font->GetName();
    attributes_.style = Core::kStyleRegular;
    attributes_.size = kNumberSize;
    attributes_.color = {0, 0, 0, 255};
}

std::u16string PageNumbering::FormatText(int32_t pageIndex) const {
    const std::u16string n = Decimal(pageIndex + settings_.start);
    const std::u16string last = Decimal(pageCount_ + settings_.start - 1);
    switch (settings_.format) {
        case 0:
            return n;
        case 1:
            return u"-" + n + u"-";
        case 2:
            return n + u" of " + last;
        case 3:
            return n + u"/" + last;
        case 4:
            return u"Page " + n;
        case 5:
            return u"Page " + n + u" of " + last;
        default:
            return {};
    }
}

Math::Point PageNumbering::Placement(int32_t position, int32_t rotation, const Math::Size& page,
                                     const Math::Size& block) {
    const float W = page.width;
    const float H = page.height;
    const float w = block.width;
    const float h = block.height;
    // One row per position, one column per quarter turn: the corner or edge centre of the page
    // as shown, where the block's own top-left corner goes.
    const Math::Point table[6][4] = {
        {{0, H}, {0, 0}, {W, 0}, {W, H}},
        {{0, h}, {W - w, 0}, {W, H - h}, {w, H}},
        {{W - w, H}, {0, H - h}, {w, 0}, {W, h}},
        {{W - w, h}, {W - w, H - h}, {w, H - h}, {w, h}},
        {{W / 2 - w / 2, H}, {0, H / 2 - h / 2}, {w / 2 + W / 2, 0}, {W, H / 2 + h / 2}},
        {{W / 2 - w / 2, h}, {W - w, H / 2 - h / 2}, {w / 2 + W / 2, H - h}, {w, H / 2 + h / 2}},
    };
    if (position < 0 || position > 5 || rotation % 90 != 0 || rotation < 0 || rotation > 270)
        return {0, 0};
    return table[position][rotation / 90];
}

std::optional<NumberedPage> PageNumbering::NumberPage(Core::Page& page, int32_t pageIndex,
                                                      Core::MultipleAction& run) {
    Core::PageRepository* repository = &document_.GetPageRepository();
    Core::CCaret& caret = document_.GetCaret();
    const Math::Rectangle crop = UprightBox(page.GetCropBox());
    const Math::Point corner(crop.left, crop.top);
    std::unique_ptr<Core::RollableAction> creation =
        caret.CreateTextBlock(repository, pageIndex, corner, attributes_);
    // No block while the caret searches the text.
    if (creation == nullptr)
        return std::nullopt;
    run.Add(std::move(creation));
    NumberedPage numbered{pageIndex, FormatText(pageIndex), {}};
    try {
        if (std::unique_ptr<Core::RollableAction> insertion =
                caret.InsertText(numbered.text, attributes_))
            run.Add(std::move(insertion));
    } catch (const Core::AbsentProperSystemFontException&) {
        if (missingFont_)
            missingFont_();
    }

    const auto blockIndex = static_cast<int32_t>(page.GetTextBlockCount()) - 1;
    const Core::TextLocation block(repository, {pageIndex, blockIndex, 0, 0, 0, 0});
    float width = 0.0f;
    {
        std::lock_guard content(page.GetContentLock());
        width = WordsWidth(page.GetTextBlock(static_cast<size_t>(blockIndex)));
    }
    run.Add(WithRelayout(document_,
                         std::make_unique<Core::ChangeTextBlockWidth>(repository, pageIndex,
                                                                      blockIndex, width, false),
                         block));

    Math::Point origin;
    {
        std::lock_guard content(page.GetContentLock());
        const Core::TextBlock& model = page.GetTextBlock(static_cast<size_t>(blockIndex));
        const Math::Rectangle box = ShownBox(model, width);
        Math::Point target = Placement(settings_.position, page.GetRotate(), crop.GetSize(),
                                       {box.Width(), box.Height()});
        target.x += crop.left;
        target.y += crop.bottom;
        origin = model.InverseTransformPoint(target);
    }
    run.Add(WithRelayout(
        document_,
        std::make_unique<Core::MoveTextBlockAction>(repository, pageIndex, blockIndex, origin),
        block));
    {
        std::lock_guard content(page.GetContentLock());
        numbered.box = ShownBox(page.GetTextBlock(static_cast<size_t>(blockIndex)), width);
    }
    return numbered;
}

std::vector<NumberedPage> PageNumbering::Run(const std::vector<int32_t>& pageIndexes) {
    auto run = std::make_unique<Core::MultipleAction>();
    std::vector<NumberedPage> numbered;
    Core::PageRepository& pages = document_.GetPageRepository();
    for (const int32_t index : pageIndexes) {
        Core::Page* page = index >= 0 ? pages.Find(index) : nullptr;
        if (page == nullptr)
            continue;
        // A page that cannot be loaded gets no number: there is no content to write it into.
        if (!page->IsLoaded() && !page->TryLoad())
            continue;
        page->BuildTextBlocks();
        std::optional<NumberedPage> number;
        try {
            number = NumberPage(*page, index, *run);
        } catch (...) {
            // Nothing of a run that failed stays on the pages.
            run->Revert(document_);
            document_.GetCaret().Detach();
            throw;
        }
        page->ResetRendering();
        if (!number)
            continue;
        numbered.push_back(std::move(*number));
        page->SetModified(true);
    }
    document_.GetCaret().Detach();
    if (!run->IsEmpty()) {
        document_.GetUndoHistory().Add(std::move(run));
    }
    return numbered;
}
