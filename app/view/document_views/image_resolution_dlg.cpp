/*
 * Works out at construction the resolution at which the picture is placed on the page, then lets
 * the user type a lower one. The constructor leaves current_ at 0 unless the picture decodes to a
 * usable raster, and that value steers the rest: ShowModal refuses to open on 0, OnInitDialog
 * fills the text, edit and arrows from it, and OnOk takes only values below it. An accepted number
 * goes to the view before the dialog closes; a refused one brings a message and puts current_ back
 * into the edit.
 */
#include "app/view/document_views/image_resolution_dlg.h"

#include <wx/button.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <string>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/decoded_element_image.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/images/image1.h"

namespace {

constexpr uint32_t kTitle = 6100;
constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 301;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// Fills each "%d" with the same number, so "%dx%d" with 300 gives "300x300". The search resumes at
// the inserted digits, which hold no "%d", so the loop ends.
std::u16string ReplaceNumbers(std::u16string text, int32_t value) {
    std::string digits = std::to_string(value);
    const std::u16string number(digits.begin(), digits.end());
    for (size_t at = text.find(u"%d"); at != std::u16string::npos; at = text.find(u"%d", at))
        text.replace(at, 2, number);
    return text;
}

}  // namespace

ImageResolutionDlg::ImageResolutionDlg(Core::GraphicsObject* image, DocumentView* view)
    : SkinDialog(view, kTemplateId, Text(kTitle)), image_(image), view_(view) {
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    currentText_ =
        new wxStaticText(this, kCurrentTextId, Text(kCurrentTextId), at(16, 11), size(180, 20));
    label_ = new wxStaticText(this, kLabelId, Text(kLabelId), at(16, 37), size(125, 12));
    edit_ = new wxTextCtrl(this, kEditId, wxEmptyString, at(145, 35), size(40, 14), 0,
                           wxTextValidator(wxFILTER_DIGITS));
    spin_ =
        new wxSpinButton(this, kSpinId, at(185, 35), size(11, 14), wxSP_VERTICAL | wxSP_ARROW_KEYS);
    auto* ok = new wxButton(this, wxID_OK, Text(kOkText), at(88, 60), size(53, 14));
    ok->SetDefault();
    new wxButton(this, wxID_CANCEL, Text(kCancelText), at(144, 60), size(53, 14));
    SetClientSize(size(203, 81));
    // The handler does not skip the event, so the toolkit's own closing on OK does not run and a
    // refused value can leave the dialog open.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    // The arrows step the edit as its buddy.
    spin_->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        edit_->ChangeValue(wxString::Format("%d", event.GetPosition()));
    });

    // The resolution at which the page shows the picture, given to its raster so that a change
    // resamples from it.
    if (image_ != nullptr && image_->GetType() == Core::PageElement::kRasterImage)
        xObject_ = std::dynamic_pointer_cast<Core::XObjectImage>(
            static_cast<Core::RasterImage*>(image_)->GetXObject());
    if (xObject_) {
        std::shared_ptr<Core::Image1> raster;
        try {
            raster = xObject_->GetDecodedImage();
        } catch (const std::exception&) {
            // A picture that fails to decode counts as having no raster: current_ stays 0 and the
            // dialog will not open.
            raster.reset();
        }
        if (raster && raster->GetAccessMode() != 0) {
            // Must come before the two reads below, which take the resolution that this call sets
            // on the raster.
            Core::SetPlacedResolution(*image_, *raster);
            // Rounds to the nearest whole number: 299.6 becomes 300, where a plain cast would give
            // 299.
            const auto rounded = [](float dpi) { return static_cast<int32_t>(std::lround(dpi)); };
            current_ =
                std::max(rounded(raster->GetXResolution()), rounded(raster->GetYResolution()));
        }
    }
    CentreOnParent();
}

int ImageResolutionDlg::ShowModal() {
    // Nothing to lower without a raster.
    if (current_ <= 0)
        return wxID_CANCEL;
    return SkinDialog::ShowModal();
}

bool ImageResolutionDlg::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    if (current_ <= 0)
        return true;
    SetTitle(Text(kTitle));
    currentText_->SetLabel(
        ToWxString(ReplaceNumbers(Localization::LoadText(kCurrentTextId), current_)));
    label_->SetLabel(Text(kLabelId));
    // The arrows stop at 32767 even for a higher resolution; a typed number is not held to that
    // limit.
    spin_->SetRange(1, std::min(current_, 0x7FFF));
    spin_->SetValue(current_);
    ShowCurrent();
    UpdateDialogFont();
    return true;
}

void ImageResolutionDlg::ShowCurrent() {
    edit_->ChangeValue(wxString::Format("%d", current_));
}

// The number must reach the end of the text: "12a" stops at the "a" and fails, though value then
// already holds 12, so callers must test the result first. A sign is accepted, so "-5" succeeds
// and OnOk has to reject it by range.
bool ImageResolutionDlg::ParseResolution(const wxString& text, int32_t& value) {
    const std::string bytes = text.utf8_string();
    if (bytes.empty())
        return false;
    const char* end = bytes.data() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.data(), end, value);
    return ec == std::errc() && ptr == end;
}

void ImageResolutionDlg::OnOk() {
    int32_t value = 0;
    // Strictly below the current resolution: at 300, 299 is taken and 300 is refused.
    if (ParseResolution(edit_->GetValue(), value) && value > 0 && value < current_) {
        if (view_ != nullptr)
            view_->SetImageResolution(static_cast<float>(value));
        EndModal(wxID_OK);
        return;
    }
    Message::Show(u"Vorla PDF", Localization::LoadText(kInvalid), Message::kOk,
                  Message::kIconWarning, this);
    ShowCurrent();
}
