// The office add-ins in the installed office: the extension installed with unopkg into a
// private profile, the office headless on a pipe, hidden documents driven over UNO, and the
// conversion road through a private session bus, a private CUPS server with the suite's port,
// the conversion service and the engine server.

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <cups/cups.h>

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/view/XPrintable.hpp>

#include "platform/process/run_program.h"
#include "tests/office_addin/office_session.h"
#include "tests/support/private_print_server.h"
#include "tests/support/test_scratch_folder.h"

// Drives a real office through its add-in commands and judges the outcome from outside: the PDFs
// in the output folder, the print queue, the printer settings and the log. main insists on a
// session bus, then RunTests builds a private home and environment, starts the print server,
// installs the extension and opens one office before any test runs. Most tests share that office
// and the scratch folder through two global pointers, so they must leave its options, its
// configuration and the queue usable for the next test. A conversion test clears the old PDFs,
// starts a ServiceProcess, waits until it is on the bus, dispatches a command and then polls for
// the result.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace css;
using OfficeTesting::OfficeSession;
using OfficeTesting::Unopkg;
using uno::Reference;

// Points at the folder on RunTests' stack and owns nothing. It is null before and after the run,
// so the helpers below may be called only while RunTests is active, not from static initialisers.
Core::Testing::ScratchFolder* scratch = nullptr;
const fs::path kExtension = VORLA_OFFICE_EXTENSION;
const fs::path kService = fs::path(VORLA_BINARY_DIR) / "services" / "conversion" / "jobspooler";
const fs::path kPort =
    fs::path(VORLA_BINARY_DIR) / "services" / "conversion" / "port" / "vorla-port";
const fs::path kEngine = fs::path(VORLA_BINARY_DIR) / "services" / "engine_server" / "printforge";

constexpr char kConvert[] = "vnd.vorla.pdf:PDFBUTTON_DOC2PDF";
constexpr char kConvertAndMail[] = "vnd.vorla.pdf:PDFBUTTON_CONV_MAIL";
constexpr char kPromptFileName[] = "vnd.vorla.pdf:PDFCHECKBOX_FILENAME";
constexpr char kShowPdf[] = "vnd.vorla.pdf:PDFCHECKBOX_SHOWPDF";
constexpr char kAttach[] = "vnd.vorla.pdf:PDFCHECKBOX_ATTACH";
constexpr char kPanelConvert[] = "vnd.vorla.pdf:PanelConvert";
// The toolbar's entry for the same option as kPromptFileName: toggling either one must change the
// checked state of both.
constexpr char kPanelChooseFileName[] = "vnd.vorla.pdf:PanelChooseFileName";

// Polls every 50 ms. The condition is tried before the clock is read, so it runs at least once
// even with a limit of zero, and one that already holds costs no sleep. The limit does not
// interrupt a slow condition: it is looked at between calls. The steady clock keeps a change of
// the system time from stretching or cutting the wait.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

fs::path Profile() {
    return *scratch / "profile";
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". Tests on the shared log compare the count before and after a step, because the
// log keeps growing from test to test.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The log lines the add-ins wrote in the office's processes.
std::string OfficeLog() {
    std::string text;
    std::error_code error;
    // With the error code, a data folder that is not there yet gives an empty range and so an
    // empty log instead of an exception. The files come in no particular order, so the text is fit
    // for finding and counting messages, not for telling which came first.
    for (const auto& entry : fs::recursive_directory_iterator(*scratch / "data", error)) {
        if (entry.path().filename().string().rfind("soffice.bin_", 0) == 0)
            text += Core::Testing::ScratchFolder::Read(entry.path());
    }
    return text;
}

// The conversion service, beside the engine server, on the test's bus.
class ServiceProcess {
public:
    // The process inherits environ, and with it the private home, the XDG folders and the bus
    // address that RunTests and dbus-run-session have set. A successful spawn says only that the
    // process exists; call WaitReady before a conversion, as the service needs time to reach the
    // bus.
    ServiceProcess() {
        const std::string program = (*scratch / "bin" / "jobspooler").string();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0)
            pid_ = -1;
    }
    ~ServiceProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            // Gives the service up to 100 x 50 ms, 5 seconds, to end by itself after SIGTERM.
            // waitpid with WNOHANG returns 0 while it still runs and its pid once it has ended,
            // which also reaps it and stops the loop early.
            for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) != pid_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Asks the bus rather than the process: busctl finds a status only when the name has an owner,
    // which is the moment from which the add-in can reach the service.
    bool WaitReady() {
        return WaitUntil([] {
            return Platform::RunProgram({"busctl", "--user", "status", "org.vorla.JobSpooler"})
                       .exitCode == 0;
        });
    }

private:
    // Stays -1 when nothing was started; the destructor then has no process to signal.
    pid_t pid_ = -1;
};

// Must agree with the XDG_DOCUMENTS_DIR that RunTests writes into user-dirs.dirs, since the tests
// look for the PDFs nowhere else.
fs::path OutputFolder() {
    return *scratch / "home" / "Documents" / "Vorla PDF Files";
}

// A folder that does not exist yet counts as empty. The order is the file system's, so taking
// front() makes sense only when one PDF is there, which is why the tests call RemovePdfs before
// they convert.
std::vector<fs::path> Pdfs() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(OutputFolder(), error)) {
        if (entry.path().extension() == ".pdf")
            files.push_back(entry.path());
    }
    return files;
}

