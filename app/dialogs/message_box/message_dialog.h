#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/message_markup/message_layout.h"
#include "app/dialogs/message_markup/message_text.h"
#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/shell/ui_images/smart_bitmap.h"

class wxButton;

namespace Message {

// The message box window. It lays its text out itself, with word wrapping, and draws links
// underlined; a click on a link opens it (see OpenLink).
class Dialog : public SkinDialog {
public:
    Dialog(std::u16string caption, std::u16string text, ButtonList buttons, int icon,
           wxWindow* parent);
    ~Dialog() override;

    bool OnInitDialog() override;

    // The message text's elements, appended to the list.
    void ParseMarkup(TextList& elements) const;
    // Shows the text as it stands: its link markup is not read (a text from a document).
    void SetPlainText(bool plain) { plainText_ = plain; }
    static void SplitAndAdd(TextList& elements, std::u16string_view text);
    static void SplitAndAdd(TextList& elements, std::u16string_view text,
                            std::u16string_view target);

    const MessageLayout& GetLayout() const { return layout_; }
    const TextList& GetElements() const { return elements_; }
    const std::u16string& GetText() const noexcept { return text_; }
    const SmartBitmap& GetIcon() const { return icon_; }
    // The button of the identifier, none when there is none.
    wxButton* GetButton(int32_t id) const;

protected:
    void PaintContent(wxDC& dc) override;

private:
    POINT ToTextPoint(const wxPoint& client) const;
    bool OverLink(const wxPoint& client) const;
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // The identifier Enter ends the box with.
    int ReturnButtonId() const;
    void OnButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    std::u16string caption_;
    std::u16string text_;
    SmartBitmap icon_;
    ButtonList buttons_;
    std::vector<wxButton*> created_;  // Children: the window destroys them.
    MessageLayout layout_;
    TextList elements_;
    bool plainText_ = false;
};

}  // namespace Message
