#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/message_markup/message_text.h"
#include "launcher/layout/dialog_layout.h"
#include "launcher/message/dialog_font_updater.h"
#include "launcher/message/smart_bitmap.h"

class wxButton;

// The launcher's message box: a text with links, wrapped by words, an optional system icon and a
// row of buttons of the caller's captions and command ids.
namespace Message {

enum IconKind { IconError = 1, IconWarning = 2, IconInformation = 3, IconQuestion = 4 };

// What Escape and the close box give.
inline constexpr int kDialogCancel = 2;

struct ButtonEntry {
    std::u16string caption;
    int32_t id = 0;
};
using ButtonList = std::vector<ButtonEntry>;

class Dialog : public wxDialog, public DialogFontUpdater {
public:
    Dialog(ButtonList buttons, std::u16string text, std::u16string caption, int icon,
           wxWindow* parent);
    ~Dialog() override;

    // Runs the box modally: the command id of the button that ended it, or 2 for Escape and the
    // close box.
    static int Show(const ButtonList& buttons, const std::u16string& text,
                    const std::u16string& caption, int icon, wxWindow* parent);
    // One standard button: 1 "&OK", 2 "&Cancel", 6 "Yes", 7 "No", 8 "Close"; another id gets an
    // empty caption.
    static int ShowStandard(int32_t id, const std::u16string& caption, const std::u16string& text,
                            int icon, wxWindow* parent);
    static ButtonList StandardButtons(int32_t id);

    // The plain form appends a plain line per line of the text, the other a link line.
    static void SplitAndAdd(TextList& elements, std::u16string_view text);
    static void SplitAndAdd(TextList& elements, std::u16string_view text,
                            std::u16string_view target);

    // Fonts, buttons, layout, size and place; run by ShowModal's caller before the box shows.
    bool OnInitDialog();
    int ShowModal() override;

    const DialogLayout& GetLayout() const { return layout_; }
    const TextList& GetElements() const { return elements_; }
    const SmartBitmap& GetIcon() const { return icon_; }
    wxButton* GetButton(int32_t id) const;

    // What a click on a link calls; the desktop's opener unless replaced (null puts it back).
    static void SetLinkOpener(std::function<void(const std::u16string&)> opener);
    // The icon of the boxes shown from then on, the program's own; an empty picture takes it
    // away.
    static void SetWindowIcon(const SmartBitmap& picture);

private:
    void ParseMessage();
    void CreateButtons();
    void PlaceButtons();
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLButtonUp(wxMouseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    std::u16string caption_;
    std::u16string text_;
    SmartBitmap icon_;
    ButtonList buttons_;
    std::vector<wxButton*> created_;  // Children: the window destroys them.
    std::vector<SIZE> buttonSizes_;
    TextList elements_;
    DialogLayout layout_;
    int32_t rowTop_ = 0;
    bool initialised_ = false;
    bool placed_ = false;  // The layout is done: size changes move the buttons.
    wxSize clientSize_;    // The client area the layout needs.
    wxSize centredSize_;   // The window size the box was last centred with.
    // Bounds the corrections, should a window manager hold the window to another size.
    static constexpr int kMaxFrameChanges = 8;
    int frameChanges_ = 0;
};

}  // namespace Message