// Pdfs returns a finished list, so no file is removed while the folder is still being walked.
// Without this step a PDF left by an earlier test would pass for the result of the next
// conversion.
void RemovePdfs() {
    for (const fs::path& file : Pdfs())
        fs::remove(file);
}

std::string PdfText(const fs::path& pdf) {
    return Platform::RunProgram({"pdftotext", "-layout", pdf.string(), "-"}).output;
}

// Reads the printer from the document's own print settings, not from the print server. The value
// is taken only if it holds a string; a document without such a property gives an empty name, and
// a model that cannot print throws.
std::string PrinterOf(const Reference<frame::XFrame>& frame) {
    const Reference<view::XPrintable> printable(frame->getController()->getModel(),
                                                uno::UNO_QUERY_THROW);
    for (const beans::PropertyValue& property : printable->getPrinter()) {
        rtl::OUString name;
        if (property.Name == "Name" && (property.Value >>= name))
            return OfficeTesting::Utf8(name);
    }
    return {};
}

std::string DefaultDestination() {
    const std::string out = Platform::RunProgram({"lpstat", "-d"}).output;
    const std::string mark = "system default destination: ";
    const std::size_t at = out.find(mark);
    if (at == std::string::npos)
        return {};
    // For "system default destination: Office" followed by a line end, the mark is 28 characters
    // long at position 0 and the line ends at 34, so 34 - 0 - 28 = 6 characters remain: "Office".
    // The message for no default lacks the colon and does not match, which gives an empty name
    // above.
    return out.substr(at + mark.size(), out.find('\n', at) - at - mark.size());
}

// False covers three cases: the window does not know the command, its state is no boolean, or it
// is unchecked. A test that needs to know that the command exists must look at State or at
// Dispatch's answer.
bool Checked(OfficeSession& office, const Reference<frame::XFrame>& frame,
             const std::string& command) {
    const auto state = office.State(frame, command);
    bool checked = false;
    return state && (state->State >>= checked) && checked;
}

// A two-sheet workbook made by the office from a flat spreadsheet.
fs::path TwoSheetWorkbook() {
    const fs::path xlsx = *scratch / "fixtures" / "two sheets.xlsx";
    // The workbook is made once per run and then reused, so a test must not change it on disk.
    if (fs::exists(xlsx))
        return xlsx;
    fs::create_directories(xlsx.parent_path());
    const fs::path flat = *scratch / "fixtures" / "two sheets.fods";
    // The stream is a temporary and closes at the end of the statement, so the office reads a
    // complete file. Each sheet has words of its own, by which the text of a PDF tells the sheet
    // it was printed from.
    std::ofstream(flat)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" "
           "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument."
           "spreadsheet\">\n"
           "<office:body><office:spreadsheet>\n"
           "<table:table table:name=\"Alpha\"><table:table-row><table:table-cell "
           "office:value-type=\"string\"><text:p>AlphaOnlyCell</text:p></table:table-cell>"
           "</table:table-row></table:table>\n"
           "<table:table table:name=\"Beta\"><table:table-row><table:table-cell "
           "office:value-type=\"string\"><text:p>BetaActiveCell</text:p></table:table-cell>"
           "<table:table-cell office:value-type=\"float\" office:value=\"4217\"><text:p>4217"
           "</text:p></table:table-cell></table:table-row></table:table>\n"
           "</office:spreadsheet></office:body></office:document>\n";
    // A profile apart from the shared office's: a second soffice on a profile in use hands its
    // request to the running office instead of working by itself.
    const fs::path profile = *scratch / "convert-profile";
    Platform::RunProgram(
        {"soffice", "-env:UserInstallation=" + OfficeTesting::Utf8(OfficeTesting::Url(profile)),
         "--headless", "--convert-to", "xlsx", "--outdir", xlsx.parent_path().string(),
         flat.string()});
    return xlsx;
}

// One office on the profile with the extension, for the tests that share it.
OfficeSession* office = nullptr;

// Sets both options of the window's add-in through its checkboxes.
void SetOptions(const Reference<frame::XFrame>& frame, bool chooseFileName, bool showPdf) {
    // The commands toggle, so one is sent only when the present state differs from the wanted one;
    // sending it regardless would undo an option that is already right. The comparison with true
    // fails both for a refused command and for one the window does not have. The two checks at the
    // end make sure that changing one option left the other alone.
    if (Checked(*office, frame, kPromptFileName) != chooseFileName)
        ASSERT_EQ(office->Dispatch(frame, kPromptFileName), true);
    if (Checked(*office, frame, kShowPdf) != showPdf)
        ASSERT_EQ(office->Dispatch(frame, kShowPdf), true);
    ASSERT_EQ(Checked(*office, frame, kPromptFileName), chooseFileName);
    ASSERT_EQ(Checked(*office, frame, kShowPdf), showPdf);
}

bool HasToolbar(const Reference<frame::XFrame>& frame) {
    const std::vector<std::string> bars = office->Toolbars(frame);
    return std::find(bars.begin(), bars.end(), "Vorla PDF") != bars.end();
}

