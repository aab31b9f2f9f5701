// "Convert to PDF" of the file managers with the real main program on a test display: the
// verb starts the program of the installation folder with a document, which it opens converted
// in a tab of its own; the converted PDF passes qpdf --check and holds the document's words
// (pdftotext). A text document is converted by the program itself, a Word document made by
// LibreOffice through the whole conversion road (the private session bus the test runs on, a
// private CUPS server with the suite's port, the conversion service and the engine server).

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/gui_test_support/gui_driver.h"
#include "common/registry/registry.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"
#include "tests/jobspooler/conversion_road.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

const fs::path kVerbs = SHELLVERBS_PROGRAM;
const fs::path kMainProgram = fs::path(VORLA_BINARY_DIR) / "app" / "vorla-pdf";
const fs::path kReport = fs::path(VORLA_FIXTURES_DIR) / "printing" / "report.fodt";

class ShellVerbsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"home", "config", "data", "cache"})
            fs::create_directories(scratch_ / name);
        environment_ = {{"HOME", "home"},
                        {"XDG_CONFIG_HOME", "config"},
                        {"XDG_DATA_HOME", "data"},
                        {"XDG_CACHE_HOME", "cache"}};
        for (const auto& [name, folder] : environment_)
            ::setenv(name.c_str(), (scratch_ / folder).c_str(), 1);
        // The installation folder: the built main program, through a starter that notes its
        // process so that the test can end it.
        const fs::path starter =
            scratch_.Write("install/vorla-pdf", "#!/bin/sh\necho $$ > \"$0.pid\"\nexec " +
                                                    kMainProgram.string() + " \"$@\"\n");
        fs::permissions(starter, fs::perms::owner_all);
        Settings();
    }
    // A user who said no to the offer to become the PDF program, and the installation folder.
    void Settings() {
        ASSERT_TRUE(Registry::WriteDWORD(HKEY_CURRENT_USER,
                                         u"Software\\Vorla Office Vovodoz\\Settings",
                                         u"ShowAssociationDialog", 0));
        ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings", u"",
                                          Platform::Utf8::Decode((scratch_ / "install").string())));
    }
    void TearDown() override {
        const std::string pid = ScratchFolder::Read(scratch_ / "install" / "vorla-pdf.pid");
        if (!pid.empty())
            ::kill(std::stoi(pid), SIGKILL);
        road_.reset();
    }

    // Waits for the tab of the document named `title`; then its one converted PDF holds the
    // words.
    void ExpectConvertedInATab(const std::string& title) {
        const std::string frame = GuiTest::WaitForWindow("^Vorla PDF +- +" + title + "$", 120s);
        ASSERT_FALSE(frame.empty())
            << GuiTest::Xdotool({"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
        std::vector<fs::path> made;
        ASSERT_TRUE(GuiTest::WaitUntil([&] {
            made = Converted();
            return made.size() == 1;
        }));
        const Platform::ProgramResult check =
            Platform::RunProgram({"qpdf", "--check", made[0].string()});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        const std::string text = Platform::RunProgram({"pdftotext", made[0].string(), "-"}).output;
        EXPECT_NE(text.find("Quarterly report of the orchard"), std::string::npos) << text;
        EXPECT_NE(text.find("Apples sold well"), std::string::npos) << text;
    }

    // The PDF documents the program made in its temporary folder.
    std::vector<fs::path> Converted() const {
        std::vector<fs::path> made;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(scratch_ / "cache", error))
            if (entry.path().extension() == ".pdf")
                made.push_back(entry.path());
        return made;
    }

    ScratchFolder scratch_;
    std::vector<std::pair<std::string, std::string>> environment_;
    std::unique_ptr<ConversionRoad> road_;
};

TEST_F(ShellVerbsProgram, ATextDocumentOpensConvertedInATab) {
    const fs::path notes =
        scratch_.Write("docs/notes.txt", "Quarterly report of the orchard\nApples sold well\n");
    // The first file of the selection, a PDF document after it.
    EXPECT_EQ(Platform::RunProgram({kVerbs.string(), notes.string(), "/d/b.pdf"}).exitCode, 0);
    ExpectConvertedInATab("notes");
}

TEST_F(ShellVerbsProgram, AWordDocumentOpensConvertedThroughTheConversionService) {
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
        GTEST_SKIP() << "run me under dbus-run-session";
    road_ = std::make_unique<ConversionRoad>(scratch_.Path(), VORLA_BINARY_DIR);
    ASSERT_TRUE(road_->Ready()) << "the conversion service did not start";
    Settings();
    Platform::RunProgram({"soffice", "-env:UserInstallation=file://" + (scratch_ / "lo").string(),
                          "--headless", "--convert-to", "docx:MS Word 2007 XML", "--outdir",
                          (scratch_ / "docs").string(), kReport.string()},
                         Platform::RunOptions{std::chrono::minutes(3)});
    const fs::path notes = scratch_ / "docs" / "notes.docx";
    std::error_code error;
    fs::rename(scratch_ / "docs" / "report.docx", notes, error);
    ASSERT_FALSE(error) << "LibreOffice made no Word document";
    ASSERT_TRUE(road_->StartService());
    EXPECT_EQ(Platform::RunProgram({kVerbs.string(), notes.string()}).exitCode, 0);
    ExpectConvertedInATab("notes");
}

}  // namespace
