/*
 * Shows the crash dialog and gathers what is sent with it. The constructor lays out the controls,
 * and OnInitDialog fills in the localized texts, adds the hidden document list and ties the window
 * to the crashed program's. OnOK copies the controls into the report and starts the sending,
 * handing it AttachCrashDump as a callback. That callback reads the crashed process through /proc,
 * so the process must still exist and let this one read it.
 */
#include "app/shell/crash/reporter/crash_report_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/error_report/attach_documents_ctrl.h"
#include "common/localization/localization.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/process/process_file.h"

// Last: Xlib's macros would rename what the toolkit's headers declare.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

constexpr int kDescriptionId = 8709;
constexpr int kDocumentsId = 8711;
// Bytes of the crashed thread's stack kept in the dump, from its stack pointer up.
constexpr size_t kStackBytes = 16 * 1024;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// A file that cannot be opened reads as an empty string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The eighth field of /proc/PID/syscall (number, six arguments, stack pointer, instruction
// pointer): the stack pointer of a thread that waits in a system call.
bool StackPointer(const std::string& syscall, uint64_t& sp) {
    // Counting from 0, field 7 is the stack pointer. A thread that is not waiting shows the single
    // word "running", so the loop runs out of fields and the result is false. Base 16 accepts the
    // 0x prefix.
    std::istringstream fields(syscall);
    std::string field;
    for (int i = 0; i < 9 && fields >> field; ++i) {
        if (i == 7) {
            sp = std::strtoull(field.c_str(), nullptr, 16);
            return sp != 0;
        }
    }
    return false;
}

// Prints 16 bytes to a line, each line led by its address in the crashed process: 40 bytes give
// lines at offsets 0, 16 and 32, the last with 8 bytes. A full line takes 17 + 16 * 3 = 65
// characters, well within the buffer.
void HexDump(std::string& out, uint64_t address, const unsigned char* bytes, size_t count) {
    char line[128];
    for (size_t at = 0; at < count; at += 16) {
        int used = std::snprintf(line, sizeof line, "%016llx ",
                                 static_cast<unsigned long long>(address + at));
        for (size_t i = at; i < at + 16 && i < count; ++i)
            used += std::snprintf(line + used, sizeof line - used, " %02x", bytes[i]);
        out.append(line, static_cast<size_t>(used));
        out += '\n';
    }
}

}  // namespace

CrashReportDialog::CrashReportDialog(const std::string& report, pid_t crashed,
                                     uint32_t parentWindow)
    : SkinDialog(nullptr, 8700, wxS("Critical Error")),
      handlerReport_(report),
      crashed_(crashed),
      sending_(report_, this),
      parentWindow_(parentWindow) {
    // Positions and sizes below are in dialog units, which scale with the dialog's font.
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    // The four labels start empty and get their texts in OnInitDialog.
    labels_[0] =
        new wxStaticText(this, 8703, wxString(), at(12, 7), size(246, 18), wxST_NO_AUTORESIZE);
    new wxStaticLine(this, wxID_ANY, at(7, 29), size(258, 1));
    labels_[1] =
        new wxStaticText(this, 8704, wxString(), at(19, 36), size(239, 22), wxST_NO_AUTORESIZE);
    labels_[2] =
        new wxStaticText(this, 8705, wxString(), at(19, 62), size(239, 10), wxST_NO_AUTORESIZE);
    labels_[3] =
        new wxStaticText(this, 8706, wxString(), at(19, 74), size(239, 28), wxST_NO_AUTORESIZE);
    new wxStaticText(this, 8710, wxS("Please describe what happened to make report more helpful:"),
                     at(19, 111), size(239, 8));
    description_ = new wxTextCtrl(this, kDescriptionId, wxString(), at(19, 121), size(239, 73),
                                  wxTE_MULTILINE);
    documents_ = new wxCheckBox(this, kDocumentsId, wxS("Attach problematic documents"),
                                at(19, 199), size(239, 10));
    send_ = new wxButton(this, wxID_OK, wxS("Send Error Report"), at(94, 217), size(100, 14));
    dontSend_ = new wxButton(this, wxID_CANCEL, wxS("Don't Send"), at(198, 217), size(60, 14));
    send_->SetDefault();
    SetClientSize(size(272, 238));
    // The handler does not skip the event, so the toolkit's own closing on wxID_OK does not run
    // and the dialog stays open until OnOK ends it.
    send_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    documents_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAttachDocuments(); });
}

CrashReportDialog::~CrashReportDialog() = default;

bool CrashReportDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(8700));
    // Relies on the four text ids following one another from 8703 to 8706, in the order of the
    // labels.
    for (int i = 0; i < 4; ++i)
        labels_[i]->SetLabel(Text(8703 + i));
    send_->SetLabel(Text(8707));
    dontSend_->SetLabel(Text(8708));
    // Built once, even if the dialog is initialized again, from the documents the report already
    // lists.
    if (attachments_ == nullptr) {
        attachments_ = new AttachDocumentsCtrl(report_.GetInfo().documents, this);
        attachments_->Hide();
        const wxRect box = documents_->GetRect();
        // GetBottom is the last row inside the box, so + 1 steps out of it and 10 is the gap: a
        // box at 100 with height 20 has its bottom at 119 and puts the list at 130.
        attachments_->Move(box.GetLeft(), box.GetBottom() + 1 + 10);
        attachments_->SetWidth(box.GetWidth());
    }
    // Comes before the wrapping, which measures the texts in the font they are shown in.
    UpdateDialogFont();
    // The long texts run over their lines within the template's width.
    for (wxStaticText* label : labels_)
        label->Wrap(label->GetSize().GetWidth());
    BelongToParent();
    description_->SetFocus();
    return true;
}