// The extension's registration command on a profile: its exit status and output.
Platform::ProgramResult Registration(const fs::path& profile, std::vector<std::string> arguments) {
    // Its messages with the office's, for a failure's reasons.
    arguments.insert(arguments.begin(),
                     {"sh", "-c", "\"$0\" \"$@\" 2>&1", VORLA_OFFICE_REGISTRATION});
    // The shell takes the registration program as $0 and all that follows as "$@", so the profile
    // appended here reaches the program as its last argument. The exit status is still the
    // program's, as it is the shell's last command.
    arguments.push_back("-env:UserInstallation=" +
                        OfficeTesting::Utf8(OfficeTesting::Url(profile)));
    return Platform::RunProgram(arguments);
}

// Works on a profile and an office session of its own, because removing the extension from the
// shared profile would take it from the tests that follow.
TEST(OfficeExtension, InstallsOnceAndRemovesItsMenus) {
    const fs::path profile = *scratch / "install-profile";
    // A second registration replaces the first: one extension stays.
    for (int round = 0; round < 2; ++round) {
        const Platform::ProgramResult added = Registration(profile, {"add", kExtension.string()});
        ASSERT_EQ(added.exitCode, 0) << added.output;
    }
    const std::string listed = Unopkg(profile, {"list"}).output;
    // Counts the identifier instead of just finding it: a second copy beside the first would give
    // 2.
    EXPECT_EQ(Occurrences(listed, "Identifier: org.vorla.pdf.office"), 1u) << listed;
    {
        // The block ends the session before the registration is changed below, which needs the
        // profile to itself.
        OfficeSession session(profile);
        ASSERT_TRUE(session.Connected());
        const Reference<frame::XFrame> frame = session.Load("private:factory/scalc");
        // An answer, whatever it is, shows that the window has the command. After the removal the
        // same call must give no answer.
        EXPECT_TRUE(session.Dispatch(frame, kConvert).has_value());
        EXPECT_TRUE(session.Terminate());
    }
    // The office's last process holds the profile's lock a moment after the office ended, and
    // the registration, as unopkg, does not run beside it.
    Platform::ProgramResult removed;
    EXPECT_TRUE(WaitUntil([&] {
        // Each try overwrites removed, so a failure prints the output of the last attempt.
        return (removed = Registration(profile, {"remove"})).exitCode == 0;
    })) << removed.output;
    {
        OfficeSession session(profile);
        ASSERT_TRUE(session.Connected());
        const Reference<frame::XFrame> frame = session.Load("private:factory/scalc");
        EXPECT_FALSE(session.Dispatch(frame, kConvert).has_value());
        const std::vector<std::string> bars = session.Toolbars(frame);
        EXPECT_EQ(std::find(bars.begin(), bars.end(), "Vorla PDF"), bars.end());
        EXPECT_TRUE(session.Terminate());
    }
    // Removing what is gone succeeds and changes nothing; the office's own command fails.
    EXPECT_TRUE(WaitUntil([&] {
        return (removed = Registration(profile, {"remove"})).exitCode == 0;
    })) << removed.output;
    EXPECT_NE(Unopkg(profile, {"remove", "org.vorla.pdf.office"}).exitCode, 0);
    EXPECT_EQ(Unopkg(profile, {"list"}).output.find("org.vorla.pdf.office"), std::string::npos);
}

TEST(OfficeExtension, ASpreadsheetWindowGetsTheMenuCommandsAndTheToolbar) {
    const Reference<frame::XFrame> frame = office->Load("private:factory/scalc");
    // An ASSERT, because the states are dereferenced further down: without the extension there
    // would be none to read.
    ASSERT_TRUE(office->State(frame, kConvert).has_value()) << OfficeLog();
    const std::vector<std::string> bars = office->Toolbars(frame);
    EXPECT_EQ(std::count(bars.begin(), bars.end(), "Vorla PDF"), 1);
    // Each entry is its command, a space and its label; a separator is an empty string, and the
    // entries of the submenu are indented by two spaces. The order is part of what is checked.
    EXPECT_EQ(office->ToolbarItems(frame, "Vorla PDF"),
              (std::vector<std::string>{
                  "vnd.vorla.pdf:PanelConvert Convert", "",
                  "vnd.vorla.pdf:PanelConvertAndMail Convert and Mail", "",
                  "private:resource/menubar/vorlapdfoptions Options",
                  "  vnd.vorla.pdf:PanelChooseFileName Choose the file name",
                  "  vnd.vorla.pdf:PanelOpenAfterConverting Open after converting"}));
    EXPECT_TRUE(office->State(frame, kConvert)->IsEnabled);
    EXPECT_TRUE(office->State(frame, kConvertAndMail)->IsEnabled);
    // The command must be known and yet disabled, which is not the same as missing.
    EXPECT_FALSE(office->State(frame, kAttach)->IsEnabled);
    office->Close(frame);
}

