#include "app/dialogs/message_box/message_dialog.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

#include "app/dialogs/message_box/wx_text_measurer.h"
#include "app/dialogs/message_markup/link_opener.h"
#include "app/dialogs/message_markup/markup.h"
#include "app/shell/ui_images/cursor.h"

namespace Message {
namespace {

int SystemIconOf(int kind) {
    switch (kind) {
        case kIconError:
            return SmartBitmap::kIconHand;
        case kIconWarning:
            return SmartBitmap::kIconExclamation;
        case kIconInformation:
            return SmartBitmap::kIconAsterisk;
        case kIconQuestion:
            return SmartBitmap::kIconQuestion;
        default:
            return 0;
    }
}

}  // namespace

// A caption and a modal frame, no system menu and so no close box.
Dialog::Dialog(std::u16string caption, std::u16string text, ButtonList buttons, int icon,
               wxWindow* parent)
    : SkinDialog(parent, wxID_ANY, ToWxString(caption), wxCAPTION),
      caption_(std::move(caption)),
      text_(std::move(text)),
      buttons_(std::move(buttons)) {
    if (int id = SystemIconOf(icon); id != 0) {
        icon_.LoadStockIcon(id);
    }
    Bind(wxEVT_MOTION, &Dialog::OnMouseMove, this);
    // The pointer may come in straight onto a link, with no move inside after it.
    Bind(wxEVT_ENTER_WINDOW, &Dialog::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &Dialog::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &Dialog::OnLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &Dialog::OnLeave, this);
    Bind(wxEVT_CHAR_HOOK, &Dialog::OnCharHook, this);
    Bind(wxEVT_BUTTON, &Dialog::OnButton, this);
    Bind(wxEVT_CLOSE_WINDOW, &Dialog::OnClose, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // The toolkit hides focus rings until a key is pressed in the window; the box opens with
        // the focus on the button Return presses, and shows which one that is.
        if (event.IsShown() && GetHandle() != nullptr)
            gtk_window_set_focus_visible(GTK_WINDOW(GetHandle()), TRUE);
    });
}

void Dialog::ParseMarkup(TextList& elements) const {
    if (plainText_)
        Message::SplitAndAdd(elements, text_);
    else
        Message::ParseMarkup(text_, elements);
}

void Dialog::SplitAndAdd(TextList& elements, std::u16string_view text) {
    Message::SplitAndAdd(elements, text);
}

void Dialog::SplitAndAdd(TextList& elements, std::u16string_view text, std::u16string_view target) {
    Message::SplitAndAdd(elements, text, target);
}

bool Dialog::OnInitDialog() {
    bool result = SkinDialog::OnInitDialog();
    if (!result) {
        return false;
    }
    SetTitle(ToWxString(caption_));
    UpdateDialogFont();
    if (GetNormalFont() == nullptr) {
        return result;
    }
    wxClientDC dc(this);
    dc.SetFont(*GetNormalFont());
    WxTextMeasurer measurer(dc);

    elements_.clear();
    ParseMarkup(elements_);

    std::vector<std::u16string> texts;
    for (const Button& button : buttons_.GetButtons()) {
        texts.push_back(button.text);
    }
    std::optional<int32_t> captionWidth;
    if (!caption_.empty()) {
        wxClientDC captionDc(this);
        captionDc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        captionWidth = WxTextMeasurer(captionDc).Measure(caption_).cx;
    }
    layout_ = LayoutMessage(elements_, SIZE{icon_.GetWidth(), icon_.GetHeight()}, texts, measurer,
                            captionWidth);
    CenterWithSize(wxSize(layout_.window.cx, layout_.window.cy));

    for (wxButton* button : created_) {
        button->Destroy();
    }
    created_.clear();
    const auto& buttons = buttons_.GetButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const RECT& r = layout_.buttons[i];
        created_.push_back(new wxButton(this, buttons[i].id, ToWxString(buttons[i].text),
                                        wxPoint(r.left, r.top),
                                        wxSize(r.right - r.left, r.bottom - r.top)));
    }
    UpdateDialogFont();
    Refresh();
    return result;
}

wxButton* Dialog::GetButton(int32_t id) const {
    for (wxButton* button : created_) {
        if (button->GetId() == id) {
            return button;
        }
    }
    return nullptr;
}

void Dialog::PaintContent(wxDC& dc) {
    icon_.Draw(layout_.icon.x, layout_.icon.y, &dc);
    if (GetNormalFont() == nullptr) {
        return;
    }
    dc.SetFont(*GetNormalFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    WxTextPainter painter(dc, wxPoint(layout_.text.left, layout_.text.top));
    for (const auto& element : elements_) {
        element->Paint(painter);
    }
}

POINT Dialog::ToTextPoint(const wxPoint& client) const {
    return POINT{client.x - layout_.text.left, client.y - layout_.text.top};
}

bool Dialog::OverLink(const wxPoint& client) const {
    POINT point = ToTextPoint(client);
    for (const auto& element : elements_) {
        if (element->HitTest(point)) {
            return true;
        }
    }
    return false;
}

Dialog::~Dialog() {
    Cursor::Instance().Detach(this);
}

void Dialog::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    // The cursor shows on the window under the pointer.
    Cursor::Instance().Attach(this);
    Cursor::Instance().Set(OverLink(event.GetPosition()) ? Cursor::kLink : Cursor::kArrow);
}

void Dialog::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    Cursor::Instance().Attach(this);
    Cursor::Instance().Set(OverLink(event.GetPosition()) ? Cursor::kLinkPressed : Cursor::kArrow);
}

void Dialog::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    POINT point = ToTextPoint(event.GetPosition());
    std::u16string target;
    for (const auto& element : elements_) {
        target = element->GetLink(point);
        if (!target.empty()) {
            break;
        }
    }
    if (target.empty()) {
        Cursor::Instance().Set(Cursor::kArrow);
        return;
    }
    Cursor::Instance().Set(Cursor::kLink);
    // A failed open is not reported to the user; the log has it.
    OpenLink(target);
}

void Dialog::OnLeave(wxMouseEvent& event) {
    event.Skip();
    Cursor::Instance().Set(Cursor::kArrow);
    Cursor::Instance().Detach(this);
}

void Dialog::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // Enter presses the button that has the focus, the one drawn as the box's default:
            // at "Save changes?" that is Yes until Tab moves on. Without a focused button it
            // takes the first one, on which the box opens; a box without buttons ends with 1.
            // A button outside the identifiers that end the box does nothing, as its click.
            if (const int id = ReturnButtonId(); id >= 1 && id <= 11)
                EndModal(id);
            return;
        case WXK_ESCAPE:
            EndModal(kCancel);
            return;
        default:
            event.Skip();
    }
}

int Dialog::ReturnButtonId() const {
    const wxWindow* focus = wxWindow::FindFocus();
    for (wxButton* button : created_) {
        if (button == focus)
            return button->GetId();
    }
    return created_.empty() ? kOk : created_.front()->GetId();
}

void Dialog::OnButton(wxCommandEvent& event) {
    // Identifiers 1 to 11 end the box; others are ignored.
    if (event.GetId() >= 1 && event.GetId() <= 11) {
        EndModal(event.GetId());
    }
}

void Dialog::OnClose(wxCloseEvent&) {
    if (IsModal()) {
        EndModal(kCancel);
    } else {
        Hide();
    }
}

}  // namespace Message
