/*
 * Builds the about window from text lines at fixed dialog-unit positions and paints the pictures
 * behind them. The constructor creates the controls, mostly without text; OnInitDialog then fills
 * in the texts, applies the fonts and fits the link to its final width. Each background paint asks
 * PicturePlaces for the rectangles, which depend on the empty marking line's position and on the
 * current UI language. Picture identifiers and rectangles are matched by index, so both lists must
 * keep the same order.
 */
#include "app/dialogs/command_dialogs/about_dialog.h"

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/hyperlink.h>
// The generic link needs the toolkit's declarations first.
#include <wx/generic/hyperlink.h>
#include <wx/stattext.h>

#include <string>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/system_info/system_information.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "common/localization/localization.h"
#include "platform/process/start_program.h"
#include "platform/utf8/utf8.h"
#include "vorla_version.h"

namespace {

constexpr uint32_t kAboutCommand = 2390;
constexpr uint32_t kVersionText = 208;
constexpr uint32_t kLinkText = 106;
constexpr uint32_t kRightsText = 102;
constexpr uint32_t kLogo = 100;
// The current language number is added to both bases: language 3 takes pictures 603 and 613.
constexpr uint32_t kFirstLanguagePicture = 600;
constexpr uint32_t kSecondLanguagePicture = 610;
// Red 0x14, green 0x41, blue 0x8A.
const wxColour kProductColour(0x14, 0x41, 0x8A);
// The pictures' space below the marking line.
constexpr int kPicturesGap = 24;
constexpr int kPictureSpacing = 16;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

wxString Title() {
    return ToWxString(Localization::LoadTextCaption(kAboutCommand) + u" " VORLA_PRODUCT_NAME);
}

// Loads the picture afresh on each call and keeps no copy. A caller has to test IsEmpty before
// relying on its size.
SmartBitmap Picture(uint32_t id) {
    SmartBitmap picture;
    picture.LoadResource(id, u"PNG");
    return picture;
}

}  // namespace

AboutDialog::AboutDialog(wxWindow* parent) : SkinDialog(parent, kTemplateId, Title()) {
    // Positions are given in dialog units, so the layout scales with the dialog's font instead of
    // being fixed in pixels.
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const wxSize line = ConvertDialogToPixels(wxSize(190, 8));
    // Makes an empty line of full width. Without wxST_NO_AUTORESIZE a later SetLabel would shrink
    // the control to its text, and the centring across the line would be lost.
    const auto label = [&](int id, int y) {
        auto* text = new wxStaticText(this, id, wxEmptyString, at(7, y), line,
                                      wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        text->SetBackgroundColour(*wxWHITE);
        text->SetForegroundColour(*wxBLACK);
        return text;
    };
    product_ = label(kProductId, 56);
    version_ = label(kVersionId, 66);
    // Sized to its text in OnInitDialog: a size given here would stay its least size.
    link_ = new wxGenericHyperlinkCtrl(this, kLinkId, Text(kLinkText), wxEmptyString, at(7, 76),
                                       wxDefaultSize, wxHL_ALIGN_CENTRE | wxNO_BORDER);
    link_->SetBackgroundColour(*wxWHITE);
    rights_ = label(kRightsId, 86);
    picturesMark_ = label(kPicturesMarkId, 96);
    ok_ = new wxButton(this, wxID_OK, "OK", at(71, 182), ConvertDialogToPixels(wxSize(60, 14)));
    ok_->SetDefault();
    // The width is the 190 units of a text line plus the 7 unit margin on either side.
    SetClientSize(ConvertDialogToPixels(wxSize(204, 207)));
    // There is no Cancel button, so Escape is tied to OK.
    SetEscapeId(wxID_OK);
    // The address is the program's, never the dialog's text: the toolkit's own opening is
    // replaced by the desktop's opener.
    link_->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { OpenLink(); });
    // A hidden parent gives no useful place to centre on, so the screen is used then.
    if (parent != nullptr && parent->IsShown())
        CentreOnParent();
    else
        CentreOnScreen();
}

