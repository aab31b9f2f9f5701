// The document view's tools: the mode of the left button and the one-shot tools, each switch
// finishing what the tool left (the crop recorded, the clipping let go, the tab order
// committed); the active frame of the selected object and its view matrix; the tab order of
// the form fields.

#include <memory>
#include <utility>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_registry.h"
#include "app/shell/ui_images/cursor.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/document_view_internal.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/image_transformer.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/edit/actions/crop_action.h"
#include "engine/edit/undo/rollable_action.h"
#include "engine/forms/annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element.h"

namespace {

// The view holds one edit mode and at most one active frame, and the code here keeps the two in
// step. A mode switch first finishes what the old mode left open, then sets up the new one and
// updates the commands that show it. Crops and tab orders reach the document at that moment, not
// while the user is still dragging or clicking. The frame's matrix is taken anew from the page
// view whenever the tools are refreshed.
constexpr uint32_t kImagesGroup = 2239;
constexpr uint32_t kUndoCommand = 57643;
constexpr uint32_t kRedoCommand = 57644;
constexpr uint32_t kEditModeCommand = 2308;

}  // namespace

// The new mode is stored first, then the old one is wound up, then the new one is entered, so code
// called on the way already sees the new mode. The result is a cursor number, or -1 for modes that
// only refresh the tool group; kRulerDrag and kSquare return a number without setting the cursor
// themselves.
int32_t DocumentView::SetEditMode(int32_t mode) {
    const int32_t old = editMode_;
    // The parameter is a copy, so a caller may pass previousEditMode_ itself to go back although
    // it is overwritten here. After hand to text selection, such a call restores the hand and
    // leaves text selection as the previous mode.
    previousEditMode_ = old;
    editMode_ = mode;
    Core::Document* document = GetEngineDocument();
    // A document that is not loaded is treated as none for the rest of the switch.
    if (document != nullptr && !document->IsLoaded()) {
        document = nullptr;
    }
    ActionRegistry& registry = ActionRegistry::Instance();
    // The missing-font report outlives only a switch from editing to editing; any other switch
    // withdraws it.
    if (!(old == kEdit && mode == kEdit) && missingFontReported_) {
        missingFontReported_ = false;
        registry.UpdateAction(kMissingFontCommand);
    }

    bool enteringTextSelection = mode == kSelectText;
    switch (old) {
        case kSelectText:
            Invalidate();
            ClearSelection();
            registry.UpdateAction(2307);
            // Entering the same mode again clears the selection only this once.
            enteringTextSelection = false;
            break;
        case kEdit:
            if (mode != kEdit && document != nullptr) {
                if (Core::CoreColontitleMng* headers = document->GetColontitleManager()) {
                    headers->ClearActive();
                    Refresh();
                }
            }
            break;
        case kTabOrder:
            // Runs even when the same mode is chosen again: the order so far is committed and the
            // next one starts empty.
            CommitTabOrder();
            registry.UpdateAction(2577);
            registry.UpdateAction(2614);
            Invalidate();
            break;
        case kClip:
            if (mode != kClip) {
                LeaveClipping();
                Refresh();
            }
            break;
        case kCrop:
            if (mode != kCrop) {
                // The image keeps a frame only when editing follows. Crop to edit replaces the
                // crop frame with an image frame, while crop to hand just drops it.
                FinishCrop(mode == kEdit);
            }
            break;
        default:
            break;
    }
    if (enteringTextSelection) {
        Invalidate();
        ClearSelection();
        registry.UpdateAction(2307);
    }
    // The hand is the only mode in which a form field keeps the input focus.
    if (mode != kHand) {
        GetWidgetAnnotations().SetFocusedWidget(nullptr);
    }

    Cursor& cursors = Cursor::Instance();
    switch (mode) {
        case kHand:
            ClearSelection();
            Invalidate();
            cursors.Set(5);
            registry.UpdateAction(2306);
            return 5;
        case kSnapshot:
            cursors.Set(3);
            registry.UpdateAction(2411);
            return 3;
        case kEdit:
            cursors.Set(0);
            registry.UpdateAction(kEditModeCommand);
            return 0;
        case kRulerDrag:
            return 0;
        case kPickDestination:
            cursors.Set(8);
            return 8;
        case kClip:
            // The leaving step above has already run, so a switch from an active crop finds no
            // frame here and clipping starts without an image.
            if (activeTransformer_) {
                activeTransformer_->SetActive(false);
                clipping_.SelectImage(activeTransformer_->GetPageIndex(), GetSelectedImage());
                Refresh();
            }
            registry.UpdateAction(2572);
            cursors.Set(0);
            return 0;
        case kSquare:
            registry.UpdateAction(2382);
            return 3;
        default:
            registry.UpdateActions(kToolGroup);
            return -1;
    }
}