TEST(OfficeExtension, TheSpreadsheetsActiveSheetBecomesAPdfAndThePrinterStays) {
    // The workbook is made first: the plain service ends a few seconds after its last call.
    const fs::path workbook = TwoSheetWorkbook();
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    RemovePdfs();
    const Reference<frame::XFrame> frame =
        office->Load(OfficeTesting::Utf8(OfficeTesting::Url(workbook)));
    const std::string printer = PrinterOf(frame);
    EXPECT_EQ(printer, "Office");
    // The user looks at the second sheet.
    const Reference<sheet::XSpreadsheetDocument> book(frame->getController()->getModel(),
                                                      uno::UNO_QUERY_THROW);
    const Reference<sheet::XSpreadsheet> beta(book->getSheets()->getByName("Beta"),
                                              uno::UNO_QUERY_THROW);
    Reference<sheet::XSpreadsheetView>(frame->getController(), uno::UNO_QUERY_THROW)
        ->setActiveSheet(beta);
    SetOptions(frame, false, false);
    EXPECT_EQ(office->Dispatch(frame, kConvert), true) << OfficeLog();
    // The conversion prints on another printer than the document's own; by the time Dispatch
    // returns, the document must have its old one back.
    EXPECT_EQ(PrinterOf(frame), printer);
    // A successful dispatch does not mean that the file exists yet: the print server, the service
    // and the engine server still work on it, so the test polls with twice the usual limit.
    ASSERT_TRUE(WaitUntil([] { return !Pdfs().empty(); }, std::chrono::seconds(60))) << OfficeLog();
    const fs::path pdf = Pdfs().front();
    // Compares the beginning of the name only and leaves open what follows the document's title.
    EXPECT_EQ(pdf.filename().string().rfind("two sheets", 0), 0u) << pdf;
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("BetaActiveCell"), std::string::npos) << text;
    EXPECT_NE(text.find("4217"), std::string::npos) << text;
    // The first sheet's text must be absent, or the whole workbook was printed instead of the
    // sheet in view.
    EXPECT_EQ(text.find("AlphaOnlyCell"), std::string::npos) << text;
    // The service gave the user's default printer back.
    EXPECT_TRUE(WaitUntil([] { return DefaultDestination() == "Office"; }));
    office->Close(frame);
}

// The jobs waiting in the virtual printer's queue.
std::string WaitingJobs() {
    return Platform::RunProgram({"lpstat", "-o", "Vorla_PDF"}).output;
}

// A queue that takes no jobs, and one that takes them but is stopped: each as the user's
// print server does it, and back to work.
// The office itself fails a print that the queue refuses; a stopped queue takes the job, and
// only the add-in's look at the queue tells.
struct QueueFault {
    const char* name;
    // A CUPS command that takes the queue's name as its one argument, as does mendIt, which must
    // undo it completely.
    const char* makeIt;
    const char* mendIt;
    // The message that a refused conversion must add to OfficeLog exactly once.
    const char* logged;
};
constexpr QueueFault kQueueFaults[] = {
    {"refusing", "cupsreject", "cupsaccept", "could not be printed"},
    {"stopped", "cupsdisable", "cupsenable",
     "The document was not printed: The printer is stopped"}};

// A conversion in a queue that cannot print: refused, the job withdrawn, nothing left in the
// queue that would print later and no PDF, the document's printer and the default as before.
void ExpectRefusedConversion(const Reference<frame::XFrame>& frame, const char* command,
                             const std::string& what) {
    const std::string printer = PrinterOf(frame);
    for (const QueueFault& fault : kQueueFaults) {
        // Declared inside the loop, so each fault gets a fresh service and the old one is gone
        // before the next starts.
        ServiceProcess service;
        ASSERT_TRUE(service.WaitReady());
        RemovePdfs();
        // The log holds the messages of earlier tests and modules too, so the check below is for
        // one more than now: from 2 to 3, for example.
        const std::size_t logged = Occurrences(OfficeLog(), fault.logged);
        // Until the queue is mended below, the checks are EXPECTs: an ASSERT would leave this
        // function early with the queue still broken for the tests that follow.
        ASSERT_EQ(Platform::RunProgram({fault.makeIt, "Vorla_PDF"}).exitCode, 0);
        EXPECT_EQ(office->Dispatch(frame, command), false) << what << ", " << fault.name;
        // Looked at while the queue is still broken, since a job left in a stopped queue would
        // start to print as soon as the queue is mended and could be gone by the later look.
        EXPECT_EQ(WaitingJobs(), "") << what << ", " << fault.name;
        ASSERT_EQ(Platform::RunProgram({fault.mendIt, "Vorla_PDF"}).exitCode, 0);
        EXPECT_EQ(PrinterOf(frame), printer) << what << ", " << fault.name;
        EXPECT_TRUE(WaitUntil([] { return DefaultDestination() == "Office"; }))
            << what << ", " << fault.name;
        EXPECT_EQ(Occurrences(OfficeLog(), fault.logged), logged + 1)
            << what << ", " << fault.name << OfficeLog();
        // The mended queue holds no job (lpstat lists those not completed, held ones too):
        // it has nothing to print.
        EXPECT_EQ(WaitingJobs(), "") << what << ", " << fault.name;
        EXPECT_TRUE(Pdfs().empty()) << what << ", " << fault.name;
    }
}

