#pragma once

#include <cstdint>
#include <filesystem>

class DocumentPermissions;

// What is known of the image selected in the view's image frame.
struct SelectedImageInfo {
    // Dots per inch of the image as placed on its page.
    float resolution = 0.0f;
};

// What the edit, clipboard and image commands ask of the editing view. The document view
// implements it; the commands' tests stand in a view of their own.
class EditView {
public:
    virtual ~EditView() = default;

    // The guard of the view's document; null without one.
    virtual DocumentPermissions* GetEditPermissions() = 0;
    virtual int32_t GetEditMode() const = 0;
    virtual int32_t SetEditMode(int32_t mode) = 0;
    // The kind of the current frame (0 none, 2 an image or placed objects, 8 a multi-selection,
    // 16 a crop frame) and whether it holds objects.
    virtual int32_t GetTransformerKind() const = 0;
    virtual bool TransformerHoldsObjects() const = 0;
    // Whether the multi-selection holds no pictures (its text blocks apart); true without one.
    virtual bool IsMultiSelectionEmpty() const = 0;

    // The clipboard: the checks with a prompt for refused permissions, then the state tests
    // without one.
    virtual bool CanCopy() = 0;
    virtual bool CanCut() = 0;
    virtual bool CanPaste() = 0;
    virtual bool CanPasteNow() = 0;
    virtual bool HasCopyableSelection() = 0;
    virtual bool HasCuttableSelection() = 0;
    virtual bool HasTextSelection() = 0;
    virtual void Copy() = 0;
    virtual void Cut() = 0;
    // 0 when pasted, -3 when the clipboard offers nothing to paste.
    virtual int32_t Paste(bool fromContextMenu) = 0;
    virtual void CopyTextAsTable() = 0;
    virtual void UpdateCaretPosition() = 0;

    virtual bool CanUndo() = 0;
    virtual bool CanRedo() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;

    // The selected image one step up or down the page's drawing order.
    virtual bool CanChangeZOrder(bool towardsFront) = 0;
    virtual void BringToFront() = 0;
    virtual void SendToBack() = 0;

    // Raises std::runtime_error with the text to show when the file gives no picture.
    virtual void InsertImageFromFile(const std::filesystem::path& path) = 0;
    virtual bool GetSelectedImageInfo(SelectedImageInfo& info) = 0;
    virtual void SetImageResolution(float dotsPerInch) = 0;
    virtual void CopyImage(bool original) = 0;
    // The custom resolution dialog over the selected image; true for OK.
    virtual bool RunImageResolutionDialog() = 0;
    virtual void StartRecognition() = 0;
    // Crop: the frame's crop applied and the view back at editing, or the crop frame put on
    // the selected image.
    virtual void ApplyCrop() = 0;
    virtual void StartCrop() = 0;
    // After a change of the selected image's page: marked, and laid out again.
    virtual void RefreshChangedImage() = 0;
};

// The editing view the commands act on: the active document view, or what a test put in its
// place. Null without one.
EditView* GetActiveEditView();
void SetEditViewForTesting(EditView* view);
