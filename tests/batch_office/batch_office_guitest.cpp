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

#include "app/dialogs/command_dialogs/batch_dialog.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"
#include "tests/jobspooler/conversion_road.h"
#include "tests/support/test_scratch_folder.h"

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
        road_ = std::make_unique<ConversionRoad>(scratch_->Path(), VORLA_BINARY_DIR);
    }
    void TearDown() override {
        road_.reset();
        scratch_.reset();
    }

    static const fs::path& Folder() { return instance_->scratch_->Path(); }
    static bool Ready() { return instance_->road_ != nullptr && instance_->road_->Ready(); }
    static bool StartService() {
        return instance_->road_ != nullptr && instance_->road_->StartService();
    }

    OfficeRoad() { instance_ = this; }

private:
    static inline OfficeRoad* instance_ = nullptr;
    std::unique_ptr<Core::Testing::ScratchFolder> scratch_;
    std::unique_ptr<ConversionRoad> road_;
};

[[maybe_unused]] ::testing::Environment* const road =
    ::testing::AddGlobalTestEnvironment(new OfficeRoad);

// LibreOffice headless converting one file into the folder; its output's path.
fs::path Soffice(const fs::path& file, const std::string& filter, const fs::path& folder,
                 const std::string& inputFilter = {}) {
    const fs::path profile = OfficeRoad::Folder() / "soffice-profile";
    std::vector<std::string> command = {
        "soffice", "-env:UserInstallation=file://" + profile.string(), "--headless"};
    if (!inputFilter.empty())
        command.push_back("--infilter=" + inputFilter);
    for (const std::string& part : {std::string("--convert-to"), filter, std::string("--outdir"),
                                    folder.string(), file.string()})
        command.push_back(part);
    Platform::RunProgram(command, Platform::RunOptions{std::chrono::minutes(3)});
    return folder / file.filename().replace_extension("." + filter.substr(0, filter.find(':')));
}

// A document of the type made by LibreOffice headless, holding the words: a Word file from a
// text, a workbook from a table of one cell, a presentation from the PDF of a text.
fs::path MakeOffice(const fs::path& folder, const std::string& name, const std::string& words,
                    const std::string& type) {
    const fs::path made = OfficeRoad::Folder() / "made";
    fs::create_directories(made);
    fs::path result;
    if (type == "docx") {
        std::ofstream(made / (name + ".txt")) << words << "\n";
        result = Soffice(made / (name + ".txt"), "docx:MS Word 2007 XML", made);
    } else if (type == "xlsx") {
        std::ofstream(made / (name + ".csv")) << words << "\n";
        result = Soffice(made / (name + ".csv"), "xlsx:Calc MS Excel 2007 XML", made);
    } else {
        std::ofstream(made / (name + ".txt")) << words << "\n";
        const fs::path pdf = Soffice(made / (name + ".txt"), "pdf", made);
        result = Soffice(pdf, "pptx:Impress MS PowerPoint 2007 XML", made, "impress_pdf_import");
    }
    const fs::path target = folder / result.filename();
    std::error_code error;
    fs::copy_file(result, target, fs::copy_options::overwrite_existing, error);
    return target;
}

// The logs the programs of the road wrote, for a failure's message.
std::string Logs() {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(OfficeRoad::Folder(), error)) {
        if (entry.path().extension() == ".log")
            text += entry.path().string() + ":\n" +
                    Core::Testing::ScratchFolder::Read(entry.path()) + "\n";
    }
    return text;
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
        {MakeOffice(in, "b", "Invoice ledger", "xlsx"), "Invoice ledger"},
        {MakeOffice(in, "c", "Orchard slides", "pptx"), "Orchard slides"},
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
    // Nothing else is to be asked on this run. The service, a plain server here, is kept by a
    // call each second; should it still end, the conversion's retry question starts it again
    // and tries once more.
    std::vector<std::u16string> asked;
    int retries = 0;
    BatchDialog::Questions questions;
    questions.yesNo = [&](const std::u16string& text, wxWindow*) {
        if (retries < 2 && text.find(u"try again") != std::u16string::npos &&
            OfficeRoad::StartService()) {
            ++retries;
            return 6;  // Yes
        }
        asked.push_back(text);
        return 7;  // No
    };
    questions.notice = [&](const std::u16string& text, wxWindow*) { asked.push_back(text); };
    dialog.SetQuestions(questions);
    ASSERT_TRUE(OfficeRoad::StartService());
    ASSERT_TRUE(dialog.StartRun(nullptr, nullptr));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !dialog.IsRunning(); }, std::chrono::minutes(4)));
    dialog.Wait();
    std::string questionsAsked;
    for (const std::u16string& text : asked)
        Platform::Utf8::Encode(text + u"\n", questionsAsked);
    EXPECT_TRUE(asked.empty()) << asked.size() << " questions:\n" << questionsAsked << Logs();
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