// Entering stores the mode here, while leaving hands over to the edit mode command, except for
// kRadioButton. The winding up of the old tool comes first in both cases and is skipped when the
// tool named is the one already in use.
void DocumentView::SetToolMode(bool enter, int32_t mode) {
    const int32_t old = editMode_;
    ActionRegistry& registry = ActionRegistry::Instance();
    Core::Document* document = GetEngineDocument();
    if (old != mode) {
        if (old == kEdit && document != nullptr && document->IsLoaded()) {
            if (Core::CoreColontitleMng* headers = document->GetColontitleManager()) {
                headers->ClearActive();
                Refresh();
            }
        } else if (old == kClip) {
            LeaveClipping();
            registry.UpdateActions(kImagesGroup);
            Refresh();
        } else if (old == kCrop) {
            FinishCrop(false);
            // FinishCrop drops only an active frame; this drops an inactive one as well.
            activeTransformer_.reset();
        }
    }
    if (enter) {
        previousEditMode_ = editMode_;
        switch (mode) {
            case kHighlight:
                registry.UpdateAction(2336);
                break;
            case kLink:
                ClearSelection();
                break;
            case kPencil:
                // The pencil keeps its own cursor; the mode is taken all the same, or the
                // drags that follow would draw nothing.
                editMode_ = mode;
                registry.UpdateActions(kToolGroup);
                Cursor::Instance().Set(9);
                return;
            case kRadioButton:
                GetWidgetAnnotations().EndRadioGroup();
                registry.UpdateAction(2561);
                break;
            default:
                break;
        }
        editMode_ = mode;
    } else {
        // Only a frame of kind 64 goes with the link tool; a frame of another kind stays selected.
        if (mode == kLink && activeTransformer_ && activeTransformer_->GetKind() == 64) {
            activeTransformer_.reset();
        }
        if (mode != kRadioButton) {
            registry.ExecuteAction(kEditModeCommand);
        }
    }
    // The mode held on entry is tested, because editMode_ may have been replaced by now.
    if (old == kTabOrder) {
        CommitTabOrder();
        registry.UpdateAction(2577);
        Invalidate();
    }
    registry.UpdateActions(kToolGroup);
    Cursor::Instance().Set(0);
}

void DocumentView::UpdateTools() {
    RefreshTransformer();
}

// The matrix is set before the anchors are updated, so that they are worked out for the present
// scroll position and zoom.
void DocumentView::RefreshTransformer() {
    if (!activeTransformer_) {
        return;
    }
    UpdateTransformerMatrix(activeTransformer_.get());
    activeTransformer_->UpdateAnchors();
    if (editMode_ == kClip) {
        clipping_.RefreshViewMatrix(*this);
    }
}

void DocumentView::UpdateTransformerMatrix(Transformer* transformer) {
    if (transformer == nullptr) {
        return;
    }
    // The first page view of the page, found without the manager's walking cursor, which the
    // painting loop that calls this is using.
    if (const std::shared_ptr<PageView> pageView =
            GetPageManager().PageViewOfPage(transformer->GetPageIndex())) {
        transformer->SetViewMatrix(GetPageViewMatrix(*pageView));
    }
}

// The new frame is already built when the old one is destroyed. Where the old one must let go of
// something first, reset it beforehand, as FinishCrop does.
void DocumentView::SetActiveTransformer(std::unique_ptr<Transformer> transformer) {
    activeTransformer_ = std::move(transformer);
}

// Call this only while there is a frame: its page index is read without a test.
Math::Point DocumentView::TransformerPagePoint(const wxPoint& client) {
    Math::Point page;
    ClientToPage(page, Math::Point(static_cast<float>(client.x), static_cast<float>(client.y)),
                 activeTransformer_->GetPageIndex());
    return page;
}

// The pointer does not pass ownership, and it is null when the frame is absent or is not an image
// frame.
Core::GraphicsObject* DocumentView::GetSelectedImage() const {
    const auto* image = dynamic_cast<const ImageTransformer*>(activeTransformer_.get());
    return image != nullptr ? image->GetImageElement() : nullptr;
}

