/*
 * Runs the image commands against the active edit view: inserting a file, copying, changing
 * resolution, clipping, cropping and recognising text. The view does the image work; the actions
 * decide whether it may happen and pass on a path, a mode or a target resolution. Update reads the
 * frame kind, edit mode or image record to set the control, and Execute asks for permission again
 * before it touches the view. Clipping and cropping keep their state in the view's edit mode, so a
 * second run of either command can tell that the first one took place.
 */
#include "app/commands/actions/image_actions.h"

#include <wx/filedlg.h>

#include <stdexcept>

#include "app/commands/actions/action_helpers.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_permissions.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/edit_view.h"
#include "platform/utf8/utf8.h"

namespace {

// These constants cover three separate number ranges: kCopy to kImageResolution are kinds of
// permission, kEditMode to kCropMode are edit modes, and the two frame values are transformer
// kinds.
constexpr uint32_t kCopy = 6;
constexpr uint32_t kModify = 8;
constexpr uint32_t kInsertImage = 10;
constexpr uint32_t kImageResolution = 26;
constexpr int32_t kEditMode = 3;
constexpr int32_t kClipMode = 18;
constexpr int32_t kCropMode = 20;
constexpr int32_t kImageFrame = 2;
constexpr int32_t kCropFrame = 16;
// The ribbon tab the clipping tool works with.
constexpr int kClippingTab = 2;

struct Key {
    uint32_t group;
    uint32_t command;
};

constexpr Key kSave{2213, 57603};
constexpr Key kSaveAs{2213, 57604};
constexpr Key kUndo{2234, 57643};
constexpr Key kRedo{2234, 57644};
constexpr Key kFixed[] = {{2239, 2545}, {2239, 2546}, {2239, 2547}};
constexpr Key kCustom{2239, 2548};
constexpr Key kInsert{2239, 2380};
constexpr Key kClip{2239, 2572};
constexpr Key kCrop{2239, 2586};
// What a change of tool refreshes: the modes, the snapshot, the comment, form-field and
// signature tools, the page commands, the saves and the shapes.
constexpr Key kToolDependents[] = {
    {2212, 2306},  {2212, 2308}, {2247, 2411}, {2241, 2300}, {2241, 2336}, {2241, 2378},
    {2241, 2417},  {2241, 2388}, {2559, 2566}, {2559, 2560}, {2559, 2561}, {2559, 2562},
    {2559, 2563},  {2559, 2564}, {2225, 2366}, {2236, 2375}, {2236, 2376}, {2236, 2377},
    {2236, 2401},  {2236, 2576}, {2236, 2604}, {2236, 2601}, {2236, 2612}, {2213, 57603},
    {2213, 57604}, {2248, 2382}, {2248, 2383}};

void Add(Action& action, const Key& key) {
    action.AddDependent(key.group, key.command);
}
template <size_t N>
void Add(Action& action, const Key (&keys)[N]) {
    for (const Key& key : keys)
        Add(action, key);
}

// The form for Update, which only queries the state. A view without a permissions object counts as
// disabled.
bool Enabled(EditView& view, uint32_t kind) {
    DocumentPermissions* permissions = view.GetEditPermissions();
    return permissions != nullptr && permissions->IsEnabled(kind);
}

// The form for Execute: it passes true to IsAllowed, where Enabled has no such argument. Keep it
// out of Update, which should not start anything on the user's side. A missing permissions object
// is a refusal here too.
bool Allowed(EditView& view, uint32_t kind) {
    DocumentPermissions* permissions = view.GetEditPermissions();
    return permissions != nullptr && permissions->IsAllowed(kind, true);
}

// Both parts are needed. An empty image frame fails the second test, and the crop frame (16) fails
// the first even when it holds an image, so copying and resolution changes are not offered during
// a crop.
bool HoldsImage(EditView& view) {
    return view.GetTransformerKind() == kImageFrame && view.TransformerHoldsObjects();
}

// Holds what clipping and cropping have in common. Neither of the two is in these lists; each
// constructor adds the other one, so that no action depends on itself.
void AddToolDependents(Action& action) {
    Add(action, kToolDependents);
    Add(action, kFixed);
    Add(action, kCustom);
    Add(action, kInsert);
}

}  // namespace