// Copies the controls into the report. Both handlers call it first, so what they read from the
// report matches the screen.
void CrashReportDialog::ReadControls() {
    ErrorReport::Info& info = report_.GetInfo();
    info.description = FromWxString(description_->GetValue());
    info.attachDocuments = documents_->GetValue() ? 1 : 0;
}

void CrashReportDialog::OnAttachDocuments() {
    ReadControls();
    if (attachments_ != nullptr)
        attachments_->ShowInDialog(report_.GetInfo().attachDocuments != 0, *this,
                                   {send_, dontSend_});
}

void CrashReportDialog::OnOK() {
    ReadControls();
    ErrorReport::Info& info = report_.GetInfo();
    info.reporterName = u"Crash Report";
    info.email = u"Crash Report";
    info.attachScreenshot = 1;
    // The dump is made in the callback and not when the dialog opens. If Send returns false, the
    // dialog stays open with the user's words in it.
    if (sending_.Send([this] { AttachCrashDump(); }, this))
        EndModal(wxID_OK);
}

// Each part that cannot be read is marked "unavailable" and the next one is still tried, so a
// partial dump keeps its headings. A process id of 0 or below gives the report alone, closed by a
// line break.
std::string CrashReportDialog::CrashDump(const std::string& report, pid_t crashed) {
    std::string dump = report;
    if (!dump.empty() && dump.back() != '\n')
        dump += '\n';
    if (crashed <= 0)
        return dump;
    const std::string proc = "/proc/" + std::to_string(crashed);
    // The crashed thread waits for this program in a system call: its registers as the system
    // shows them, then the stack above its stack pointer.
    const std::string syscall = Platform::ReadProcessFile(proc + "/syscall").value_or("");
    dump += "\nRegisters (system call, arguments, stack pointer, instruction pointer):\n";
    dump += syscall.empty() ? std::string("unavailable\n") : syscall;
    uint64_t sp = 0;
    // With no stack pointer the whole stack section is left out, heading included; a failed read
    // below keeps the heading.
    if (StackPointer(syscall, sp)) {
        std::vector<unsigned char> stack(kStackBytes);
        const int memory = ::open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
        // Stays -1 if the memory file does not open, which leads to the same "unavailable" as a
        // failed read.
        ssize_t got = -1;
        if (memory >= 0) {
            // The offset in this file is the address in the process. Fewer than 16 KiB come back
            // when the stack's mapping ends sooner, and just the bytes read are printed.
            got = ::pread(memory, stack.data(), stack.size(), static_cast<off_t>(sp));
            ::close(memory);
        }
        dump += "\nStack:\n";
        if (got > 0)
            HexDump(dump, sp, stack.data(), static_cast<size_t>(got));
        else
            dump += "unavailable\n";
    }
    dump += "\nMemory map:\n";
    const std::string maps = Platform::ReadProcessFile(proc + "/maps").value_or("");
    dump += maps.empty() ? std::string("unavailable\n") : maps;
    return dump;
}

// Each early return leaves the report's attachment untouched.
void CrashReportDialog::AttachCrashDump() {
    std::filesystem::path folder;
    try {
        folder = Core::PDFCore::GetTempDirectory();
    } catch (...) {
        return;
    }
    const std::filesystem::path path = folder / "crash.dmp";
    // Created afresh and private: it holds the crashed program's memory.
    ::unlink(path.c_str());
    // O_EXCL makes the open fail if something took the name after the unlink, so the dump goes
    // only into a file created here.
    const int file =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    const std::string dump = CrashDump(handlerReport_, crashed_);
    size_t written = 0;
    while (written < dump.size()) {
        const ssize_t put = ::write(file, dump.data() + written, dump.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        written += static_cast<size_t>(put);
    }
    ::close(file);
    // A dump cut short, for instance by a full disk, is not attached.
    if (written != dump.size())
        return;
    // What was written, read back as the file holds it.
    const std::string bytes = ReadWhole(path.string());
    report_.SetAttachment(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    report_.GetInfo().attachmentName = u"crash.dmp";
}

void CrashReportDialog::BelongToParent() {
    if (parentWindow_ == 0)
        return;
    GtkWidget* widget = GetHandle();
    if (widget == nullptr)
        return;
    // The widget has no GdkWindow of its own before it is realized.
    gtk_widget_realize(widget);
    GdkWindow* own = gtk_widget_get_window(widget);
    GdkDisplay* display = gdk_display_get_default();
    // An X window id means something on an X11 display only; on another one the dialog stays
    // without a parent.
    if (own == nullptr || display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return;
    // The parent lives in the crashed process: a window it may no longer have is no error.
    gdk_x11_display_error_trap_push(display);
    GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, parentWindow_);
    if (parent != nullptr) {
        // Keeps the dialog above the crashed program's window, though that belongs to another
        // process.
        gdk_window_set_transient_for(own, parent);
        // Gives back the reference that the foreign_new call returned; the X window itself is not
        // affected.
        g_object_unref(parent);
    }
    // Must match the push above on every path; X errors raised between the two are dropped here
    // instead of ending the reporter.
    gdk_x11_display_error_trap_pop_ignored(display);
}