// Records the crop as one undoable step. It leaves the frame in place, so the caller decides what
// becomes of it.
void DocumentView::CommitCrop() {
    auto* crop = dynamic_cast<CropTransformer*>(activeTransformer_.get());
    Core::GraphicsObject* element = crop != nullptr ? crop->GetImageElement() : nullptr;
    Core::Document* document = GetEngineDocument();
    if (element == nullptr || document == nullptr ||
        (element->GetType() != Core::PageElement::kInlineImage &&
         element->GetType() != Core::PageElement::kRasterImage)) {
        return;
    }
    const int32_t page = crop->GetPageIndex();
    std::unique_ptr<Core::RollableAction> action;
    const Math::Matrix kept = crop->GetCropMatrix();
    // The crop counts as a change only if its matrix differs from the one the image has now.
    // Otherwise a DummyAction still goes into the history, so a direct call adds an entry either
    // way; FinishCrop makes the same comparison beforehand and adds none.
    if (kept != element->params.ctm) {
        action = std::make_unique<Core::CropAction>(page, crop->GetCropRectangle(), kept, *element);
    } else {
        action = std::make_unique<Core::DummyAction>(false, page);
    }
    // Applied before it is added, since the move leaves this pointer empty.
    action->Apply(*document);
    document->GetUndoHistory().Add(std::move(action));
    Invalidate();
}

// Ends cropping by recording a changed crop and then replacing or dropping the frame. An inactive
// frame is left as it is, and the view is refreshed in either case.
void DocumentView::FinishCrop(bool keepImageFrame) {
    if (activeTransformer_ && activeTransformer_->IsActive()) {
        if (const auto* crop = dynamic_cast<const CropTransformer*>(activeTransformer_.get())) {
            if (crop->GetCropMatrix() != crop->GetImageElement()->params.ctm) {
                CommitCrop();
            }
        }
        // The image and the page index are read while the frame still exists, as the reset below
        // destroys it.
        Core::GraphicsObject* element = GetSelectedImage();
        Core::Document* document = GetEngineDocument();
        if (keepImageFrame && element != nullptr && document != nullptr) {
            const int32_t page = activeTransformer_->GetPageIndex();
            // The crop frame lets go of the image's preview before the image frame takes it.
            activeTransformer_.reset();
            auto frame = std::make_unique<ImageTransformer>(*document, page, *element, true);
            frame->SetActive(true);
            activeTransformer_ = std::move(frame);
        } else {
            activeTransformer_.reset();
        }
    }
    Refresh();
}

// True as soon as one laid-out page shows two form fields. Two pages with one field each give
// false, since the count starts again for each page.
bool DocumentView::CanSetTabOrder() {
    Core::Document* document = GetEngineDocument();
    if (GetDocument() == nullptr || document == nullptr || !document->IsLoaded())
        return false;
    const GUIWidgetAnnotationsManager::Objects widgets = GetWidgetAnnotations().GetWidgets();
    for (const int32_t pageIndex : GetPageManager().LaidOutPages()) {
        int32_t shown = 0;
        for (const std::shared_ptr<GUIAnnotation>& widget : widgets) {
            const std::shared_ptr<Core::Annotation> annotation = widget->GetAnnotation();
            // The count is raised last in the chain, so only fields that are on this page, visible
            // and not deleted add to it.
            if (widget->GetPageIndex() == pageIndex && annotation != nullptr &&
                annotation->IsVisible() && !annotation->IsDeleted() &&
                dynamic_cast<const Core::WidgetAnnotation*>(annotation.get()) != nullptr &&
                ++shown > 1)
                return true;
        }
    }
    return false;
}

void DocumentView::OrderTabsAutomatically() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    bool changed = false;
    for (const int32_t pageIndex : GetPageManager().LaidOutPages()) {
        Core::Page* page = document->GetPageRepository().GetLoadedPage(pageIndex);
        // Pages that are not loaded or have fewer than two entries are passed over. The ordering
        // call stands to the left of the "or" on purpose: the other way round, the first changed
        // page would keep the later ones from being ordered.
        if (page != nullptr && TabOrderTool::PageOrder(*page).size() > 1)
            changed = TabOrderTool::OrderByPosition(*document, pageIndex) || changed;
    }
    if (changed)
        RefreshHistoryCommands();
    Invalidate();
}

void DocumentView::RefreshHistoryCommands() {
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateAction(kSaveCommand);
    registry.UpdateAction(kUndoCommand);
    registry.UpdateAction(kRedoCommand);
}

// The collected order is reset even when there is no document or the commit reports nothing, so it
// cannot carry over into the next use of the tool. The history commands are updated only after a
// real commit.
void DocumentView::CommitTabOrder() {
    Core::Document* document = GetEngineDocument();
    const bool committed = document != nullptr && tabOrder_.Commit(*document);
    tabOrder_.Reset();
    if (committed)
        RefreshHistoryCommands();
}