// Insert.

InsertImageAction::InsertImageAction() {
    Add(*this, kSave);
    Add(*this, kUndo);
    Add(*this, kRedo);
}

// The text alternates descriptions and patterns, separated by bars, with semicolons between the
// patterns of one entry. The first pair is the one that filter index 0 selects in Execute.
const char* InsertImageAction::Filter() {
    return "All images|*.bmp;*.jpg;*.jpeg;*.png;*.gif|Bitmap image|*.bmp|JPEG image|*.jpg;*.jpeg|"
           "GIF image|*.gif|PNG image|*.png";
}

void InsertImageAction::Execute(const ActionParams& parameters) {
    EditView* view = GetActiveEditView();
    if (view == nullptr)
        return;
    if (!Allowed(*view, kInsertImage)) {
        Refresh(parameters);
        return;
    }
    wxFileDialog dialog(GetMainFrame(), wxS("Open"), wxEmptyString, wxEmptyString,
                        wxString::FromUTF8(Filter()),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_PREVIEW);
    dialog.SetFilterIndex(0);
    // Cancelling, or an empty path, ends the command without a message and without a refresh.
    if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty())
        return;
    // Only runtime errors become a message box; these include std::filesystem errors, which derive
    // from them. Other exceptions pass on to the caller.
    try {
        view->InsertImageFromFile(std::filesystem::path(dialog.GetPath().utf8_string()));
    } catch (const std::runtime_error& error) {
        Message::ShowError(std::string(error.what()));
    }
}

void InsertImageAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    // Inserting needs edit mode but no frame, because the image comes from a file and not from the
    // selection.
    SetEnabled(view != nullptr && Enabled(*view, kInsertImage) && view->GetEditMode() == kEditMode);
}

// Copy the image.

CopyOriginalImageAction::CopyOriginalImageAction() {
    AddDependent(2234, 57637);
    AddDependent(2234, 2450);
    AddDependent(2221, 2368);
}

void CopyOriginalImageAction::Execute(const ActionParams&) {
    EditView* view = GetActiveEditView();
    // The frame is tested only in Update; this method checks the view and the permission.
    if (view != nullptr && Allowed(*view, kCopy))
        view->CopyImage(true);
}

void CopyOriginalImageAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    SetEnabled(view != nullptr && Enabled(*view, kCopy) && HoldsImage(*view));
}

// Resolutions.

CustomResolutionAction::CustomResolutionAction() {
    Add(*this, kSave);
    Add(*this, kUndo);
    Add(*this, kRedo);
    Add(*this, kFixed);
}

void CustomResolutionAction::Execute(const ActionParams& parameters) {
    EditView* view = GetActiveEditView();
    if (view == nullptr)
        return;
    if (!Allowed(*view, kImageResolution)) {
        Refresh(parameters);
        return;
    }
    // The dialog makes the change itself.
    if (HoldsImage(*view) && view->RunImageResolutionDialog())
        view->RefreshChangedImage();
}

void CustomResolutionAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    SetEnabled(view != nullptr && HoldsImage(*view) && Enabled(*view, kImageResolution));
}

FixedResolutionAction::FixedResolutionAction(float target, uint32_t command) : target_(target) {
    Add(*this, kSave);
    Add(*this, kUndo);
    Add(*this, kRedo);
    for (const Key& key : kFixed) {
        if (key.command != command)
            Add(*this, key);
    }
}

void FixedResolutionAction::Execute(const ActionParams& parameters) {
    EditView* view = GetActiveEditView();
    // Permission is asked before the image is looked at, so a refusal skips the rest. Refresh
    // below runs in every case and brings the check marks of the three fixed resolutions up to
    // date.
    if (view != nullptr && Allowed(*view, kImageResolution) &&
        view->GetTransformerKind() == kImageFrame) {
        SelectedImageInfo info;
        // An image at or below the target is left as it is: this only downsamples.
        if (view->GetSelectedImageInfo(info) && info.resolution > target_)
            view->SetImageResolution(target_);
    }
    Refresh(parameters);
}

void FixedResolutionAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    SelectedImageInfo info;
    // The record is filled by the last test in this chain, so the comparisons below may use info
    // only because a failed call has already returned.
    if (view == nullptr || !HoldsImage(*view) || !view->GetSelectedImageInfo(info)) {
        Disable();
        Uncheck();
        return;
    }
    // An image at 150 checks and disables the 150 command, enables 96 and leaves 300 disabled and
    // unchecked. The comparison is exact: at 150.5 the 150 command is enabled and not checked.
    SetChecked(info.resolution == target_);
    SetEnabled(info.resolution > target_);
}

// Clipping and crop.

ClippAction::ClippAction() {
    AddToolDependents(*this);
    Add(*this, kCrop);
    AddDependent(2212, 2307);
}

void ClippAction::Execute(const ActionParams& parameters) {
    EditView* view = GetActiveEditView();
    if (view == nullptr || !Allowed(*view, kModify))
        return;
    // Leaving the clipping mode goes to edit mode, whichever mode was set before clipping began.
    if (view->GetEditMode() == kClipMode) {
        view->SetEditMode(kEditMode);
    } else {
        // The tab first: bringing a tab forward switches to its tool, which would end the
        // clipping at once.
        RibbonBuilder::Instance().SelectTab(kClippingTab);
        view->SetEditMode(kClipMode);
    }
    Refresh(parameters);
}

void ClippAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    if (view == nullptr || view->GetTransformerKind() == 0) {
        Disable();
        Uncheck();
        return;
    }
    // While clipping is on, the command stays enabled whatever the frame holds, so that it can be
    // switched off again. A frame kind of 0 has already disabled it above.
    SetEnabled((Enabled(*view, kModify) && HoldsImage(*view)) || view->GetEditMode() == kClipMode);
    SetChecked(view->GetEditMode() == kClipMode);
}

CropAction::CropAction() {
    AddToolDependents(*this);
    Add(*this, kClip);
    // 57635 is the cut command, which is not offered while a crop frame is up and so has to follow
    // each change of crop.
    AddDependent(2234, 57635);
}

void CropAction::Execute(const ActionParams& parameters) {
    EditView* view = GetActiveEditView();
    if (view == nullptr || !Allowed(*view, kModify))
        return;
    // The second click applies the crop only if both the mode (20) and the frame (16) are those of
    // a crop. Any other combination, such as mode 20 with frame 2, starts a new crop.
    if (view->GetEditMode() == kCropMode && view->GetTransformerKind() == kCropFrame)
        view->ApplyCrop();
    else
        view->StartCrop();
    Refresh(parameters);
}

void CropAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    const int32_t kind = view != nullptr ? view->GetTransformerKind() : 0;
    if (view == nullptr || kind == 0) {
        Disable();
        Uncheck();
        return;
    }
    // Both kinds of frame count: the image frame so that a crop can be started, the crop frame so
    // that it can be applied.
    SetEnabled(Enabled(*view, kModify) && view->TransformerHoldsObjects() &&
               (kind == kImageFrame || kind == kCropFrame));
    SetChecked(view->GetEditMode() == kCropMode);
}

// Recognise.

RecognizeAction::RecognizeAction() = default;

void RecognizeAction::Execute(const ActionParams&) {
    EditView* view = GetActiveEditView();
    SelectedImageInfo info;
    // The call serves as a test here: info is not used, but without an image record recognition
    // does not start.
    if (view != nullptr && Allowed(*view, kCopy) && view->GetSelectedImageInfo(info))
        view->StartRecognition();
}

void RecognizeAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    SelectedImageInfo info;
    SetEnabled(view != nullptr && Enabled(*view, kCopy) && HoldsImage(*view) &&
               view->GetSelectedImageInfo(info));
}