TEST(OfficeExtension, ARefusingOrStoppedQueueWithdrawsTheJobAndKeepsThePrinter) {
    // The workbook is made first: the plain service ends a few seconds after its last call.
    const fs::path workbook = TwoSheetWorkbook();
    const Reference<frame::XFrame> frame =
        office->Load(OfficeTesting::Utf8(OfficeTesting::Url(workbook)));
    {
        // This service is needed for the options alone. Its block ends it before
        // ExpectRefusedConversion starts its own under the same bus name.
        ServiceProcess service;
        ASSERT_TRUE(service.WaitReady());
        SetOptions(frame, false, false);
    }
    ExpectRefusedConversion(frame, kConvertAndMail, "Excel");
    office->Close(frame);
}

TEST(OfficeExtension, TheOptionsAreKeptForTheNextWindowsAndTheToolbarShowsThem) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    Reference<frame::XFrame> frame = office->Load("private:factory/scalc");
    // The two options get different values, so that a mix-up between them on saving or loading
    // shows.
    SetOptions(frame, true, false);
    // The last window's close saves them; the next window loads them.
    office->Close(frame);
    frame = office->Load("private:factory/scalc");
    EXPECT_TRUE(Checked(*office, frame, kPromptFileName));
    EXPECT_FALSE(Checked(*office, frame, kShowPdf));
    // The toolbar's entry must show the loaded option at once, before anyone has clicked it.
    EXPECT_TRUE(Checked(*office, frame, kPanelChooseFileName));
    // The toolbar's entry twice: the option and its check as before.
    ASSERT_EQ(office->Dispatch(frame, kPanelChooseFileName), true);
    EXPECT_FALSE(Checked(*office, frame, kPanelChooseFileName));
    EXPECT_FALSE(Checked(*office, frame, kPromptFileName));
    ASSERT_EQ(office->Dispatch(frame, kPanelChooseFileName), true);
    EXPECT_TRUE(Checked(*office, frame, kPanelChooseFileName));
    EXPECT_TRUE(Checked(*office, frame, kPromptFileName));
    // The disabled checkbox does nothing.
    EXPECT_EQ(office->Dispatch(frame, kAttach), false);
    office->Close(frame);
}

TEST(OfficeExtension, OldOfficesAreRefusedAndTheTabbedInterfaceGetsTheMenusOnly) {
    const std::string product = "/org.openoffice.Setup/Product";
    // Kept to be written back after each module, as the office is shared and a false version would
    // change how later windows behave.
    const std::string version = office->Configuration(product, "ooSetupVersionAboutBox");
    struct Module {
        const char* factory;
        // The module's name in the office's configuration path, where its toolbar mode is kept.
        const char* interface;
        const char* refusal;
    };
    struct Case {
        const char* version;
        const char* mode;
        // Whether the window answers the add-in's commands at all; toolbar is separate, because
        // the tabbed interface keeps the commands but shows no toolbar.
        bool commands;
        bool toolbar;
    };
    for (const Module& m : {Module{"private:factory/scalc", "Calc",
                                   "This version of Microsoft Excel is not supported."},
                            Module{"private:factory/sdraw", "Draw",
                                   "This version of Microsoft Publisher is not supported."},
                            Module{"private:factory/swriter", "Writer",
                                   "This version of Microsoft Word is not supported."},
                            Module{"private:factory/simpress", "Impress",
                                   "This version of Microsoft PowerPoint is not supported."}}) {
        const std::string mode =
            "/org.openoffice.Office.UI.ToolbarMode/Applications/" + std::string(m.interface);
        const std::size_t refused = Occurrences(OfficeLog(), m.refusal);
        for (const Case& c :
             {Case{"6.4.7.2", "Default", false, false}, Case{"7.4.7.2", "Default", true, true},
              Case{"7.4.7.2", "notebookbar.ui", true, false},
              Case{"24.2.0.3", "Default", true, true}}) {
            // Both settings are written before the window is loaded, so that it opens under them.
            office->SetConfiguration(product, "ooSetupVersionAboutBox", c.version);
            office->SetConfiguration(mode, "Active", c.mode);
            const Reference<frame::XFrame> frame = office->Load(m.factory);
            EXPECT_EQ(office->Dispatch(frame, kPromptFileName).has_value(), c.commands)
                << m.interface << " " << c.version;
            EXPECT_EQ(HasToolbar(frame), c.toolbar)
                << m.interface << " " << c.version << " " << c.mode;
            // The check above has already toggled the option once; the second dispatch puts it
            // back, so the case leaves the saved options as they were.
            if (c.commands)
                EXPECT_EQ(office->Dispatch(frame, kPromptFileName), true);
            office->Close(frame);
        }
        office->SetConfiguration(product, "ooSetupVersionAboutBox", version);
        office->SetConfiguration(mode, "Active", "Default");
        // The one refused window, and only it, is logged.
        EXPECT_EQ(Occurrences(OfficeLog(), m.refusal), refused + 1) << m.interface;
    }
}

// Documents of the other modules, each made by the office from a source of known pages.
fs::path MadeByTheOffice(const fs::path& source, const std::vector<std::string>& how,
                         const std::string& extension) {
    // stem drops the last extension only: "Brief v1.2 Übersicht.txt" becomes "Brief v1.2
    // Übersicht.docx". The converter names its output in the same way, and a file made by an
    // earlier call is reused.
    const fs::path made = source.parent_path() / (source.stem().string() + "." + extension);
    if (fs::exists(made))
        return made;
    std::vector<std::string> argv = {
        "soffice",
        "-env:UserInstallation=" +
            OfficeTesting::Utf8(OfficeTesting::Url(*scratch / "convert-profile")),
        "--headless"};
    // The options in how go before the file, which must come last together with the folder it is
    // written to.
    argv.insert(argv.end(), how.begin(), how.end());
    argv.insert(argv.end(), {"--outdir", source.parent_path().string(), source.string()});
    Platform::RunProgram(argv);
    return made;
}

