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
#include <string>
#include <thread>
#include <vector>

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/view/XPrintable.hpp>

#include "base/test_scratch_folder.h"
#include "platform/process/run_program.h"
#include "tests/jobspooler/private_print_server.h"
#include "tests/office_addin/office_session.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace css;
using OfficeTesting::OfficeSession;
using OfficeTesting::Unopkg;
using uno::Reference;

Core::Testing::ScratchFolder* scratch = nullptr;
const fs::path kExtension = VORLA_OFFICE_EXTENSION;
const fs::path kService = fs::path(VORLA_BINARY_DIR) / "JobSpooler" / "jobspooler";
const fs::path kPort = fs::path(VORLA_BINARY_DIR) / "JobSpooler" / "port" / "vorla-port";
const fs::path kEngine = fs::path(VORLA_BINARY_DIR) / "PrintForge" / "printforge";

constexpr char kConvert[] = "vnd.vorla.pdf:PDFBUTTON_DOC2PDF";
constexpr char kConvertAndMail[] = "vnd.vorla.pdf:PDFBUTTON_CONV_MAIL";
constexpr char kPromptFileName[] = "vnd.vorla.pdf:PDFCHECKBOX_FILENAME";
constexpr char kShowPdf[] = "vnd.vorla.pdf:PDFCHECKBOX_SHOWPDF";
constexpr char kAttach[] = "vnd.vorla.pdf:PDFCHECKBOX_ATTACH";
constexpr char kPanelConvert[] = "vnd.vorla.pdf:PanelConvert";
constexpr char kPanelChooseFileName[] = "vnd.vorla.pdf:PanelChooseFileName";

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

// The log lines the add-ins wrote in the office's processes.
std::string OfficeLog() {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(*scratch / "data", error)) {
        if (entry.path().filename().string().rfind("soffice.bin_", 0) == 0)
            text += Core::Testing::ScratchFolder::Read(entry.path());
    }
    return text;
}

// The conversion service, beside the engine server, on the test's bus.
class ServiceProcess {
public:
    ServiceProcess() {
        const std::string program = (*scratch / "bin" / "jobspooler").string();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0)
            pid_ = -1;
    }
    ~ServiceProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) != pid_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool WaitReady() {
        return WaitUntil([] {
            return Platform::RunProgram({"busctl", "--user", "status", "org.vorla.JobSpooler"})
                       .exitCode == 0;
        });
    }

private:
    pid_t pid_ = -1;
};

fs::path OutputFolder() {
    return *scratch / "home" / "Documents" / "Vorla PDF Files";
}

std::vector<fs::path> Pdfs() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(OutputFolder(), error)) {
        if (entry.path().extension() == ".pdf")
            files.push_back(entry.path());
    }
    return files;
}

void RemovePdfs() {
    for (const fs::path& file : Pdfs())
        fs::remove(file);
}

std::string PdfText(const fs::path& pdf) {
    return Platform::RunProgram({"pdftotext", "-layout", pdf.string(), "-"}).output;
}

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
    return out.substr(at + mark.size(), out.find('\n', at) - at - mark.size());
}

bool Checked(OfficeSession& office, const Reference<frame::XFrame>& frame,
             const std::string& command) {
    const auto state = office.State(frame, command);
    bool checked = false;
    return state && (state->State >>= checked) && checked;
}

// A two-sheet workbook made by the office from a flat spreadsheet whose second sheet is the
// active one.
fs::path TwoSheetWorkbook() {
    const fs::path xlsx = *scratch / "fixtures" / "two sheets.xlsx";
    if (fs::exists(xlsx))
        return xlsx;
    fs::create_directories(xlsx.parent_path());
    const fs::path flat = *scratch / "fixtures" / "two sheets.fods";
    std::ofstream(flat)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" "
           "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument."
           "spreadsheet\">\n"
           "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
           "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
           "<config:config-item config:name=\"ViewId\" config:type=\"string\">view1"
           "</config:config-item><config:config-item config:name=\"ActiveTable\" "
           "config:type=\"string\">Beta</config:config-item></config:config-item-map-entry>"
           "</config:config-item-map-indexed></config:config-item-set></office:settings>\n"
           "<office:body><office:spreadsheet>\n"
           "<table:table table:name=\"Alpha\"><table:table-row><table:table-cell "
           "office:value-type=\"string\"><text:p>AlphaOnlyCell</text:p></table:table-cell>"
           "</table:table-row></table:table>\n"
           "<table:table table:name=\"Beta\"><table:table-row><table:table-cell "
           "office:value-type=\"string\"><text:p>BetaActiveCell</text:p></table:table-cell>"
           "<table:table-cell office:value-type=\"float\" office:value=\"4217\"><text:p>4217"
           "</text:p></table:table-cell></table:table-row></table:table>\n"
           "</office:spreadsheet></office:body></office:document>\n";
    const fs::path profile = *scratch / "convert-profile";
    Platform::RunProgram(
        {"soffice", "-env:UserInstallation=" + OfficeTesting::Utf8(OfficeTesting::Url(profile)),
         "--headless", "--convert-to", "xlsx", "--outdir", xlsx.parent_path().string(),
         flat.string()});
    return xlsx;
}

