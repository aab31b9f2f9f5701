#pragma once

#include <memory>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/shell/error_report/error_report.h"
#include "app/shell/error_report/report_sending.h"

class AttachDocumentsCtrl;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

// "Error Report": the user's name, e-mail and description of a problem, with a screenshot of the
// main window and documents, sent to the problem-report service.
class BugReportDialog : public SkinDialog {
public:
    explicit BugReportDialog(wxWindow* parent);
    ~BugReportDialog() override;

    bool OnInitDialog() override;

    void OnSend();
    void OnAttachDocuments();
    // The main window's client area as a JPEG attachment "autoshot.jpg".
    void CaptureScreenshot();

    ErrorReport::Report& GetReport() { return report_; }
    ErrorReport::ReportSending& GetSending() { return sending_; }
    AttachDocumentsCtrl* GetAttachments() const { return attachments_; }

private:
    void ReadControls();
    void WriteControls();

    ErrorReport::Report report_;
    ErrorReport::ReportSending sending_;
    AttachDocumentsCtrl* attachments_ = nullptr;
    wxWindow* mainWindow_;
    wxTextCtrl* name_;
    wxTextCtrl* email_;
    wxTextCtrl* description_;
    wxStaticText* nameLabel_;
    wxStaticText* emailLabel_;
    wxStaticText* descriptionLabel_;
    wxCheckBox* screenshot_;
    wxCheckBox* documents_;
    wxButton* send_;
    wxButton* cancel_;
};
