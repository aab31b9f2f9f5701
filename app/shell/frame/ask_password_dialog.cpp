/*
 * Asks for a password in a window that takes its size from the message. The constructor makes the
 * controls at provisional places; OnInitDialog then fixes the font and notes the window's border,
 * and only after that measures the message and arranges everything around it. The rectangle
 * measured there is the one painted later, so both steps must use the same font. Ask wraps the
 * whole run for callers that only want the answer.
 */
#include "app/shell/frame/ask_password_dialog.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/commands/actions/action_helpers.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kTitle = 3200;

// The message's lines: split at every line feed, the last ending at the end of the text.
std::vector<wxString> Lines(const std::u16string& message) {
    // "first\n\nthird" gives three lines with an empty one in the middle; an empty message still
    // gives one line.
    std::vector<wxString> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = message.find(u'\n', start);
        // With no further line feed, the count is larger than what remains and substr stops at the
        // end of the text.
        lines.push_back(ToWxString(message.substr(start, end - start)));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

AskPasswordDialog::AskPasswordDialog(const std::u16string& message, wxWindow* parent,
                                     int formatFlags)
    : SkinDialog(parent, 3200, wxString()), message_(message), formatFlags_(formatFlags) {
    // Template 3200 is laid out in dialog units of an 8-point font; the controls keep its sizes.
    wxFont font = GetFont();
    font.SetPointSize(8);
    // Set before the controls are made, because dialog units are converted by the dialog's current
    // font.
    SetFont(font);
    edit_ = new wxTextCtrl(this, kPasswordField, wxString(), ConvertDialogToPixels(wxPoint(7, 30)),
                           ConvertDialogToPixels(wxSize(171, 14)), wxTE_PASSWORD);
    auto* ok =
        new wxButton(this, wxID_OK, ToWxString(Localization::LoadText(300)),
                     ConvertDialogToPixels(wxPoint(68, 52)), ConvertDialogToPixels(wxSize(50, 14)));
    ok->SetDefault();
    // The password is copied here only, before the dialog ends, so Cancel and Escape leave it
    // empty.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        password_ = FromWxString(edit_->GetValue());
        EndModal(wxID_OK);
    });
    new wxButton(this, wxID_CANCEL, ToWxString(Localization::LoadText(301)),
                 ConvertDialogToPixels(wxPoint(129, 52)), ConvertDialogToPixels(wxSize(50, 14)));
    SetEscapeId(wxID_CANCEL);
    SetClientSize(ConvertDialogToPixels(wxSize(186, 74)));
}

bool AskPasswordDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    edit_->SetMaxLength(kLongestPassword);
    SetTitle(ToWxString(Localization::LoadTextCaption(kTitle)));
    UpdateDialogFont();
    // What title bar and borders add to the client area; ArrangeControls needs it to centre the
    // outer window.
    frame_ = GetSize() - GetClientSize();
    ArrangeControls();
    // Before the main window exists nothing would keep the prompt in sight.
    if (GetMainFrame() == nullptr)
        SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
    edit_->SetFocus();
    return true;
}

void AskPasswordDialog::MeasureMessage() {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    int width = 0;
    int height = 0;
    for (const wxString& line : Lines(message_)) {
        // An empty line is measured as a space, so it keeps a line's height.
        const wxSize extent = dc.GetTextExtent(line.empty() ? wxString(wxS(" ")) : line);
        width = std::max(width, extent.x);
        height += extent.y;
    }
    width = std::max(width, kNarrowestMessage);
    messageRect_ = wxRect(kMargin, kMargin, width, height);
}

void AskPasswordDialog::ArrangeControls() {
    MeasureMessage();
    constexpr int m = kMargin;
    wxWindow* ok = FindWindow(wxID_OK);
    wxWindow* cancel = FindWindow(wxID_CANCEL);
    const wxSize editSize = edit_->GetSize();
    const wxSize okSize = ok->GetSize();
    const wxSize cancelSize = cancel->GetSize();
    // Four margins in height: above the message, above the field, above the buttons and below
    // them. A 300-pixel message gives a client width of 300 + 18 = 318.
    const wxSize client(messageRect_.width + 2 * m,
                        messageRect_.height + editSize.y + okSize.y + 4 * m);
    const wxSize window = client + frame_;
    const wxRect desktop = wxDisplay(0u).GetGeometry();
    SetSize(desktop.x + (desktop.width - window.x) / 2, desktop.y + (desktop.height - window.y) / 2,
            window.x, window.y);
    SetClientSize(client);
    // GetBottom is the last row inside the rectangle, hence the 1: a message 20 high from 9 ends
    // at 28, and the field starts at 38.
    edit_->SetSize(m, messageRect_.GetBottom() + 1 + m, client.x - 2 * m, editSize.y);
    const int buttonsTop = edit_->GetRect().GetBottom() + 1 + m;
    cancel->SetSize(client.x - m - cancelSize.x, buttonsTop, cancelSize.x, cancelSize.y);
    // Placed from the right edge, past Cancel: in a width of 318 with both buttons 80 wide, Cancel
    // starts at 229 and OK at 140.
    ok->SetSize(client.x - m - cancelSize.x - m - okSize.x, buttonsTop, okSize.x, cancelSize.y);
}

void AskPasswordDialog::PaintContent(wxDC& dc) {
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(GetForegroundColour());
    dc.DrawLabel(ToWxString(message_), messageRect_, formatFlags_);
}

std::optional<std::u16string> AskPasswordDialog::Ask(wxWindow* parent,
                                                     const std::u16string& message) {
    AskPasswordDialog dialog(message, parent);
    // OK on an empty field returns an empty string, which differs from the nothing that Cancel
    // returns.
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPassword();
}
