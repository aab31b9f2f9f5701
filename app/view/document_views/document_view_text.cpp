// The document view's text at the engine's caret: the caret line shown and kept in sight, the
// caret's text block framed, the quick search, the selection of the text of whole pages, and
// the font commands on the selected text; a font the system cannot give is reported by the
// message bar.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/document_view_internal.h"
#include "app/view/document_views/text_existing_checker.h"
#include "app/view/layout/page_manager.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "app/view/transform/text_block_transformer.h"
#include "common/localization/localization.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "vorla_version.h"

namespace {

// The command group "&Text".
constexpr uint32_t kTextGroup = 2218;

}  // namespace

int32_t DocumentView::CaretPageIndex(Core::Document& document) const {
    // A header/footer text frame comes with the header and footer edits; until then the page
    // is the caret's.
    return document.GetCaret().GetCaretPageIndex();
}

void DocumentView::UpdateCaretPosition() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || !document->GetCaret().IsPlaced()) {
        caret_.Hide();
        return;
    }
    Core::CCaret& caret = document->GetCaret();
    const int32_t pageIndex = CaretPageIndex(*document);
    const Math::Segment line = caret.GetCaretSegment();
    Math::Point top;
    Math::Point bottom;
    PageToClient(top, line.start, pageIndex);
    PageToClient(bottom, line.end, pageIndex);
    caret_.MoveTo(top, bottom);
    if (!caret_.IsActive()) {
        caret_.Show();
    }
    // The font at the caret of the active view shows in the ribbon's font commands.
    if (GetActiveDocumentView() == this) {
        MainFrame::ShowFontAttributes(caret.GetFontAttributes());
    }
}

void DocumentView::AttachTextTransformer(Core::Document& document, int32_t pageIndex,
                                         bool activate) {
    // The caret's text block gets its frame; the caret's block and font are followed for the
    // missing-font report.
    if (activate) {
        Core::CCaret& caret = document.GetCaret();
        const int32_t block = caret.GetCaretBlockIndex();
        auto* framed = dynamic_cast<TextBlockTransformer*>(activeTransformer_.get());
        if (caret.IsPlaced() && caret.GetRepository() == &document.GetPageRepository() &&
            block >= 0 && pageIndex >= 0 &&
            (framed == nullptr || framed->GetBlockIndex() != block ||
             framed->GetPageIndex() != pageIndex) &&
            (!activeTransformer_ || !activeTransformer_->IsDragging())) {
            activeTransformer_ = std::make_unique<TextBlockTransformer>(
                document, &document.GetPageRepository(), pageIndex, block);
        }
        if (activeTransformer_ && !activeTransformer_->IsActive() &&
            dynamic_cast<TextBlockTransformer*>(activeTransformer_.get()) != nullptr) {
            activeTransformer_->SetActive(true);
        }
        UpdateTools();
        const Core::FontFamilyHandle font = caret.GetFontAttributes().family;
        if (block != lastCaretBlock_ || !(font == lastCaretFont_)) {
            lastCaretBlock_ = block;
            lastCaretFont_ = font;
            SetMissingFontReported(false);
        }
    }
    Invalidate();
}

POINT DocumentView::CaretScrollOffset(const Math::Point& top, const Math::Point& bottom,
                                      const SIZE& client) {
    POINT offset{0, 0};
    const auto w = static_cast<float>(client.cx);
    const auto h = static_cast<float>(client.cy);
    if (top.x < 15.0f) {
        offset.x = static_cast<int32_t>(top.x) - 15;
    } else if (top.x > w - 15.0f) {
        offset.x = static_cast<int32_t>(top.x) - client.cx + 15;
    }
    if (top.y < 10.0f) {
        offset.y = static_cast<int32_t>(top.y) - 10;
    } else if (bottom.y > h - 15.0f) {
        offset.y = static_cast<int32_t>(bottom.y) - client.cy + 10;
    }
    return offset;
}

