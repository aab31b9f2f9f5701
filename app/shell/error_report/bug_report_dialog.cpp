/*
 * Collects a problem report in report_, which the controls, the documents panel and the sending
 * share. WriteControls fills the controls from it when the dialog is initialized, and ReadControls
 * copies them back before the report is used. Send hands the sending a callback that takes the
 * screenshot, and the dialog ends with wxID_OK only when the sending reports success. The
 * constructor lays out the controls with fixed English texts, which OnInitDialog replaces with the
 * localized ones.
 */
#include "app/shell/error_report/bug_report_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/error_report/attach_documents_ctrl.h"
#include "app/shell/error_report/jpeg_picture.h"
#include "common/localization/localization.h"

// Last: the toolkit's C headers.
#include <gtk/gtk.h>

namespace {

constexpr int kNameId = 8502;
constexpr int kEmailId = 1019;
constexpr int kDescriptionId = 8504;
constexpr int kScreenshotId = 8518;
constexpr int kDocumentsId = 8541;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

}  // namespace

// sending_ is constructed from report_, so report_ must stay declared before it in the class.
BugReportDialog::BugReportDialog(wxWindow* parent)
    : SkinDialog(parent, 8500, wxS("Error Report")), sending_(report_, this), mainWindow_(parent) {
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    name_ = new wxTextCtrl(this, kNameId, wxString(), at(94, 7), size(224, 14));
    email_ = new wxTextCtrl(this, kEmailId, wxString(), at(94, 27), size(224, 14));
    description_ = new wxTextCtrl(this, kDescriptionId, wxString(), at(7, 61), size(311, 106),
                                  wxTE_MULTILINE | wxTE_PROCESS_ENTER);
    nameLabel_ = new wxStaticText(this, 8505, wxS("Name:"), at(7, 9), size(83, 8));
    emailLabel_ = new wxStaticText(this, 8506, wxS("Email:"), at(7, 29), size(83, 8));
    descriptionLabel_ = new wxStaticText(this, 8507, wxS("Problem description (please specify):"),
                                         at(7, 50), size(215, 8));
    screenshot_ = new wxCheckBox(this, kScreenshotId, wxS("Attach automatic screenshot to report"),
                                 at(7, 176), size(149, 10));
    documents_ = new wxCheckBox(this, kDocumentsId, wxS("Attach problematic documents"),
                                at(160, 176), size(157, 10));
    send_ = new wxButton(this, wxID_OK, wxS("Send Error Report"), at(172, 193), size(95, 14));
    cancel_ = new wxButton(this, wxID_CANCEL, wxString(), at(272, 193), size(46, 14));
    send_->SetDefault();
    SetClientSize(size(325, 214));
    send_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSend(); });
    documents_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAttachDocuments(); });
}

BugReportDialog::~BugReportDialog() = default;

bool BugReportDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(8500));
    nameLabel_->SetLabel(Text(8505));
    emailLabel_->SetLabel(Text(8506));
    descriptionLabel_->SetLabel(Text(8507));
    screenshot_->SetLabel(Text(8518));
    documents_->SetLabel(Text(8541));
    send_->SetLabel(Text(8707));
    cancel_->SetLabel(Text(301));
    // Created only once, so a repeated initialization does not add a second panel. It works
    // directly on the report's own documents vector, which is why ReadControls has no list of
    // paths to copy.
    if (attachments_ == nullptr) {
        attachments_ = new AttachDocumentsCtrl(report_.GetInfo().documents, this);
        attachments_->Hide();
        const wxRect box = screenshot_->GetRect();
        // GetBottom is the last pixel row inside the box, hence the 1, followed by a gap of 10: a
        // box at y 300 that is 20 high ends at 319 and the panel starts at 330.
        attachments_->Move(box.GetLeft(), box.GetBottom() + 1 + 10);
        attachments_->SetWidth(description_->GetSize().GetWidth() - 7);
    }
    UpdateDialogFont();
    WriteControls();
    name_->SetFocus();
    return true;
}

void BugReportDialog::ReadControls() {
    ErrorReport::Info& info = report_.GetInfo();
    info.reporterName = FromWxString(name_->GetValue());
    info.email = FromWxString(email_->GetValue());
    info.description = FromWxString(description_->GetValue());
    info.attachScreenshot = screenshot_->GetValue() ? 1 : 0;
    info.attachDocuments = documents_->GetValue() ? 1 : 0;
}

