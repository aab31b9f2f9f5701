// Office files through the batch run end to end: a Word, an Excel and a PowerPoint file made by
// LibreOffice headless, beside a text file, converted by the batch dialog's run into a folder of
// their own through the conversion service (a private session bus, a private CUPS server with
// the suite's port, the engine server); every PDF passes qpdf --check and pdftotext finds its
// source's words in it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/batch_dialog.h"
#include "app/gui_test_support/gui_driver.h"
#include "base/test_scratch_folder.h"
#include "platform/process/run_program.h"
#include "tests/jobspooler/conversion_road.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The road of the test, made once for the program and ended with it.
class OfficeRoad : public ::testing::Environment {
public:
    void SetUp() override {
        if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
            GTEST_SKIP() << "run me under dbus-run-session";
        scratch_ = std::make_unique<Core::Testing::ScratchFolder>();
        for (const char* name : {"in", "out"})
            fs::create_directories(*scratch_ / name);
        road_ = std::make_unique<ConversionRoad>(*scratch_, VORLA_BINARY_DIR);
    }
    void TearDown() override {
        road_.reset();
        scratch_.reset();
    }

    static const fs::path& Folder() { return *instance_->scratch_; }
    static bool Ready() { return instance_->road_ != nullptr && instance_->road_->Ready(); }

    OfficeRoad() { instance_ = this; }

private:
    static inline OfficeRoad* instance_ = nullptr;
    std::unique_ptr<Core::Testing::ScratchFolder> scratch_;
    std::unique_ptr<ConversionRoad> road_;
};

[[maybe_unused]] ::testing::Environment* const road =
    ::testing::AddGlobalTestEnvironment(new OfficeRoad);

// A document of the type made by LibreOffice headless from a text of words.
fs::path MakeOffice(const fs::path& folder, const std::string& name, const std::string& words,
                    const std::string& filter) {
    const fs::path text = folder / (name + ".txt");
    std::ofstream(text) << words << "\n";
    const fs::path profile = OfficeRoad::Folder() / "soffice-profile";
    Platform::RunProgram(
        {"soffice", "-env:UserInstallation=file://" + profile.string(), "--headless",
         "--convert-to", filter, "--outdir", folder.string(), text.string()},
        Platform::RunOptions{std::chrono::minutes(3)});
    fs::remove(text);
    return folder / (name + "." + filter.substr(0, filter.find(':')));
}

std::string PdfText(const fs::path& pdf) {
    return Platform::RunProgram({"pdftotext", pdf.string(), "-"}).output;
}

TEST(BatchOfficeFiles, WordExcelAndPowerPointFilesBecomePdfsThroughTheConversionService) {
    ASSERT_TRUE(OfficeRoad::Ready()) << "the conversion service did not start";
    const fs::path in = OfficeRoad::Folder() / "in";
    const fs::path out = OfficeRoad::Folder() / "out";
    struct Source {
        fs::path path;
        std::string words;
    };
    const std::vector<Source> sources = {
        {MakeOffice(in, "a", "Quarterly harvest report", "docx"), "Quarterly harvest report"},
        {MakeOffice(in, "b", "Invoice ledger", "xlsx:Calc MS Excel 2007 XML"), "Invoice ledger"},
        {MakeOffice(in, "c", "Orchard slides", "pptx:Impress MS PowerPoint 2007 XML"),
         "Orchard slides"},
        {in / "d.txt", "Plain notes of the day"},
    };
    std::ofstream(in / "d.txt") << "Plain notes of the day\n";
    std::vector<std::u16string> files;
    for (const Source& source : sources) {
        ASSERT_TRUE(fs::exists(source.path)) << source.path;
        files.push_back(source.path.u16string());
    }
    BatchDialog dialog(nullptr);
    dialog.SetOutputMode(BatchDialog::kFolderMode);
    dialog.SetSpecificFolder(out.u16string());
    dialog.SetRunFiles(files);
    // Nothing is to be asked on this run.
    std::vector<std::u16string> asked;
    BatchDialog::Questions questions;
    questions.yesNo = [&](const std::u16string& text, wxWindow*) {
        asked.push_back(text);
        return 7;
    };
    questions.notice = [&](const std::u16string& text, wxWindow*) { asked.push_back(text); };
    dialog.SetQuestions(questions);
    ASSERT_TRUE(dialog.StartRun(nullptr, nullptr));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !dialog.IsRunning(); }, std::chrono::minutes(4)));
    dialog.Wait();
    EXPECT_TRUE(asked.empty()) << std::string(asked.front().begin(), asked.front().end());
    EXPECT_EQ(dialog.GetCreatedFiles().size(), sources.size());
    for (const Source& source : sources) {
        const fs::path pdf = out / source.path.filename().replace_extension(".pdf");
        SCOPED_TRACE(pdf.string());
        ASSERT_TRUE(fs::exists(pdf));
        const Platform::ProgramResult check =
            Platform::RunProgram({"qpdf", "--check", pdf.string()});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_NE(PdfText(pdf).find(source.words), std::string::npos) << PdfText(pdf);
    }
    // The run's temporary folders are gone.
    for (const std::u16string& folder : dialog.GetTempFolders())
        EXPECT_FALSE(fs::exists(fs::path(folder)));
}

}  // namespace
