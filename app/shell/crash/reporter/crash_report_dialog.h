#pragma once

#include <sys/types.h>
#include <cstdint>
#include <string>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/shell/error_report/error_report.h"
#include "app/shell/error_report/report_sending.h"

class AttachDocumentsCtrl;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

// "Critical Error": what the crash reporter shows after the main program crashed. Send Error
// Report sends the crash, a dump of the crashed process and the user's words to the
// problem-report service; Don't Send ends it. Owned by the crashed program's main window when
// there is one, a window of another process given by its X window id.
class CrashReportDialog : public SkinDialog {
public:
    // The crash handler's report (signal, address, backtrace), the crashed process (0 for none)
    // and its main window.
    CrashReportDialog(const std::string& report, pid_t crashed, uint32_t parentWindow);
    ~CrashReportDialog() override;

    bool OnInitDialog() override;

    void OnOK();
    void OnAttachDocuments();
    // Writes "crash.dmp" in the temporary folder and attaches it.
    void AttachCrashDump();

    // The dump's text: the handler's report, then the crashed process's registers, the bytes of
    // its stack and its memory map as the system shows them.
    static std::string CrashDump(const std::string& report, pid_t crashed);

    ErrorReport::Report& GetReport() { return report_; }
    ErrorReport::ReportSending& GetSending() { return sending_; }
    AttachDocumentsCtrl* GetAttachments() const { return attachments_; }
    const std::string& GetHandlerReport() const { return handlerReport_; }

private:
    void BelongToParent();
    void ReadControls();

    ErrorReport::Report report_;
    std::string handlerReport_;
    pid_t crashed_;
    AttachDocumentsCtrl* attachments_ = nullptr;
    ErrorReport::ReportSending sending_;
    uint32_t parentWindow_ = 0;
    wxStaticText* labels_[4] = {};
    wxTextCtrl* description_;
    wxCheckBox* documents_;
    wxButton* send_;
    wxButton* dontSend_;
};
