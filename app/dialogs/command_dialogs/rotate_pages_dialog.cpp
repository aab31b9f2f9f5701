/*
 * Asks for the pages to turn and keeps the chosen angle in angle_. The constructor puts the four
 * radio buttons and a hidden frame to the right of the space for the full range panel;
 * OnInitDialog places the panel and checks the button that matches angle_. From then on a click
 * goes through OnAngleChoice to angle_, while PaintContent draws the picture centred in the hidden
 * frame.
 */
#include "app/dialogs/command_dialogs/rotate_pages_dialog.h"

#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kTemplate = 4200;
constexpr uint32_t kHint = 60434;
constexpr uint32_t kRotate = 2401;
constexpr uint32_t kPicture = 4205;
constexpr int kLabel90 = 4208;
constexpr int kLabel270 = 4210;

}  // namespace

RotatePagesDialog::RotatePagesDialog(int32_t pageCount, int32_t currentPage, int32_t startAngle,
                                     wxWindow* parent)
    : RangeDialogOwner(u"RotatePagesDialog", pageCount, currentPage, kTemplate, kHint, parent),
      angle_(startAngle) {
    picture_.LoadResource(kPicture, u"PNG");
    // Template 4200: the full panel, right of it the picture between the four angles, then the
    // buttons under both.
    const int left = RangePanelSize::Get().width;
    // The panel's width is in pixels, so it is added once the units have been converted.
    auto place = [this, left](int x, int y, int width, int height) {
        wxRect r = Units(x, y, width, height);
        r.x += left;
        return r;
    };
    const wxRect label90 = place(40, 4, 14, 9);
    new wxStaticText(this, kLabel90, "90", label90.GetPosition(), label90.GetSize(),
                     wxALIGN_CENTRE_HORIZONTAL);
    const struct {
        int id;
        const char* text;
        wxRect at;
    } angles[] = {
        {kAngle0, "0", place(2, 45, 22, 12)},
        {kAngle90, "", place(42, 13, 12, 12)},
        {kAngle180, "180", place(72, 45, 28, 12)},
        {kAngle270, "", place(42, 79, 12, 12)},
    };
    // The order of creation forms the group: the button for 0 comes first with wxRB_GROUP, and the
    // three after it join it. The buttons for 90 and 270 have no text of their own, as separate
    // labels stand above and below them.
    for (const auto& angle : angles) {
        auto* button = new wxRadioButton(this, angle.id, angle.text, angle.at.GetPosition(),
                                         angle.at.GetSize(), angle.id == kAngle0 ? wxRB_GROUP : 0);
        // The id is captured by value because `angle` is gone when the click arrives.
        button->Bind(wxEVT_RADIOBUTTON,
                     [this, id = angle.id](wxCommandEvent&) { OnAngleChoice(id); });
    }
    const wxRect label270 = place(38, 90, 20, 9);
    new wxStaticText(this, kLabel270, "270", label270.GetPosition(), label270.GetSize(),
                     wxALIGN_CENTRE_HORIZONTAL);
    const wxRect frame = place(22, 24, 50, 54);
    frame_ = new wxStaticBox(this, kPictureFrame, wxString(), frame.GetPosition(), frame.GetSize());
    // Never seen: it lends GetPictureRect its rectangle.
    frame_->Hide();
    const int top = PanelHeight(true);
    const int width = place(104, 0, 0, 0).x;
    const wxRect cancel = Units(0, 0, 50, 14, top);
    // Each button takes a step of 56 units, 50 for its width and 6 for the gap. Cancel ends 6
    // units before the right edge and OK 6 units before Cancel.
    const int cancelX = width - Units(56, 0, 0, 0).x;
    AddButtons(ToWxString(Localization::LoadTextCaption(kRotate)),
               wxRect(cancelX - Units(56, 0, 0, 0).x, cancel.y, cancel.width, cancel.height),
               wxRect(cancelX, cancel.y, cancel.width, cancel.height));
    SetClientSize(width, top + Units(0, 0, 0, 21).GetHeight());
}

bool RotatePagesDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    PlaceRangeDialog(this, 0, 0, true, -1);
    SetTitle(ToWxString(Localization::LoadTextCaption(kRotate)));
    CheckAngleButton();
    UpdateDialogFont();
    return true;
}

void RotatePagesDialog::CheckAngleButton() {
    // An angle other than 90, 180 or 270 checks the button for 0. SetValue raises no
    // wxEVT_RADIOBUTTON, so angle_ itself is not written here.
    int id = kAngle0;
    if (angle_ == 90)
        id = kAngle90;
    else if (angle_ == 180)
        id = kAngle180;
    else if (angle_ == 270)
        id = kAngle270;
    if (auto* button = dynamic_cast<wxRadioButton*>(FindWindow(id)))
        button->SetValue(true);
}

void RotatePagesDialog::OnAngleChoice(int controlId) {
    switch (controlId) {
        case kAngle90:
            angle_ = 90;
            break;
        case kAngle180:
            angle_ = 180;
            break;
        case kAngle270:
            angle_ = 270;
            break;
        case kAngle0:
            angle_ = 0;
            break;
        default:
            break;
    }
}

wxRect RotatePagesDialog::GetPictureRect() const {
    const wxRect frame = frame_->GetRect();
    // Half of the spare room goes on each side: a picture 60 wide in a frame 100 wide starts 20
    // from its left edge. A larger picture gets a negative offset and overhangs both sides about
    // equally.
    return wxRect(frame.x + (frame.width - picture_.GetWidth()) / 2,
                  frame.y + (frame.height - picture_.GetHeight()) / 2, picture_.GetWidth(),
                  picture_.GetHeight());
}

void RotatePagesDialog::PaintContent(wxDC& dc) {
    if (picture_.IsEmpty())
        return;
    const wxRect at = GetPictureRect();
    picture_.Draw(at.x, at.y, &dc);
}