void DocumentView::ScrollCaretIntoView() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    const int32_t pageIndex = CaretPageIndex(*document);
    if (pageIndex == -1) {
        return;
    }
    if (!GetPageManager().IsPageLaidOut(pageIndex)) {
        ScrollToCaret();
        return;
    }
    const Math::Segment line = document->GetCaret().GetCaretSegment();
    Math::Point top;
    Math::Point bottom;
    PageToClient(top, line.start, pageIndex);
    PageToClient(bottom, line.end, pageIndex);
    SIZE client;
    GetClientSize(client);
    const POINT offset = CaretScrollOffset(top, bottom, client);
    if (offset.x != 0 || offset.y != 0) {
        SetAnnotationManagersActive(false);
        GetPageManager().ScrollBy(offset.x, offset.y);
        Refresh();
    }
}

int32_t DocumentView::ScrollToCaret() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return -1;
    }
    const int32_t pageIndex = CaretPageIndex(*document);
    if (pageIndex == -1) {
        return -1;
    }
    const Math::Segment line = document->GetCaret().GetCaretSegment();
    const Math::Point target(line.start.x, line.start.y + (line.end.y - line.start.y) * 0.5f);
    ScrollToPagePoint(pageIndex, target, true);
    return pageIndex;
}

bool DocumentView::HasSelectedText() {
    Core::Document* document = GetEngineDocument();
    return document != nullptr && document->IsLoaded() && document->GetCaret().HasSelection();
}

bool DocumentView::QuickFind(const std::u16string& text, bool backward) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return false;
    }
    // The hand does not select: the text selection tool takes over for the search.
    bool switched = false;
    if (editMode_ == kHand) {
        ActionRegistry::Instance().ExecuteAction(2307);
        switched = true;
    }
    Core::CCaret& caret = document->GetCaret();
    caret.SetFindStartPage(GetCentralPage() - 1);
    // The hit of the last find goes on from where it stands while it is still on screen; once
    // the user has gone elsewhere, the find starts afresh from the page shown.
    const bool goesOn = caret.IsPlaced() && caret.IsAttachedTo(&document->GetPageRepository()) &&
                        GetPageManager().IsPageLaidOut(caret.GetCaretPageIndex());
    Core::CaretState kept = caret.GetState();
    if (goesOn) {
        // From the far end of the hit in the direction of the find: not the same hit again.
        const auto [first, last] = caret.GetSelectionRange();
        kept.anchor = kept.caret = backward ? first : last;
    }
    ClearSelection();
    if (goesOn)
        caret.SetState(kept);
    else
        caret.EndFindCycle();
    caret.SetFindBackward(backward);
    const bool found = caret.QuickFind(text, backward);
    caret.SetFindBackward(false);
    if (found) {
        ScrollCaretIntoView();
        // In the editing tool the found text's block opens for editing.
        if (IsEditMode())
            AttachTextTransformer(*document, CaretPageIndex(*document), true);
        Invalidate();
        UpdateCaretPosition();
        // The found text is selected: copy and cut are offered for it.
        ActionRegistry::Instance().UpdateActions(kToolGroup);
        return true;
    }
    if (switched) {
        SetEditMode(previousEditMode_);
    }
    // A cycle that came round leaves the caret at its last hit: the next find wraps from there.
    if (goesOn)
        caret.SetState(kept);
    Message::Show(u"" VORLA_PRODUCT_NAME, Localization::LoadText(243), 1, 0, GetMainFrame());
    UpdateCaretPosition();
    return false;
}

void DocumentView::SetMissingFontReported(bool reported) {
    if (missingFontReported_ != reported) {
        missingFontReported_ = reported;
        ActionRegistry::Instance().UpdateAction(kMissingFontCommand);
    }
}

void DocumentView::SetMessageBarShown(bool shown) {
    if (!shown && unreadablePageReported_ != 0) {
        unreadablePageReported_ = 0;
        if (!missingFontReported_)
            ActionRegistry::Instance().UpdateAction(kMissingFontCommand);
    }
    SetMissingFontReported(shown);
}

