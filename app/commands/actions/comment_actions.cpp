/*
 * Carries out the comment commands: tools that switch the active view's edit mode, commands on the
 * current annotation, links over a selection, saved stamps, hiding, snapshots and header content.
 * Execute typically finds the active view, asks Allowed(), changes the view and calls Refresh,
 * which reaches the dependents registered in the constructors. Update derives the state anew from
 * the view, its transformer and the permissions, so the actions hold little state of their own.
 * Annotation changes usually end in EndAnnotationWork, which stands down the annotation managers
 * and reports the changed content.
 */
#include "app/commands/actions/comment_actions.h"

#include <exception>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/annotations/gui_stamp_annotation.h"
#include "app/commands/actions/action_helpers.h"
#include "app/dialogs/command_dialogs/custom_stamp_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/properties_pane/properties_view.h"
#include "app/ribbon/bar/gallery_items.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "app/view/transform/transformer.h"
#include "common/logger/logger.h"
#include "engine/base/runtime/critical_section.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/form_xobject_holder.h"
#include "engine/document/structure/file_info.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace {

namespace fs = std::filesystem;

// Equal to kAttachmentsPane by coincidence only: this one is compared with a view type, the other
// names a pane for PaneManager.
constexpr int32_t kPageFlip = 4;
constexpr int32_t kAttachmentsPane = 4;
constexpr uint32_t kIdOk = 1;

// The pair that AddDependent takes to name a command whose state has to be refreshed along with
// the action's own.
struct Key {
    uint32_t group;
    uint32_t command;
};

constexpr Key kModes[] = {{2212, 2308}, {2212, 2306}, {2212, 2307}};
constexpr Key kAnnotationTools[] = {
    {2241, 2336}, {2241, 2300}, {2241, 2378}, {2241, 2417}, {2241, 2388}};
constexpr Key kFormTools[] = {{2559, 2566}, {2559, 2560}, {2559, 2561},
                              {2559, 2562}, {2559, 2563}, {2559, 2564}};
constexpr Key kFontCommands[] = {{2218, 2331}, {2218, 2339}, {2218, 2340},
                                 {2218, 2333}, {2218, 2334}, {2218, 2335},
                                 {2218, 2332}, {2218, 2599}, {2218, 2600}};
constexpr Key kHighlights[] = {{2241, 2336}, {2241, 2337}, {2241, 2338}};
constexpr Key kSaveUndoRedo[] = {{2213, 57603}, {2234, 57643}, {2234, 57644}};
constexpr Key kSignatureClipCrop[] = {{2225, 2366}, {2239, 2572}, {2239, 2586}};
constexpr Key kShapes[] = {{2248, 2382}, {2248, 2383}};

// Registers a whole table as dependents, leaving out the command given as except. The default 0
// leaves out nothing, since no table holds a command 0.
template <size_t N>
void AddAll(Action& action, const Key (&keys)[N], uint32_t except = 0) {
    for (const Key& key : keys) {
        if (key.command != except)
            action.AddDependent(key.group, key.command);
    }
}

// What a tool refreshes: the other tools and the commands that depend on the mode.
void AddToolDependents(Action& action, uint32_t command) {
    AddAll(action, kModes);
    action.AddDependent(2247, 2411);
    // The tool itself is left out: for the pencil, 2388, this adds 2336, 2300, 2378 and 2417.
    AddAll(action, kAnnotationTools, command);
    AddAll(action, kFormTools);
    AddAll(action, kSignatureClipCrop);
    AddAll(action, kSaveUndoRedo);
    AddAll(action, kShapes);
}

bool IsAnnotationTransformer(const Transformer* transformer) {
    if (transformer == nullptr)
        return false;
    const int32_t kind = transformer->GetKind();
    // Relies on the annotation kinds lying side by side in Transformer, from kTextAnnotation to
    // kShape; a kind placed between them counts as an annotation here.
    return kind >= Transformer::kTextAnnotation && kind <= Transformer::kShape;
}