// A PDF of `pages` pages, each naming its source and page.
fs::path PagesPdf(const std::string& name, int pages) {
    // The name becomes part of a PostScript string as well as of the file names, so it must be
    // plain text without backslashes or unpaired parentheses.
    const fs::path folder = *scratch / "fixtures";
    fs::create_directories(folder);
    const fs::path pdf = folder / (name + ".pdf");
    if (fs::exists(pdf))
        return pdf;
    const fs::path ps = folder / (name + ".ps");
    std::ofstream out(ps, std::ios::binary);
    out << "%!PS-Adobe-3.0\n/Helvetica findfont 28 scalefont setfont\n";
    for (int page = 1; page <= pages; ++page)
        out << "72 600 moveto (" << name << " page " << page << ") show showpage\n";
    // Closed by hand, as the stream lives on to the end of the function and ps2pdf would otherwise
    // read a file with text still in the buffer.
    out.close();
    Platform::RunProgram({"ps2pdf", ps.string(), pdf.string()});
    return pdf;
}

// Skips the 6 characters of "Pages:", and atoi skips the blanks after them: "Pages:   12" gives
// 12. Without that line, as for a file pdfinfo cannot read, the result is -1, which matches no
// expected count.
int PageCount(const fs::path& pdf) {
    const std::string info = Platform::RunProgram({"pdfinfo", pdf.string()}).output;
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

struct ModuleCase {
    std::string name;
    fs::path document;
    int pages;
    // Words that the PDF's text must contain, taken from the first, last and sometimes a middle
    // page, so that a lost end is noticed as well as a wrong count.
    std::vector<std::string> texts;
};

// Can be called by several tests: the list is built anew, while the documents behind it are made
// at the first call and found on disk later.
std::vector<ModuleCase> ModuleCases() {
    const fs::path folder = *scratch / "fixtures";
    fs::create_directories(folder);
    // A dot inside the name and a letter outside ASCII: both must come through to the PDF's name,
    // and only the real extension may be cut off.
    const fs::path letter = folder / "Brief v1.2 Übersicht.txt";
    if (!fs::exists(letter))
        std::ofstream(letter) << "Dear reader,\nthis letter travels to the PDF printer.\n";
    return {
        {"Word",
         MadeByTheOffice(letter, {"--convert-to", "docx"}, "docx"),
         1,
         {"this letter travels to the PDF printer"}},
        {"PowerPoint",
         MadeByTheOffice(PagesPdf("slides", 12),
                         {"--infilter=impress_pdf_import", "--convert-to", "pptx"}, "pptx"),
         12,
         {"slides page 1", "slides page 7", "slides page 12"}},
        {"Publisher",
         MadeByTheOffice(PagesPdf("drawing", 4), {"--convert-to", "odg"}, "odg"),
         4,
         {"drawing page 1", "drawing page 4"}},
    };
}

// The plain conversion service ends a few seconds after its last call: each conversion has its
// own.
TEST(OfficeExtension, TextDocumentsPresentationsAndDrawingsBecomePdfsWithAllTheirPages) {
    for (const ModuleCase& c : ModuleCases()) {
        ASSERT_TRUE(fs::exists(c.document)) << c.document;
        RemovePdfs();
        const Reference<frame::XFrame> frame =
            office->Load(OfficeTesting::Utf8(OfficeTesting::Url(c.document)));
        const std::string printer = PrinterOf(frame);
        EXPECT_EQ(printer, "Office") << c.name;
        EXPECT_TRUE(HasToolbar(frame)) << c.name;
        SetOptions(frame, false, false);
        // Two conversions in a row: the second again finds the user's printer.
        for (int round = 0; round < 2; ++round) {
            // The service lives for one round, so the second conversion cannot lean on a process
            // that is about to end.
            ServiceProcess service;
            ASSERT_TRUE(service.WaitReady());
            EXPECT_EQ(office->Dispatch(frame, kConvert), true) << c.name << OfficeLog();
            EXPECT_EQ(PrinterOf(frame), printer) << c.name;
            ASSERT_TRUE(WaitUntil([] { return !Pdfs().empty(); }, std::chrono::seconds(60)))
                << c.name << OfficeLog();
            const fs::path pdf = Pdfs().front();
            EXPECT_EQ(pdf.filename().string().rfind(c.document.stem().string(), 0), 0u) << pdf;
            EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
            EXPECT_EQ(PageCount(pdf), c.pages) << c.name;
            const std::string text = PdfText(pdf);
            for (const std::string& expected : c.texts)
                EXPECT_NE(text.find(expected), std::string::npos) << c.name << ": " << text;
            // Clears the first round's PDF, or the second round's wait would end at once on the
            // old file.
            RemovePdfs();
        }
        // A failed print leaves the user's printer too.
        ExpectRefusedConversion(frame, kConvert, c.name);
        office->Close(frame);
    }
}

// A job of the virtual printer's queue as the print server holds it: its attributes (name and
// value as the print protocol writes them) and the document it spooled.
struct HeldJob {
    int id = 0;
    // All values are kept as text, numbers included, so a comparison is with "1" and not 1.
    std::map<std::string, std::string> attributes;
    std::string document;
};

// Counts finished jobs too and gives 0 for a queue that has had none. The print server numbers its
// jobs upwards, so every later job has an id above this mark.
int NewestJob() {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Vorla_PDF", 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

// Returns a job only when it is newer than the mark, held and completely spooled. All other cases,
// a failed request among them, give no value, and the caller simply asks again through WaitUntil.
std::optional<HeldJob> HeldJobAfter(int mark) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Vorla_PDF", 0, CUPS_WHICHJOBS_ACTIVE);
    int id = 0;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id > mark && jobs[i].state == IPP_JSTATE_HELD)
            id = jobs[i].id;
    }
    // The list can go here because just the number is kept from it.
    cupsFreeJobs(count, jobs);
    if (id == 0)
        return std::nullopt;
    HeldJob job;
    job.id = id;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // cupsDoRequest frees the request itself, so only the response is deleted below. Without a
    // response the loop does not run, and the missing document count then makes the function
    // return no value.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* attribute = response ? ippFirstAttribute(response) : nullptr;
         attribute != nullptr; attribute = ippNextAttribute(response)) {
        // Groups of attributes are parted by entries without a name, which have nothing to store.
        if (ippGetName(attribute) == nullptr)
            continue;
        char value[1024];
        ippAttributeString(attribute, value, sizeof value);
        job.attributes[ippGetName(attribute)] = value;
    }
    ippDelete(response);
    // A job held from its creation is listed before the office has sent its document: it is
    // the test's job only once the print server holds the whole document.
    const auto documents = job.attributes.find("number-of-documents");
    if (documents == job.attributes.end() || documents->second == "0")
        return std::nullopt;
    char spooled[32];
    // The print server's name for a job's first document: job 42 is spooled as "d00042-001".
    std::snprintf(spooled, sizeof spooled, "d%05d-001", id);
    job.document = Core::Testing::ScratchFolder::Read(*scratch / "cups" / "spool" / spooled);
    return job;
}