void BugReportDialog::WriteControls() {
    const ErrorReport::Info& info = report_.GetInfo();
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    name_->ChangeValue(ToWxString(info.reporterName));
    email_->ChangeValue(ToWxString(info.email));
    description_->ChangeValue(ToWxString(info.description));
    screenshot_->SetValue(info.attachScreenshot != 0);
    documents_->SetValue(info.attachDocuments != 0);
}

void BugReportDialog::OnAttachDocuments() {
    ReadControls();
    // The panel does not exist before OnInitDialog. ShowInDialog returns false when nothing
    // changed, and then the background needs no refresh.
    if (attachments_ != nullptr &&
        attachments_->ShowInDialog(report_.GetInfo().attachDocuments != 0, *this, {send_, cancel_}))
        RefreshBackground();
}

void BugReportDialog::OnSend() {
    ReadControls();
    // The callback decides by the value ReadControls has just stored. When Send returns false the
    // dialog stays open with everything the user entered.
    const bool sent = sending_.Send(
        [this] {
            if (report_.GetInfo().attachScreenshot != 0)
                CaptureScreenshot();
        },
        mainWindow_);
    if (sent)
        EndModal(wxID_OK);
}

void BugReportDialog::CaptureScreenshot() {
    // Without a visible main window there is nothing to copy, and the report goes on without a new
    // picture.
    if (mainWindow_ == nullptr || !mainWindow_->IsShownOnScreen())
        return;
    // Hidden past the toolkit: hiding a modal dialog through it would end the dialog.
    GtkWidget* own = GetHandle();
    if (own != nullptr)
        gtk_widget_hide(own);
    // What the dialog covered is painted again before it is copied.
    mainWindow_->Refresh();
    mainWindow_->Update();
    // Lets pending window and paint events run, so the hiding and repainting take effect, while
    // user input is held back.
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI);
    mainWindow_->Update();
    // Waits until the display server has carried out the drawing requests; the pixels read next
    // come from the screen itself.
    gdk_display_sync(gdk_display_get_default());
    const wxSize size = mainWindow_->GetClientSize();
    // The client area as it is on the screen, from its top left corner at its own size.
    const wxPoint origin = mainWindow_->ClientToScreen(wxPoint(0, 0));
    GdkPixbuf* picture = nullptr;
    GdkWindow* root = gdk_get_default_root_window();
    if (root != nullptr && size.GetWidth() > 0 && size.GetHeight() > 0)
        picture =
            gdk_pixbuf_get_from_window(root, origin.x, origin.y, size.GetWidth(), size.GetHeight());
    // The dialog comes back before the picture is tested, so a failed capture cannot leave it
    // hidden.
    if (own != nullptr) {
        gtk_widget_show(own);
        gtk_window_present(GTK_WINDOW(own));
    }
    if (picture == nullptr)
        return;
    const int width = gdk_pixbuf_get_width(picture);
    const int height = gdk_pixbuf_get_height(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture);
    // Rows may be padded: 5 pixels of 3 bytes take 15 bytes, but with a stride of 16 row 2 starts
    // at byte 32, not 30.
    const int stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* pixels = gdk_pixbuf_get_pixels(picture);
    // The cast comes first so that the whole product is computed as size_t and not as int.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const guchar* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Only the first three channels are copied, which drops an alpha channel. With width
            // 5, pixel x 2 of row 1 goes to index (5 + 2) * 3 = 21; with 4 channels it is read
            // from byte 8 of its row.
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * width + x) * 3 + c] = row[x * channels + c];
        }
    }
    // The pixels belong to the picture, so it may be released only after the copy is finished.
    g_object_unref(picture);
    const std::vector<uint8_t> jpeg = ErrorReport::EncodeJpeg(rgb.data(), width, height);
    // An empty result means the encoding failed; the report's attachment and its name are then
    // left untouched.
    if (jpeg.empty())
        return;
    report_.SetAttachment(jpeg.data(), jpeg.size());
    report_.GetInfo().attachmentName = u"autoshot.jpg";
}