// Null without a view, a controller or a document. A document that is returned may still be
// unloaded, so callers test IsLoaded() themselves.
PDFDocument* DocumentOf(DocumentView* view) {
    const std::shared_ptr<DocumentController> controller =
        view != nullptr ? view->GetDocument() : nullptr;
    return controller ? controller->GetDocument() : nullptr;
}

// The pointer is borrowed from the main frame's galleries. It is null when there is no frame or no
// manager, so callers have to test it.
StampsGalleryManager* GetStampsGalleryManager() {
    MainFrame* frame = GetMainFrame();
    return frame != nullptr ? frame->GetGalleries().stamps.get() : nullptr;
}

}  // namespace

// The shared rules.

bool CommentAction::Allowed() const {
    // Asked by Execute before it changes anything, while KindEnabled serves Update. Kind 0 ties an
    // action to no permission, and a document without a permissions object refuses nothing.
    if (kind_ == 0)
        return true;
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    return permissions == nullptr || permissions->IsAllowed(kind_, true);
}

bool CommentAction::KindEnabled() const {
    if (kind_ == 0)
        return true;
    // The same rule as in Allowed, but through IsEnabled, which answers for the button's state and
    // not for a command being carried out.
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    return permissions == nullptr || permissions->IsEnabled(kind_);
}

// The result says whether there is a view, not whether the command is enabled. A tool in a page
// flip view is disabled and still gets true, so its caller goes on to set the checked state; false
// means the view must not be used.
bool CommentAction::UpdateCommentState(DocumentView* view, bool tool, bool needsKind) {
    if (view == nullptr) {
        Disable();
        return false;
    }
    bool enabled = !view->AreCommentsHidden() && (!needsKind || KindEnabled());
    if (tool)
        enabled = enabled && view->GetViewType() != kPageFlip;
    SetEnabled(enabled);
    return true;
}

// Also runs when a command found nothing to change, for instance when LinkObjectAction has no
// transformer.
void CommentAction::EndAnnotationWork(DocumentView& view) {
    view.SetAnnotationManagersActive(false);
    view.OnContentChanged();
}

// The tools.

CommentToolAction::CommentToolAction(uint32_t command, uint32_t kind, int32_t mode)
    : CommentAction(kind), mode_(mode) {
    AddToolDependents(*this, command);
}

void CommentToolAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    // The check mark follows the view's edit mode, not the last click, so a tool that was left in
    // another way loses its mark at the next update.
    if (UpdateCommentState(view, true))
        SetChecked(view->GetEditMode() == mode_);
}

HighlightAction::HighlightAction(uint32_t command)
    : CommentToolAction(command, 11, DocumentView::kHighlight) {
    AddAll(*this, kFontCommands);
    // Passing command keeps the action from becoming its own dependent: 2336 is left out here as
    // well as in the annotation tools, and 2337 and 2338 remain.
    AddAll(*this, kHighlights, command);
}

void HighlightAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view != nullptr && Allowed()) {
        // A pencil stroke still being drawn is committed before the mode can change. This happens
        // even when no colour is passed, in which case nothing else is done.
        view->GetPencil().CommitStroke();
        if (const auto* color = dynamic_cast<const Params<ColorRef>*>(&parameters)) {
            view->SetHighlightColor(color->value.value);
            // Selected text is highlighted at once and the tool stays off. Without selected text,
            // or when highlighting it fails, the tool is switched on instead, so that the user can
            // mark text with the new colour.
            if (view->HasSelectedText() && view->HighlightSelection()) {
                Uncheck();
            } else {
                view->SelectTool(true, DocumentView::kHighlight);
                Check();
            }
        }
    }
    Refresh(parameters);
}

StickerAction::StickerAction() : CommentToolAction(2300, 16, DocumentView::kStickyNote) {}

// Asks for the tool on every press; unlike the link and pencil buttons, a second press does not
// switch it off.
void StickerAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view != nullptr && Allowed())
        view->SelectTool(true, Mode());
    Refresh(parameters);
}

LinkAction::LinkAction() : CommentToolAction(2378, 21, DocumentView::kLink) {}

void LinkAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view != nullptr && Allowed()) {
        // The button toggles the tool.
        view->SelectTool(view->GetEditMode() != Mode(), Mode());
        // Runs for both directions of the toggle, so leaving the tool also ends the work of the
        // annotation managers.
        EndAnnotationWork(*view);
    }
    Refresh(parameters);
}

StampAction::StampAction() : CommentToolAction(2417, 22, DocumentView::kStamp) {}

void StampAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    StampsGalleryManager* stamps = GetStampsGalleryManager();
    if (view != nullptr && stamps != nullptr && Allowed()) {
        // A current stamp wins over the choice to create a custom one. With neither a stamp nor a
        // creation entry selected, only the refresh below happens.
        if (stamps->HasCurrentStamp() || stamps->IsCreateDynamicSelected()) {
            view->SelectTool(true, Mode());
        } else if (stamps->IsCreateCustomSelected()) {
            // The dialog shares this record and it reaches the gallery only on OK; after a cancel
            // it is simply dropped. The stamp tool is not switched on in this case.
            auto record = std::make_shared<StampInfoCustom>();
            CustomStampDialog dialog(record, GetMainFrame());
            if (static_cast<uint32_t>(dialog.ShowModal()) == kIdOk)
                stamps->AddCustomStamp(record);
        }
    }
    Refresh(parameters);
}

PencilAction::PencilAction() : CommentToolAction(2388, 25, DocumentView::kPencil) {}

void PencilAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view != nullptr && Allowed()) {
        if (view->GetEditMode() == Mode()) {
            // Leaving the mode does not discard the drawing: the open stroke is committed as the
            // tool is switched off.
            view->SelectTool(false, Mode());
            view->GetPencil().CommitStroke();
        } else {
            // The old selection is dropped before drawing starts, so it does not remain alongside
            // the pencil.
            view->ClearSelection();
            view->SelectTool(true, Mode());
        }
        EndAnnotationWork(*view);
    }
    Refresh(parameters);
}

// The commands on the current annotation.

void AnnotationCommandAction::Execute(const ActionParams& parameters) {
    // The common frame of the annotation commands: a subclass supplies only Work and, through its
    // constructor, the permission kind and the two flags. Work therefore runs only with a view and
    // with permission, while the refresh depends on its flag alone and also follows a refused
    // command.
    DocumentView* view = GetActiveDocumentView();
    if (view != nullptr && Allowed()) {
        Work(*view);
        if (endsWork_)
            EndAnnotationWork(*view);
    }
    if (refreshes_)
        Refresh(parameters);
}

void AnnotationCommandAction::Update(const ActionParams&) {
    // Not being tools, these commands stay available in a page flip view; hidden comments still
    // disable them.
    UpdateCommentState(GetActiveDocumentView(), false);
}

// Kind 0 means no permission is asked, so the state depends only on the view and on whether its
// comments are hidden.
HighlightPopupAction::HighlightPopupAction() : AnnotationCommandAction(0, true, false) {
    AddAll(*this, kFontCommands);
    AddAll(*this, kHighlights);
    AddAll(*this, kSaveUndoRedo);
}

void HighlightPopupAction::Work(DocumentView& view) {
    view.ToggleHighlightPopup();
}

HighlightDeleteAction::HighlightDeleteAction() : AnnotationCommandAction(0, true, false) {
    AddAll(*this, kHighlights);
    AddAll(*this, kSaveUndoRedo);
}

void HighlightDeleteAction::Work(DocumentView& view) {
    // Which annotation is current is known to the view's manager for this annotation type; the
    // action holds no reference to it. The other delete commands work the same way with their own
    // managers.
    view.GetTextMarkupAnnotations().DeleteCurrent();
}

void StickerPopupAction::Work(DocumentView& view) {
    view.ToggleNotePopup();
}

void StickerDeleteAction::Work(DocumentView& view) {
    view.GetTextAnnotations().DeleteCurrent();
}

// Kind 21 is shared with LinkAction and LinkObjectAction, so creating and deleting links fall
// under the same permission.
LinkDeleteAction::LinkDeleteAction() : AnnotationCommandAction(21, false, true) {
    AddAll(*this, kSaveUndoRedo);
}

