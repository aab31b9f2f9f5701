#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/font.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include "app/annotations/markup_dialog_pool.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/win_structs.h"

class DocumentView;
class UnborderButton;
class wxTextCtrl;

// The pop-up note of a markup annotation on the screen: a borderless tool window floating over
// the view's frame, its frame and 20-pixel title strip painted in the note's colour (author and
// date in the inverted colour), a close button and the note's text. A press on the strip moves
// the window, a press on its edges sizes it; each drag is one undoable move of the pop-up. The
// window stands over the pop-up's rectangle, clamped into the view, and writes the rectangle
// back as it moves. Typing sets the note's text; undo inside the text is the window's own.
class MarkupDialogWindow : public wxFrame, public MarkupDialog {
public:
    static constexpr int kTitleHeight = 20;
    // The painted frame around the text, in pixels; its band sizes the window.
    static constexpr int kFrameWidth = 3;
    static constexpr int kCloseSize = 16;
    // The note colour of annotations without colour (0xRRGGBB).
    static constexpr uint32_t kDefaultColor = 0xFFC768;
    // The alpha of an inactive window where the display composes windows.
    static constexpr uint8_t kInactiveAlpha = 178;

    // A window of the view's pool: hidden until placed; destroyed with the last holder (or with
    // the view, whichever comes first).
    static std::shared_ptr<MarkupDialog> Make(DocumentView& view);

    void Attach(GUIMarkupAnnotation* annotation) override;
    GUIMarkupAnnotation* GetAttached() const override { return annotation_; }
    void Place() override;
    void RequestClamp() override { clampOnPlace_ = true; }
    // From the annotation: 0xAARRGGBB, alpha ignored.
    void SetColor(uint32_t argb) override;
    void Hide() override;
    bool IsOutside() const override { return outside_; }

    // Clamps the rectangle into the bounds, keeping its size where it fits; whether it moved.
    static bool Clamp(RECT& rect, const RECT& bounds);
    // Whether the title strip has room for the date beside the author.
    static bool ShowsDate(int authorWidth, int dateWidth, int clientWidth, int frameWidth);
    // The inverted note colour of the title text (0xRRGGBB).
    uint32_t GetTitleColor() const noexcept { return 0xFFFFFFu - noteColor_; }
    uint32_t GetNoteColor() const noexcept { return noteColor_; }
    wxTextCtrl* GetEdit() const noexcept { return edit_; }
    UnborderButton* GetCloseButton() const noexcept { return closeButton_; }
    // The window's rectangle on the screen written back to the pop-up (page space).
    void StoreRect(const RECT& screen);
    // Steps the text back one edit; false when there is none.
    bool UndoText();

    // The program's shortcuts that work wherever the keyboard is (Ctrl+S saves the document
    // from the note's text too): given a key and its modifiers (wxMOD_ flags), runs its command
    // and answers whether it did. The text keeps every other key.
    using ShortcutRunner = std::function<bool(int keyCode, int modifiers)>;
    static void SetShortcutRunner(ShortcutRunner runner);

private:
    explicit MarkupDialogWindow(DocumentView& view);

    enum class Drag { None, Move, Size };
    // Which edges a press at a point of the window sizes (bit 1 left, 2 top, 4 right, 8 bottom).
    int EdgesAt(const wxPoint& point) const;
    RECT ViewBounds() const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    // The window moved or sized for the pointer at the screen point.
    void DragTo(const wxPoint& screen);
    void EndDrag();
    void OnActivate(wxActivateEvent& event);
    // The view's top-level window shown, moved or framed by the window manager: the note
    // follows it.
    void OnTopLevelChanged(wxEvent& event);
    void FollowTopLevel();
    void PlaceLater();
    void OnTextChanged(wxCommandEvent& event);
    void OnTextKey(wxKeyEvent& event);
    void OnClose();
    void SetActiveLook(bool active);
    void UpdateReadOnly();
    void HideKeepingKeyboard();
    // The window takes the keyboard: raised and its text focused, also where no window manager
    // gives it the focus.
    void TakeKeyboard();

    DocumentView* view_;
    GUIMarkupAnnotation* annotation_ = nullptr;
    wxTextCtrl* edit_ = nullptr;
    UnborderButton* closeButton_ = nullptr;
    wxFont font_;
    uint32_t noteColor_ = kDefaultColor;
    bool outside_ = false;
    bool clampOnPlace_ = false;
    // The top-level window whose showing and moves place the note again.
    wxWeakRef<wxWindow> followed_;
    // Where the last placement put the window on the screen.
    wxRect placed_;
    Drag drag_ = Drag::None;
    int dragEdges_ = 0;
    wxPoint dragStart_;
    wxRect dragStartRect_;
    std::optional<Math::Rectangle> savedRect_;
    // The text before each edit, newest last.
    std::vector<wxString> textHistory_;
    wxString lastText_;
};