std::string Described(const HeldJob& job) {
    std::string text;
    for (const auto& [name, value] : job.attributes)
        text += name + "=" + value + "\n";
    return text;
}

// What each strategy asks of the print: the pages of its range, its copies and collation, as
// the job reaches the queue, held there until the test has read it.
TEST(OfficeExtension, EachStrategysJobReachesTheQueueWithItsRangeCopiesAndCollation) {
    // Every new job in the queue is now held until it is released by hand, which gives the test
    // time to read it before it is printed.
    ASSERT_EQ(Platform::RunProgram(
                  {"lpadmin", "-p", "Vorla_PDF", "-o", "job-hold-until-default=indefinite"})
                  .exitCode,
              0);
    for (const ModuleCase& c : ModuleCases()) {
        RemovePdfs();
        ServiceProcess service;
        ASSERT_TRUE(service.WaitReady());
        const Reference<frame::XFrame> frame =
            office->Load(OfficeTesting::Utf8(OfficeTesting::Url(c.document)));
        SetOptions(frame, false, false);
        // Must be taken before the click; a mark taken later could already include the job the
        // test waits for.
        const int mark = NewestJob();
        std::optional<bool> converted;
        // On a thread of its own, so that this one can find and release the held job even if the
        // command does not return before then. converted is written there and read only after the
        // join. Until that join the checks are EXPECTs: leaving the test with the thread still
        // joinable would end the whole program.
        std::thread click([&] { converted = office->Dispatch(frame, kConvert); });
        std::optional<HeldJob> job;
        EXPECT_TRUE(WaitUntil([&] { return (job = HeldJobAfter(mark)).has_value(); },
                              std::chrono::seconds(60)))
            << c.name;
        if (job) {
            // The office prints the range itself into the PDF it spools: all the pages of the
            // source, one copy, which leaves the print server no copies or collation to do.
            const fs::path spooled = *scratch / "fixtures" / "spooled.pdf";
            std::ofstream(spooled, std::ios::binary) << job->document;
            EXPECT_EQ(job->document.rfind("%PDF-", 0), 0u) << c.name;
            EXPECT_EQ(PageCount(spooled), c.pages) << c.name << "\n" << Described(*job);
            const auto copies = job->attributes.find("copies");
            EXPECT_TRUE(copies == job->attributes.end() || copies->second == "1")
                << c.name << "\n"
                << Described(*job);
            // The range has already been applied to the spooled pages; a second one here would
            // make the print server pick pages from them once more.
            EXPECT_EQ(job->attributes.count("page-ranges"), 0u) << c.name;
            // The job carries the full file name with its extension, while the PDF's name is
            // checked against the stem alone in the test above.
            EXPECT_EQ(job->attributes["job-name"], c.document.filename().string());
            // Lets the held job go on to the printer, without which the wait for a PDF below could
            // not succeed.
            Platform::RunProgram(
                {"lp", "-i", "Vorla_PDF-" + std::to_string(job->id), "-H", "resume"});
        }
        click.join();
        EXPECT_EQ(converted, true) << c.name << OfficeLog();
        EXPECT_TRUE(WaitUntil([] { return !Pdfs().empty(); }, std::chrono::seconds(60))) << c.name;
        office->Close(frame);
    }
    // Back to printing at once, for the tests that come after this one.
    Platform::RunProgram({"lpadmin", "-p", "Vorla_PDF", "-o", "job-hold-until-default=no-hold"});
}