void LinkDeleteAction::Work(DocumentView& view) {
    view.GetLinkAnnotations().DeleteCurrent();
}

void StampShowPopupAction::Work(DocumentView& view) {
    view.ToggleStampPopup();
}

void StampDeleteAction::Work(DocumentView& view) {
    view.GetStampAnnotations().DeleteCurrent();
}

void PencilPopupAction::Work(DocumentView& view) {
    view.ToggleInkPopup();
}

void PencilDeleteAction::Work(DocumentView& view) {
    view.GetInkAnnotations().DeleteCurrent();
}

// Links over a selection.

LinkObjectAction::LinkObjectAction() : CommentAction(21) {
    AddAll(*this, kSaveUndoRedo);
}

void LinkObjectAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view != nullptr && Allowed()) {
        if (const Transformer* transformer = view->GetActiveTransformer()) {
            // The transformer's kind decides what the link covers: the text, the single object or
            // the whole group. For other kinds no link is made, but the annotation work is still
            // ended and the state refreshed.
            switch (transformer->GetKind()) {
                case Transformer::kTextBlock:
                    view->CreateLinkForText();
                    break;
                case Transformer::kImage:
                    view->CreateLinkForObject();
                    break;
                case Transformer::kMultipleSelection:
                    view->CreateLinkForGroup();
                    break;
                default:
                    break;
            }
        }
        EndAnnotationWork(*view);
    }
    Refresh(parameters);
}

void LinkObjectAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    // A transformer exists only if there is a view, so the single null test below covers both.
    const Transformer* transformer = view != nullptr ? view->GetActiveTransformer() : nullptr;
    if (transformer == nullptr) {
        Disable();
        return;
    }
    const int32_t kind = transformer->GetKind();
    const bool objects = kind == Transformer::kImage || kind == Transformer::kMultipleSelection;
    // An image or a group is enough by itself, whereas a framed text block needs selected text: a
    // caret without a selection leaves the command disabled.
    SetEnabled(!view->AreCommentsHidden() && (view->HasSelectedText() || objects));
}

// Saving a dynamic stamp.

namespace {

// The stamp's appearance form as a stream of its own document's file, written there for the
// copy; nothing refers to that stream, so the document's next save leaves it out.
class AppearanceFormHolder final : public Core::FormXObjectHolder {
public:
    // Shares ownership of the form but only refers to the document, which must outlive the holder.
    AppearanceFormHolder(std::shared_ptr<Core::XObjectForm> form, Core::Document& document)
        : form_(std::move(form)), document_(document) {}

    std::shared_ptr<const Core::PDFObject> GetFormReference(
        Core::Repository& repository) const override {
        if (form_ == nullptr)
            return nullptr;
        // The document's page workers stay out while the form is written into its file.
        const Core::Locker workersOut(document_.GetFileLock());
        // The lock is held until the return, so it covers the whole of Save. The shared_ptr takes
        // over the object that Save hands back.
        return std::shared_ptr<const Core::PDFObject>(form_->Save(&repository));
    }

private:
    std::shared_ptr<Core::XObjectForm> form_;
    Core::Document& document_;
};

}  // namespace

void StampSaveDynamicAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    StampsGalleryManager* stamps = GetStampsGalleryManager();
    Core::Document* document = view != nullptr ? view->GetEngineDocument() : nullptr;
    // Stays null when the current annotation is missing or is not a stamp.
    const auto* stamp =
        view != nullptr
            ? dynamic_cast<GUIStampAnnotation*>(view->GetStampAnnotations().GetCurrent())
            : nullptr;
    // The null test of stamp has to precede the calls on it. The caption becomes the name in the
    // gallery, so a stamp without one is not saved.
    if (document == nullptr || stamps == nullptr || !Allowed() || stamp == nullptr ||
        !stamp->IsDynamic() || stamp->GetCaption().empty()) {
        Refresh(parameters);
        return;
    }
    // The saved stamp is a document of its own: the empty template's page showing the stamp.
    auto made = std::make_shared<PDFDocument>();
    // A template that is missing or cannot be loaded ends the command before the gallery is
    // touched.
    try {
        const fs::path templatePath = DocumentHelpers::GetEmptyTemplatePath();
        if (templatePath.empty() || !made->Load(templatePath, Core::FileInfoDefaults{}))
            return;
    } catch (const std::exception&) {
        return;
    }
    try {
        // The holder lives only in this block, and it reads from the active view's document while
        // the page is being built in made.
        const AppearanceFormHolder holder(stamp->GetAppearanceXObject(), *document);
        if (made->SetFirstPageFromForm(&holder, document)) {
            auto record = std::make_shared<StampInfoDynamic>();
            record->name = stamp->GetCaption();
            // The record shares ownership of the new document, which keeps it alive in the gallery
            // after this method returns.
            record->document = made;
            stamps->AddDynamicStamp(record);
        }
    } catch (const std::exception&) {
        // The gallery stays as it was.
    }
    Refresh(parameters);
}

void StampSaveDynamicAction::Update(const ActionParams&) {
    // Looks only at the view and its comments; that the current stamp is dynamic and has a caption
    // is tested in Execute.
    UpdateCommentState(GetActiveDocumentView(), false);
}

// Hiding comments.

HideCommentsAction::HideCommentsAction() : CommentAction(0) {
    // The annotation tools read AreCommentsHidden() in their Update, so they have to be refreshed
    // whenever this switch changes.
    AddAll(*this, kAnnotationTools);
    AddAll(*this, kFormTools);
    AddDependent(2613, 2614);
    AddAll(*this, kShapes);
}

void HideCommentsAction::Execute(const ActionParams& parameters) {
    if (DocumentView* view = GetActiveDocumentView()) {
        if (view->AreCommentsHidden()) {
            view->SetCommentsHidden(false);
        } else {
            view->SetCommentsHidden(true);
            // The frame around an annotation would otherwise remain active on a comment that is no
            // longer visible. A transformer on text or on an image is kept.
            if (IsAnnotationTransformer(view->GetActiveTransformer()))
                view->SetActiveTransformer(nullptr);
            // A hidden comment is no longer shown in the properties pane either.
            if (const std::shared_ptr<DocumentController> controller = view->GetDocument())
                controller->GetPropertiesView()->ShowAnnotation(nullptr);
        }
        EndAnnotationWork(*view);
    }
    Refresh(parameters);
}

void HideCommentsAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        return;
    }
    // Comments cannot be hidden or shown through this command while the tab order is being edited.
    SetEnabled(view->GetEditMode() != DocumentView::kTabOrder);
    SetChecked(view->AreCommentsHidden());
}

// Snapshot.

SnapshotAction::SnapshotAction() : CommentAction(24) {
    // The snapshot is an edit mode, so the other modes and tools change their check marks with it.
    AddAll(*this, kModes);
    AddDependent(2221, 2368);
    AddAll(*this, kAnnotationTools);
    AddAll(*this, kFormTools);
    AddAll(*this, kSignatureClipCrop);
    AddAll(*this, kShapes);
}

void SnapshotAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    // Leaving the snapshot goes to kEdit and not to the mode before it: starting from the pencil,
    // two presses end in kEdit.
    if (view != nullptr && Allowed())
        view->SetEditMode(view->GetEditMode() == DocumentView::kSnapshot ? DocumentView::kEdit
                                                                         : DocumentView::kSnapshot);
    Refresh(EmptyParams());
}

void SnapshotAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        return;
    }
    // A view without its controller keeps the state.
    if (!view->GetDocument())
        return;
    SetEnabled(KindEnabled() && !IsActiveDocumentZad());
    SetChecked(view->GetEditMode() == DocumentView::kSnapshot);
}

// Attachments.

void AttachmentAction::Execute(const ActionParams&) {
    PaneManager::Instance().TogglePane(kAttachmentsPane);
}

void AttachmentAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        return;
    }
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    // Follows the same rule as KindEnabled with the fixed kind 12: no permissions object means
    // enabled.
    SetEnabled(permissions == nullptr || permissions->IsEnabled(12));
}