// One office on the profile with the extension, for the tests that share it.
OfficeSession* office = nullptr;

class OfficeAddIn : public ::testing::Test {
protected:
    static void SetUpTestSuite() {}
};

TEST(OfficeExtension, InstallsOnceAndRemovesItsMenus) {
    const fs::path profile = *scratch / "install-profile";
    ASSERT_EQ(Unopkg(profile, {"add", kExtension.string()}).exitCode, 0);
    // A second add replaces the first.
    ASSERT_EQ(Unopkg(profile, {"add", kExtension.string()}).exitCode, 0);
    const std::string listed = Unopkg(profile, {"list"}).output;
    std::size_t count = 0;
    for (std::size_t at = listed.find("Identifier: org.vorla.pdf.office"); at != std::string::npos;
         at = listed.find("Identifier: org.vorla.pdf.office", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << listed;
    {
        OfficeSession session(profile);
        ASSERT_TRUE(session.Connected());
        const Reference<frame::XFrame> frame = session.Load("private:factory/scalc");
        EXPECT_TRUE(session.Dispatch(frame, kConvert).has_value());
        EXPECT_TRUE(session.Terminate());
    }
    ASSERT_EQ(Unopkg(profile, {"remove", "org.vorla.pdf.office"}).exitCode, 0);
    {
        OfficeSession session(profile);
        ASSERT_TRUE(session.Connected());
        const Reference<frame::XFrame> frame = session.Load("private:factory/scalc");
        EXPECT_FALSE(session.Dispatch(frame, kConvert).has_value());
        EXPECT_EQ(
            session.Toolbars(frame).end(),
            std::find(session.Toolbars(frame).begin(), session.Toolbars(frame).end(), "Vorla PDF"));
        EXPECT_TRUE(session.Terminate());
    }
    // Removing what is gone succeeds.
    EXPECT_EQ(Unopkg(profile, {"remove", "org.vorla.pdf.office"}).exitCode, 0);
}

TEST(OfficeExtension, Debug) {
    try {
        auto x = office->Context()->getServiceManager()->createInstanceWithContext(
            "org.vorla.pdf.office.ConnectJob", office->Context());
        std::cerr << "job " << x.is() << "\n";
        auto y = office->Context()->getServiceManager()->createInstanceWithContext(
            "org.vorla.pdf.office.CommandDispatch", office->Context());
        std::cerr << "dispatch " << y.is() << "\n";
    } catch (const uno::Exception& e) {
        std::cerr << "EX " << OfficeTesting::Utf8(e.Message) << "\n";
    }
}

TEST(OfficeExtension, ASpreadsheetWindowGetsTheMenuCommandsAndTheToolbar) {
    const Reference<frame::XFrame> frame = office->Load("private:factory/scalc");
    ASSERT_TRUE(office->State(frame, kConvert).has_value()) << OfficeLog();
    const std::vector<std::string> bars = office->Toolbars(frame);
    EXPECT_EQ(std::count(bars.begin(), bars.end(), "Vorla PDF"), 1);
    const std::vector<std::string> items = office->ToolbarItems(frame, "Vorla PDF");
    for (const std::string& item : items)
        std::cerr << "[" << item << "]\n";
    EXPECT_TRUE(office->State(frame, kConvert)->IsEnabled);
    EXPECT_TRUE(office->State(frame, kConvertAndMail)->IsEnabled);
    EXPECT_FALSE(office->State(frame, kAttach)->IsEnabled);
    office->Close(frame);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        std::cerr << "run me under dbus-run-session\n";
        return 77;
    }
    Core::Testing::ScratchFolder folder;
    scratch = &folder;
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
    fs::copy_file(kService, folder / "bin" / "jobspooler");
    fs::permissions(folder / "bin" / "jobspooler", fs::perms::owner_all);
    fs::create_symlink(kEngine, folder / "bin" / "printforge");
    const pid_t cups = PrivatePrintServer::Start(folder / "cups", kPort, folder / "port");
    if (cups <= 0 || PrivatePrintServer::AddVirtualQueue(folder / "port") != 0) {
        std::cerr << "no cupsd\n";
        return 77;
    }
    int result = 1;
    if (Unopkg(Profile(), {"add", kExtension.string()}).exitCode != 0) {
        std::cerr << "the extension does not install\n";
    } else {
        OfficeSession session(Profile());
        office = &session;
        if (session.Connected())
            result = RUN_ALL_TESTS();
        else
            std::cerr << "the office does not start\n";
        office = nullptr;
    }
    ::kill(cups, SIGTERM);
    ::waitpid(cups, nullptr, 0);
    // The office's runtime is not unwound at exit: its bridge threads outlive main.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(result);
}
