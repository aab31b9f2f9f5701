/*
 * Builds a modal message box, lays it out once and then answers its events. The constructor only
 * stores the contents and binds the handlers; ShowModal runs OnInitDialog first, which makes fonts
 * and buttons, parses the text and computes the layout. Painting and link clicks both read
 * elements_ and layout_, while size events correct the window and move the button row. Buttons,
 * Escape and the close box end the modal loop with the result. The link opener and the window icon
 * are shared by all boxes.
 */
#include "launcher/message/message_dialog.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/icon.h>
#include <wx/settings.h>

#include "app/dialogs/message_box/wx_text_measurer.h"
#include "app/dialogs/message_markup/link_opener.h"
#include "app/dialogs/message_markup/markup.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "launcher/message/center_dialog.h"
#include "launcher/texts/localization.h"

namespace Message {
namespace {

void OpenOnDesktop(const std::u16string& target) {
    // Web addresses only reach the browser; see OpenLink.
    OpenLink(target);
}

// A function-local static is made at first use, so it does not depend on the order in which
// globals are initialised. The reference lets SetLinkOpener replace the value.
std::function<void(const std::u16string&)>& LinkOpener() {
    static std::function<void(const std::u16string&)> opener = OpenOnDesktop;
    return opener;
}

wxIcon& WindowIcon() {
    static wxIcon icon;
    return icon;
}

}  // namespace

// A caption, a close box and a modal frame, always on top, as the launcher's only window.
Dialog::Dialog(ButtonList buttons, std::u16string text, std::u16string caption, int icon,
               wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWxString(caption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP),
      caption_(std::move(caption)),
      text_(std::move(text)),
      buttons_(std::move(buttons)) {
    icon_.SetIcon(icon);
    if (WindowIcon().IsOk()) {
        SetIcon(WindowIcon());
    }
    // With this style the toolkit does not erase the background before painting, so OnPaint has to
    // clear the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &Dialog::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &Dialog::OnLButtonUp, this);
    // The char hook comes before the focused control gets the key, so Escape works while a button
    // has the focus.
    Bind(wxEVT_CHAR_HOOK, &Dialog::OnCharHook, this);
    Bind(wxEVT_BUTTON, &Dialog::OnButton, this);
    Bind(wxEVT_CLOSE_WINDOW, &Dialog::OnClose, this);
    Bind(wxEVT_SIZE, &Dialog::OnSize, this);
}

Dialog::~Dialog() = default;

int Dialog::Show(const ButtonList& buttons, const std::u16string& text,
                 const std::u16string& caption, int icon, wxWindow* parent) {
    Dialog dialog(buttons, text, caption, icon, parent);
    return dialog.ShowModal();
}

ButtonList Dialog::StandardButtons(int32_t id) {
    // An id without a case keeps 0: id 6 loads text 304, id 99 loads text 0.
    int32_t textId = 0;
    switch (id) {
        case 1:
            textId = 302;
            break;
        case 2:
            textId = 301;
            break;
        case 6:
            textId = 304;
            break;
        case 7:
            textId = 305;
            break;
        case 8:
            textId = 303;
            break;
        default:
            break;
    }
    return ButtonList{{Localization::LoadText(textId), id}};
}

int Dialog::ShowStandard(int32_t id, const std::u16string& caption, const std::u16string& text,
                         int icon, wxWindow* parent) {
    return Show(StandardButtons(id), text, caption, icon, parent);
}

void Dialog::SplitAndAdd(TextList& elements, std::u16string_view text) {
    Message::SplitAndAdd(elements, text);
}

void Dialog::SplitAndAdd(TextList& elements, std::u16string_view text, std::u16string_view target) {
    Message::SplitAndAdd(elements, text, target);
}

void Dialog::SetLinkOpener(std::function<void(const std::u16string&)> opener) {
    // Calling an empty std::function throws, so null is turned into the default here and
    // OnLButtonUp can call the opener unchecked.
    LinkOpener() = opener ? std::move(opener) : OpenOnDesktop;
}

void Dialog::SetWindowIcon(const SmartBitmap& picture) {
    // Reset first, so that an empty picture leaves an invalid icon, which the constructor then
    // skips. Boxes already built keep theirs.
    WindowIcon() = wxIcon();
    if (!picture.IsEmpty()) {
        WindowIcon().CopyFromBitmap(picture.GetBitmap());
    }
}

int Dialog::ShowModal() {
    // The caller may have run OnInitDialog already, to look at the layout for instance. A second
    // run would add every button again, since created_ only grows.
    if (!initialised_) {
        OnInitDialog();
    }
    return wxDialog::ShowModal();
}

void Dialog::ParseMessage() {
    elements_.clear();
    ParseMarkup(text_, elements_);
}

void Dialog::CreateButtons() {
    wxClientDC dc(this);
    // The font must be set before measuring, as the button sizes follow from the caption's extent.
    // OnInitDialog returns early on a null font, so the dereference holds.
    dc.SetFont(*GetNormalFont());
    WxTextMeasurer measurer(dc);
    for (const ButtonEntry& entry : buttons_) {
        SIZE size = ButtonSize(measurer, entry.caption);
        created_.push_back(new wxButton(this, entry.id, ToWxString(entry.caption),
                                        wxDefaultPosition, wxSize(size.cx, size.cy)));
    }
}

bool Dialog::OnInitDialog() {
    initialised_ = true;
    SetTitle(ToWxString(caption_));
    UpdateDialogFont(this);
    // Without a font nothing can be measured: the box gets no buttons or layout, and placed_ stays
    // false, so OnSize does nothing. Escape and the close box still end it.
    if (GetNormalFont() == nullptr) {
        return true;
    }
    CreateButtons();
    // Start from the template's size, so that the frame around the client area is known.
    SetSize(wxSize(372, 180));
    const wxSize outer = GetSize();
    const wxSize client = GetClientSize();
    // An outer size of 372 by 180 around a client area of 372 by 150 gives a frame of 0 by 30.
    const SIZE frame{outer.x - client.x, outer.y - client.y};

    ParseMessage();
    wxClientDC dc(this);
    dc.SetFont(*GetNormalFont());
    WxTextMeasurer measurer(dc);
    std::vector<SIZE> buttonSizes;
    for (wxButton* button : created_) {
        buttonSizes.push_back(SIZE{button->GetSize().x, button->GetSize().y});
    }
    layout_ = LayoutDialog(elements_, SIZE{icon_.GetWidth(), icon_.GetHeight()}, buttonSizes, frame,
                           RECT{0, 0, client.x, client.y}, measurer);
    SetMinSize(wxDefaultSize);
    centredSize_ = wxSize(layout_.window.cx, layout_.window.cy);
    CenterDialog(centredSize_, this);
    // What the layout needs inside the frame: a window manager's frame is known only once the
    // window is mapped, and a size given before then may lose the frame's height to it.
    clientSize_ = wxSize(layout_.window.cx - frame.cx, layout_.window.cy - frame.cy);
    SetClientSize(clientSize_);
    buttonSizes_ = std::move(buttonSizes);
    rowTop_ = layout_.buttons.empty() ? 0 : layout_.buttons.front().top;
    // Set only after clientSize_, buttonSizes_ and rowTop_ are filled. The sizing calls above can
    // raise size events, and OnSize must not work from unfinished values.
    placed_ = true;
    PlaceButtons();
    // Once more, for the buttons made above.
    UpdateDialogFont(this);
    return true;
}

void Dialog::PlaceButtons() {
    // Centred in the client area the window really has: the window manager's frame is known
    // only once the window shows.
    layout_.buttons = Message::PlaceButtons(buttonSizes_, 0, GetClientSize().x, rowTop_);
    for (size_t i = 0; i < created_.size() && i < layout_.buttons.size(); ++i) {
        const RECT& r = layout_.buttons[i];
        created_[i]->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

// No Skip: the toolkit's default would stretch a lone button over the whole box.
void Dialog::OnSize(wxSizeEvent&) {
    // The counter rises with each size event after the layout, whether or not it needs a
    // correction. After eight the window's size and place are left alone, but the buttons still
    // follow the client area.
    if (placed_ && ++frameChanges_ <= kMaxFrameChanges) {
        // The frame became known: it may have taken from the client area, which is given back,
        // and the box is centred again with the frame it now has.
        if (GetClientSize() != clientSize_) {
            SetClientSize(clientSize_);
        }
        if (GetSize() != centredSize_) {
            // Stored before centring, because the calls here can raise another size event; that
            // one then finds the sizes equal and the chain ends.
            centredSize_ = GetSize();
            CenterDialog(centredSize_, this);
        }
    }
    if (placed_) {
        PlaceButtons();
        Refresh();
    }
}

// Gives null for an unknown id, and for every id until OnInitDialog has made the buttons.
wxButton* Dialog::GetButton(int32_t id) const {
    for (wxButton* button : created_) {
        if (button->GetId() == id) {
            return button;
        }
    }
    return nullptr;
}

void Dialog::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    icon_.Draw(dc, wxPoint(layout_.icon.x, layout_.icon.y));
    if (GetNormalFont() == nullptr) {
        return;
    }
    dc.SetFont(*GetNormalFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The elements keep coordinates relative to the text area's corner, so the painter gets that
    // corner as its origin.
    WxTextPainter painter(dc, wxPoint(layout_.text.left, layout_.text.top));
    for (const auto& element : elements_) {
        element->Paint(painter);
    }
}

void Dialog::OnLButtonUp(wxMouseEvent& event) {
    event.Skip();
    // Undoes the painter's offset: with the text at left 12, a click at x 50 is tested at 38.
    POINT point{event.GetPosition().x - layout_.text.left,
                event.GetPosition().y - layout_.text.top};
    for (const auto& element : elements_) {
        // An empty target means no link at this point; the first element that gives one wins and
        // the search stops.
        std::u16string target = element->GetLink(point);
        if (!target.empty()) {
            LinkOpener()(target);
            return;
        }
    }
}

void Dialog::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        // The event is not skipped, so the toolkit does not handle the same Escape a second time.
        EndModal(kDialogCancel);
        return;
    }
    event.Skip();
}

void Dialog::OnButton(wxCommandEvent& event) {
    // Ids from 1 to 11 end the box and become its result. A button with another id, such as 0 or
    // 12, leaves it open.
    if (event.GetId() >= 1 && event.GetId() <= 11) {
        EndModal(event.GetId());
    }
}

void Dialog::OnClose(wxCloseEvent&) {
    // EndModal is valid only while a modal loop runs. Otherwise the box is just hidden, not
    // destroyed, and stays with its owner.
    if (IsModal()) {
        EndModal(kDialogCancel);
    } else {
        Hide();
    }
}

}  // namespace Message