// Retaining content as header.

namespace {

// The objects and text blocks of the current frame that can become header content.
struct RetainedContent {
    // -1 and 0 remain when the view has no active transformer.
    int32_t pageIndex = -1;
    int32_t kind = 0;
    // Borrowed pointers to elements of the page; this struct does not own them.
    std::vector<Core::PageElement*> objects;
    // Filled only for a text block with a selection, while ranges is filled only for a group, so
    // the two are never both in use.
    std::vector<int32_t> textBlocks;
    // A group's blocks, whole, latest first.
    std::vector<Core::ColontitleCapture::TextRange> ranges;
};

// Used by Update and Execute alike, so that the button's state and the work rest on the same
// reading of the selection. An image gives one object, a text block the blocks its caret selection
// touches, and a group its elements and text ranges.
RetainedContent ContentOf(DocumentView& view, PDFDocument& document) {
    RetainedContent content;
    const Transformer* transformer = view.GetActiveTransformer();
    if (transformer == nullptr)
        return content;
    content.pageIndex = transformer->GetPageIndex();
    content.kind = transformer->GetKind();
    if (content.kind == Transformer::kImage) {
        if (Core::PageElement* element = view.GetSelectedImage())
            content.objects.push_back(element);
    } else if (content.kind == Transformer::kTextBlock && document.GetCaret().HasSelection()) {
        content.textBlocks = document.GetCaret().GetSelectedBlocks(content.pageIndex);
    } else if (const auto* group = dynamic_cast<const MultiSelectionTransformer*>(transformer)) {
        content.objects = group->GetElements();
        content.ranges = group->GetSelectedTextRanges(true);
    }
    return content;
}

}  // namespace

HeaderRetainAction::HeaderRetainAction() : CommentAction(8) {
    AddAll(*this, kSaveUndoRedo);
}

void HeaderRetainAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    PDFDocument* document = DocumentOf(view);
    if (document == nullptr || !document->IsLoaded() || !Allowed())
        return;
    // Must be read before the group and the selection are cleared below, because both are what
    // ContentOf reads from. The vectors are copies and survive the clearing.
    RetainedContent content = ContentOf(*view, *document);
    if (content.objects.empty() && content.textBlocks.empty() && content.ranges.empty())
        return;
    if (auto* group = dynamic_cast<MultiSelectionTransformer*>(view->GetActiveTransformer()))
        group->Clear();
    view->ClearSelection();
    // Text ranges decide the route. A group of two images without text has none and goes to
    // RetainAsHeader with an empty block list; a group with text goes to RetainHeaderFooter.
    const bool retained =
        content.ranges.empty()
            ? document->RetainAsHeader(content.pageIndex, content.objects, content.textBlocks)
            : document->RetainHeaderFooter(content.pageIndex, content.objects,
                                           std::move(content.ranges));
    // The view is told of a change only when the document accepted the content; the selection is
    // gone in either case.
    if (retained)
        view->OnContentChanged();
}

void HeaderRetainAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    PDFDocument* document = DocumentOf(view);
    if (document == nullptr || !document->IsLoaded() || !KindEnabled()) {
        Disable();
        return;
    }
    const RetainedContent content = ContentOf(*view, *document);
    // A group passes even when it yields no content here, and is then enabled below; Execute
    // returns without a change if it is still empty.
    if (content.objects.empty() && content.textBlocks.empty() &&
        content.kind != Transformer::kMultipleSelection) {
        Disable();
        return;
    }
    switch (content.kind) {
        case Transformer::kTextBlock:
            // Exactly one block is required: a selection reaching over two blocks disables the
            // command.
            SetEnabled(content.textBlocks.size() == 1);
            break;
        case Transformer::kImage:
            // front() has an element here, because an image fills no text blocks and empty objects
            // have already led to the return above. An image that is already header content cannot
            // be retained again.
            SetEnabled(!document->IsHeaderContent(content.objects.front()));
            break;
        case Transformer::kMultipleSelection:
            Enable();
            break;
        default:
            break;
    }
}
