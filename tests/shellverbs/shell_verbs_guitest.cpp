// "Convert to PDF" of the file managers with the real main program on a test display: the
// verb starts the program of the installation folder with a text document, which it opens
// converted in a tab of its own; the converted PDF passes qpdf --check and holds the
// document's words (pdftotext).

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/registry/registry.h"
#include "Common/strings/utf8.h"
#include "app/gui_test_support/gui_driver.h"
#include "base/test_scratch_folder.h"
#include "platform/process/run_program.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

const fs::path kVerbs = SHELLVERBS_PROGRAM;
const fs::path kMainProgram = fs::path(VORLA_BINARY_DIR) / "app" / "vorla-pdf";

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
        // A user who said no to the offer to become the PDF program.
        fs::create_directories(scratch_ / "config" / "Vorla");
        std::ofstream(scratch_ / "config" / "Vorla" / "user.reg")
            << "Vorla settings 1\n[Software\\Vorla Office Vovodoz\\Settings]\n"
               "\"ShowAssociationDialog\"=4:00000000\n";
        // The installation folder: the built main program, through a starter that notes its
        // process so that the test can end it.
        const fs::path starter =
            scratch_.Write("install/vorla-pdf", "#!/bin/sh\necho $$ > \"$0.pid\"\nexec " +
                                                    kMainProgram.string() + " \"$@\"\n");
        fs::permissions(starter, fs::perms::owner_all);
        ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings", u"",
                                          Common::Utf8::Decode((scratch_ / "install").string())));
    }
    void TearDown() override {
        const std::string pid = ScratchFolder::Read(scratch_ / "install" / "vorla-pdf.pid");
        if (!pid.empty())
            ::kill(std::stoi(pid), SIGKILL);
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
};

TEST_F(ShellVerbsProgram, ConvertToPdfOpensTheDocumentConvertedInATab) {
    const fs::path notes =
        scratch_.Write("docs/notes.txt", "Quarterly report of the orchard\nApples sold well\n");
    // The first file of the selection, a PDF document after it.
    EXPECT_EQ(Platform::RunProgram({kVerbs.string(), notes.string(), "/d/b.pdf"}).exitCode, 0);
    const std::string frame = GuiTest::WaitForWindow("^Vorla PDF +- +notes$", 120s);
    ASSERT_FALSE(frame.empty()) << GuiTest::Xdotool(
        {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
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

}  // namespace