TEST(OfficeExtension, ANewDocumentIsNamedByItsApplication) {
    struct Case {
        const char* factory;
        const char* name;
    };
    for (const Case& c :
         {Case{"private:factory/swriter", "Microsoft Office Word Document"},
          Case{"private:factory/simpress", "Microsoft Office PowerPoint Presentation"},
          Case{"private:factory/sdraw", "Microsoft Office Publisher Document"},
          Case{"private:factory/scalc", "Microsoft Office Excel Worksheet"}}) {
        RemovePdfs();
        ServiceProcess service;
        ASSERT_TRUE(service.WaitReady());
        const Reference<frame::XFrame> frame = office->Load(c.factory);
        SetOptions(frame, false, false);
        EXPECT_EQ(office->Dispatch(frame, kConvert), true) << c.factory << OfficeLog();
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::vector<fs::path> made = Pdfs();
                // Waits for a file with the expected name, not for just any PDF. The list is read
                // once per try, so both conditions look at the same state of the folder.
                return !made.empty() && made.front().filename().string().rfind(c.name, 0) == 0;
            },
            std::chrono::seconds(60)))
            << c.factory;
        office->Close(frame);
    }
}

// Ends the engine server the service started on the test's bus, so that nothing writes into
// the scratch folder while it goes.
void EndEngineServer() {
    const std::string status =
        Platform::RunProgram({"busctl", "--user", "status", "org.vorla.PrintForge"}).output;
    // The line end before PID= keeps the parent's line, PPID=, from matching. Mark and line end
    // together are the 5 characters skipped below.
    const std::size_t at = status.find("\nPID=");
    if (at == std::string::npos)
        return;
    const pid_t pid = std::atoi(status.c_str() + at + 5);
    // A number that cannot be read gives 0, and kill with 0 would signal the test's own process
    // group.
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
        return;
    // Signal 0 sends nothing and only asks whether the process is still there. The engine server
    // was started by the service, not by this process, so waitpid cannot be used for it.
    WaitUntil([pid] { return ::kill(pid, 0) != 0; }, std::chrono::seconds(10));
}

int RunTests() {
    Core::Testing::ScratchFolder folder;
    scratch = &folder;
    // The folders must exist before the environment names them and before the first program is
    // started with it.
    for (const char* name : {"home", "config", "data", "cache", "run", "bin"})
        fs::create_directories(folder / name);
    ::chmod((folder / "run").c_str(), 0700);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    std::ofstream(folder / "config" / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"" << (folder / "home" / "Documents").string() << "\"\n";
    // The service is copied and not linked, so that its executable really lies in the private bin
    // folder, next to the link to the engine server.
    fs::copy_file(kService, folder / "bin" / "jobspooler");
    fs::permissions(folder / "bin" / "jobspooler", fs::perms::owner_all);
    fs::create_symlink(kEngine, folder / "bin" / "printforge");
    const pid_t cups = PrivatePrintServer::Start(folder / "cups", kPort, folder / "port");
    if (cups <= 0 || PrivatePrintServer::AddVirtualQueue(folder / "port") != 0) {
        std::cerr << "no cupsd\n";
        // 77 is the customary exit status for a skipped test: a machine without a usable print
        // server does not count as a failure.
        return 77;
    }
    // The user's own default printer, which the documents print on.
    Platform::RunProgram({"lpadmin", "-p", "Office", "-v", "file:///dev/null", "-E"});
    // Sets the user's default, which the conversion must give back and which DefaultDestination is
    // later compared with.
    Platform::RunProgram({"lpoptions", "-d", "Office"});
    // Only a finished test run replaces this value, so an extension that does not install or an
    // office that does not start counts as a failure, not as skipped.
    int result = 1;
    if (Unopkg(Profile(), {"add", kExtension.string()}).exitCode != 0) {
        std::cerr << "the extension does not install\n";
    } else {
        // The session lives in this branch and is gone before the engine server and the print
        // server are stopped below.
        OfficeSession session(Profile());
        office = &session;
        if (session.Connected())
            result = RUN_ALL_TESTS();
        else
            std::cerr << "the office does not start\n";
        office = nullptr;
    }
    EndEngineServer();
    ::kill(cups, SIGTERM);
    ::waitpid(cups, nullptr, 0);
    // Cleared before folder is destroyed at the return, so that the pointer does not outlast what
    // it points at.
    scratch = nullptr;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The service and the engine server take their names on the session bus, and the tests wait
    // for them there, so without a bus nothing could be converted.
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        std::cerr << "run me under dbus-run-session\n";
        return 77;
    }
    // The run is a function of its own so that its scratch folder is removed on return: _Exit
    // below runs no destructors.
    const int result = RunTests();
    // The office's runtime is not unwound at exit: its bridge threads outlive main.
    std::cout.flush();
    // _Exit need not write out what is still buffered, so the messages are flushed first.
    std::cerr.flush();
    std::_Exit(result);
}