std::u16string DocumentView::GetMessageBarText() const {
    if (missingFontReported_ || unreadablePageReported_ == 0)
        return Localization::LoadText(6510);
    // The words the developer tool names such a page with.
    std::u16string text = u"Page ";
    for (const char digit : std::to_string(unreadablePageReported_))
        text += static_cast<char16_t>(digit);
    return text + u": part of its content cannot be read.";
}

void DocumentView::ReportUnreadablePage(int32_t index) {
    if (index < 0 || !unreadablePagesTold_.insert(index).second)
        return;
    unreadablePageReported_ = index + 1;
    ActionRegistry::Instance().UpdateAction(kMissingFontCommand);
}

namespace {

bool CarriesAttributes(const Core::FontAttributes& attributes) {
    return !attributes.family.name.empty() || attributes.style != Core::kStyleMixed ||
           attributes.size > 0.0f || attributes.color.a != 0;
}

}  // namespace

void DocumentView::ApplyTextFormat(const Core::FontAttributes& change) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || !CarriesAttributes(change))
        return;
    // Straight to editing: leaving the tool through SetEditMode would let go of the caret.
    editMode_ = kEdit;
    Core::CCaret& caret = document->GetCaret();
    auto* group = dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get());
    try {
        if (!caret.HasSelection() && group != nullptr) {
            caret.SetFontAttributesOfRanges(change, group->GetPages(),
                                            SelectedTextRanges(caret, false));
            group->Refresh();
        } else {
            // The selection, or the format typed next at the caret.
            caret.SetFontAttributes(change);
        }
    } catch (const Core::AbsentProperSystemFontException&) {
        SetMissingFontReported(true);
    }
    if (activeTransformer_)
        activeTransformer_->UpdateAnchors();
    // The font controls show the format now at the caret.
    ActionRegistry::Instance().UpdateActions(kTextGroup);
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    Refresh();
    UpdateCaretPosition();
}

void DocumentView::ChangeFontSize(bool grow) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    Core::CCaret& caret = document->GetCaret();
    const int32_t entries = document->GetUndoHistory().GetPosition();
    try {
        if (auto* group = dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get())) {
            caret.ChangeFontSizeOfRanges(group->GetPages(), SelectedTextRanges(caret, false), grow);
            group->Refresh();
        } else {
            caret.ChangeFontSize(grow);
        }
    } catch (const Core::AbsentProperSystemFontException&) {
        SetMissingFontReported(true);
    }
    if (document->GetUndoHistory().GetPosition() != entries) {
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
        Refresh();
    }
}

void DocumentView::RefreshEditedPage() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    Invalidate();
}

void DocumentView::RefreshTextTransformer() {
    Core::Document* document = GetEngineDocument();
    if (document != nullptr && document->IsLoaded() && document->GetCaret().IsPlaced())
        AttachTextTransformer(*document, CaretPageIndex(*document), true);
}

void DocumentView::SelectTextInPages(const std::vector<int32_t>& pages) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || pages.empty())
        return;
    ClearSelection();
    const auto [lowest, highest] = std::minmax_element(pages.begin(), pages.end());
    const std::optional<std::pair<int32_t, int32_t>> range =
        TextExistingChecker::TextPageRange(*document, *lowest, *highest);
    if (!range) {
        Message::Show(u"" VORLA_PRODUCT_NAME, Localization::LoadText(2680), 1, 3, GetMainFrame());
        return;
    }
    const auto [first, last] = *range;
    document->GetCaret().SelectPages(first, last);
    ScrollToCaret();
    AttachTextTransformer(*document, CaretPageIndex(*document), true);
    Invalidate();
    UpdateCaretPosition();
    ActionRegistry::Instance().UpdateActions(kTextGroup);
    ActionRegistry::Instance().UpdateActions(kToolGroup);
}