bool AboutDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    product_->SetLabel(VORLA_PRODUCT_NAME);
    product_->SetForegroundColour(kProductColour);
    version_->SetLabel(Text(kVersionText) + " " + VORLA_VERSION_STRING);
    SetTitle(Title());
    link_->SetLabel(Text(kLinkText));
    link_->SetURL(ToWxString(SystemHelpers::GetSupportLink()));
    rights_->SetLabel(Text(kRightsText));
    picturesMark_->SetLabel(wxEmptyString);
    // The fonts set below must come after this call, which puts the dialog's font on the controls
    // and would undo them.
    UpdateDialogFont();
    if (const wxFont* heading = GetBoldFont())
        product_->SetFont(*heading);
    // The dialog's font replaced the link's underlined one.
    link_->SetFont(link_->GetFont().Underlined());
    // The link is as wide as its text, centred in its line.
    const wxRect line(ConvertDialogToPixels(wxPoint(7, 76)), ConvertDialogToPixels(wxSize(190, 8)));
    // Measured only now, because both the label and the font change the width.
    const wxSize text = link_->GetBestSize();
    // With a line starting at 14 and 380 wide, a text 120 wide is placed at 14 + (380 - 120) / 2 =
    // 144.
    link_->SetSize(line.x + (line.width - text.x) / 2, line.y, text.x, line.height);
    return true;
}

// Converts the support address to UTF-8 and passes it to the desktop's opener; an empty address
// starts nothing.
void AboutDialog::OpenLink() {
    std::string address;
    Platform::Utf8::Encode(SystemHelpers::GetSupportLink(), address);
    if (!address.empty())
        Platform::StartProgram({"xdg-open", address});
}

// Works out the places from the loaded pictures' sizes and the live window geometry, so the result
// holds only for the current size and language. It dereferences the marking line, which must exist
// by then.
std::vector<wxRect> AboutDialog::PicturePlaces() const {
    const uint32_t language = Localization::GetLanguage();
    const SmartBitmap logo = Picture(kLogo);
    const SmartBitmap first = Picture(kFirstLanguagePicture + language);
    const SmartBitmap second = Picture(kSecondLanguagePicture + language);
    std::vector<wxRect> places(3);
    if (!logo.IsEmpty())
        places[0] =
            wxRect((GetSize().x - logo.GetWidth()) / 2, 10, logo.GetWidth(), logo.GetHeight());
    // Below the marking line by the gap, whatever the frame adds beneath the client area.
    const int markBottom = picturesMark_->GetScreenRect().GetBottom() + 1;
    const int windowBottom = GetScreenRect().GetBottom() + 1;
    const int top = GetClientSize().y - (windowBottom - markBottom) + kPicturesGap;
    const int width = GetClientSize().x;
    // Centres the pair with its spacing. For a width of 400 and pictures 100 and 80 wide, x is 110
    // - 8 = 102; the second starts at 218 and ends at 298, leaving 102 on the right as well.
    int x = (width - first.GetWidth() - second.GetWidth()) / 2 - kPictureSpacing / 2;
    // With no first picture there is no spacing to allow for, and the second is centred alone.
    if (first.GetWidth() == 0)
        x = (width - second.GetWidth()) / 2;
    if (!first.IsEmpty())
        places[1] = wxRect(x, top, first.GetWidth(), first.GetHeight());
    if (!second.IsEmpty()) {
        const int secondX = first.IsEmpty() ? x : x + first.GetWidth() + kPictureSpacing;
        // The second picture is centred on the first one's height: 40 beside 60 starts 10 pixels
        // lower.
        const int secondY =
            first.GetHeight() > 0 ? top + (first.GetHeight() - second.GetHeight()) / 2 : top;
        places[2] = wxRect(secondX, secondY, second.GetWidth(), second.GetHeight());
    }
    return places;
}

void AboutDialog::OnDrawBackground(wxDC& dc) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // A paint can come before the constructor has made the marking line, and PicturePlaces needs
    // it.
    if (picturesMark_ == nullptr)
        return;
    const uint32_t language = Localization::GetLanguage();
    // The order must match the rectangles from PicturePlaces: the logo, then the language's two.
    const uint32_t ids[] = {kLogo, kFirstLanguagePicture + language,
                            kSecondLanguagePicture + language};
    const std::vector<wxRect> places = PicturePlaces();
    for (size_t i = 0; i < places.size(); ++i) {
        // A missing picture has an empty rectangle and is passed over, without shifting the
        // others.
        if (!places[i].IsEmpty())
            Picture(ids[i]).Draw(places[i].x, places[i].y, &dc);
    }
}
