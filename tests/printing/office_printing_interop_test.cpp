// The office managers against real programs: LibreOffice lays the documents out, a private CUPS
// scheduler prints them to the suite's queue, and Ghostscript and poppler read what arrived.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/office_managers/office_managers.h"
#include "common/strings/native_path.h"
#include "platform/process/run_program.h"
#include "platform/process/test_process_list.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/private_cups.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;
using JobSpoolerLib::ExcelManager;
using JobSpoolerLib::OfficeManager;
using JobSpoolerLib::PowerPointManager;
using JobSpoolerLib::UnknownFormatManager;
using JobSpoolerLib::WordManager;
using Platform::RunProgram;

std::string Fixture(const std::string& name) {
    return std::string(VORLA_FIXTURES_DIR) + "/printing/" + name;
}

// The processes whose command line names `text`.
std::vector<std::string> ProcessesNaming(const std::string& text) {
    std::vector<std::string> found;
    for (const auto& process : Platform::Testing::ProcessCommandLines())
        if (process.line.find(text) != std::string::npos)
            found.push_back(process.pid);
    return found;
}

std::string PdfText(const fs::path& pdf) {
    return RunProgram({"pdftotext", pdf.string(), "-"}).output;
}

int PdfPages(const fs::path& pdf) {
    const std::string info = RunProgram({"pdfinfo", pdf.string()}).output;
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

class OfficePrinting : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (::geteuid() != 0)
            return;
        scratch_ = new ScratchFolder;
        // The scheduler's filters run as another user: they must reach its folder.
        ::chmod(scratch_->Path().c_str(), 0755);
        environment_ = new Platform::Testing::ScopedEnvironment;
        fs::create_directories(*scratch_ / "run");
        ::chmod((*scratch_ / "run").c_str(), 0700);
        environment_->Set("XDG_RUNTIME_DIR", (*scratch_ / "run").string());
        cups_ = new PrintingTesting::PrivateCups(*scratch_ / "cups");
        // The documents, made by LibreOffice from our fixtures, and the pages it lays them out
        // on by itself.
        const std::string profile =
            "-env:UserInstallation=file://" + (*scratch_ / "fixtures-profile").string();
        const std::string documents = (*scratch_ / "documents").string();
        const std::pair<const char*, const char*> sources[] = {
            {"docx", "report.fodt"}, {"xlsx", "budget.csv"}, {"pptx", "slides.fodp"}};
        for (const auto& [format, source] : sources)
            RunProgram({"soffice", profile, "--headless", "--convert-to", format, "--outdir",
                        documents, Fixture(source)});
        RunProgram({"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir",
                    (*scratch_ / "reference").string(), documents + "/report.docx",
                    documents + "/budget.xlsx", documents + "/slides.pptx"});
    }

    static void TearDownTestSuite() {
        delete cups_;
        delete environment_;
        delete scratch_;
        cups_ = nullptr;
        environment_ = nullptr;
        scratch_ = nullptr;
    }

    void SetUp() override {
        if (cups_ == nullptr)
            GTEST_SKIP() << "a private CUPS scheduler needs root here";
        ASSERT_TRUE(cups_->Ready());
        std::error_code error;
        fs::remove(cups_->Output(), error);
    }

    // Whether an office program's private folder is left in the program's runtime folder.
    static bool PrivateFolderLeft() {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(*scratch_ / "run" / "vorla-pdf", error)) {
            if (entry.path().filename().string().rfind("office-", 0) == 0)
                return true;
        }
        return false;
    }

    static fs::path Document(const std::string& name) { return *scratch_ / "documents" / name; }

    // Prints through the manager, waits for the queue and reads the PostScript that arrived
    // back as PDF.
    fs::path PrintAndRead(OfficeManager& manager, const fs::path& document,
                          const std::string& stem) {
        EXPECT_TRUE(manager.OpenAndPrint(StringHelpers::FromNativePath(document)));
        EXPECT_TRUE(cups_->WaitUntilIdle());
        const fs::path pdf = *scratch_ / (stem + "-printed.pdf");
        const Platform::ProgramResult distilled =
            RunProgram({"ps2pdf", cups_->Output().string(), pdf.string()});
        EXPECT_EQ(distilled.exitCode, 0);
        return pdf;
    }

    static ScratchFolder* scratch_;
    static Platform::Testing::ScopedEnvironment* environment_;
    static PrintingTesting::PrivateCups* cups_;
};

ScratchFolder* OfficePrinting::scratch_ = nullptr;
Platform::Testing::ScopedEnvironment* OfficePrinting::environment_ = nullptr;
PrintingTesting::PrivateCups* OfficePrinting::cups_ = nullptr;

struct OfficeCase {
    const char* document;
    const char* words;
    std::unique_ptr<OfficeManager> (*make)();
};

TEST_F(OfficePrinting, EachManagerPrintsItsDocumentsToTheSuitesQueueAsPostScript) {
    const OfficeCase cases[] = {
        {"report.docx", "Second page: pears and plums",
         [] { return std::unique_ptr<OfficeManager>(new WordManager); }},
        {"budget.xlsx", "Lanterns",
         [] { return std::unique_ptr<OfficeManager>(new ExcelManager); }},
        {"slides.pptx", "Evening ferry timetable",
         [] { return std::unique_ptr<OfficeManager>(new PowerPointManager); }},
    };
    for (const OfficeCase& c : cases) {
        SCOPED_TRACE(c.document);
        std::unique_ptr<OfficeManager> manager = c.make();
        const fs::path printed = PrintAndRead(*manager, Document(c.document), c.document);
        // PostScript arrived, as a job named after the document.
        const std::string postscript = ScratchFolder::Read(cups_->Output());
        EXPECT_EQ(postscript.rfind("%!PS-Adobe", 0), 0u);
        EXPECT_NE(postscript.find(std::string("%%Title: (") + c.document + ")"), std::string::npos);
        EXPECT_NE(PdfText(printed).find(c.words), std::string::npos);
        const fs::path reference =
            *scratch_ / "reference" / fs::path(c.document).replace_extension(".pdf");
        EXPECT_EQ(PdfPages(printed), PdfPages(reference));
        ASSERT_EQ(manager->Documents().size(), 1u);
        EXPECT_EQ(manager->Documents()[0], StringHelpers::FromNativePath(c.document));

        // The laid-out document stays with its private profile until it is closed.
        EXPECT_TRUE(PrivateFolderLeft());
        manager->CloseAll();
        EXPECT_TRUE(manager->Documents().empty());
        // Nothing of ours is left: no office program with our profile, no private folder.
        EXPECT_TRUE(ProcessesNaming((*scratch_ / "run").string()).empty());
        EXPECT_FALSE(PrivateFolderLeft());
    }
}

TEST_F(OfficePrinting, OtherFilesGoToTheSpoolerWhichPrintsThemOnTheDefaultPrinter) {
    UnknownFormatManager manager;
    const fs::path printed = PrintAndRead(manager, Fixture("notes.txt"), "notes");
    EXPECT_NE(PdfText(printed).find("Tomatoes need water daily."), std::string::npos);
    EXPECT_TRUE(manager.Documents().empty());
}

TEST_F(OfficePrinting, AnUnreadableDocumentIsNotPrintedAndLeavesNothing) {
    WordManager manager;
    EXPECT_FALSE(manager.OpenAndPrint(StringHelpers::FromNativePath(*scratch_ / "missing.docx")));
    // A file the office program cannot open as a document.
    const fs::path folder = *scratch_ / "folder.docx";
    fs::create_directories(folder);
    EXPECT_FALSE(manager.OpenAndPrint(StringHelpers::FromNativePath(folder)));
    EXPECT_TRUE(manager.Documents().empty());
    manager.CloseAll();
    EXPECT_TRUE(cups_->WaitUntilIdle());
    EXPECT_FALSE(fs::exists(cups_->Output()));
    EXPECT_TRUE(ProcessesNaming((*scratch_ / "run").string()).empty());
    EXPECT_FALSE(PrivateFolderLeft());
}

TEST_F(OfficePrinting, TheUsersOwnOfficeProgramKeepsRunningWithItsDocument) {
    // The user works on a document of their own in LibreOffice.
    const fs::path own = *scratch_ / "own";
    fs::create_directories(own);
    fs::copy_file(Fixture("report.fodt"), own / "letter.fodt",
                  fs::copy_options::overwrite_existing);
    const std::string profile =
        "-env:UserInstallation=file://" + (*scratch_ / "user-profile").string();
    std::thread user([&] {
        RunProgram(
            {"soffice", profile, "--headless", "--norestore", (own / "letter.fodt").string()},
            Platform::RunOptions{std::chrono::seconds(90)});
    });
    // However the test ends, the user's program goes and its thread is joined: a failed
    // assertion must not leave a running office program (or end the process on the thread).
    struct EndsUser {
        std::thread& user;
        fs::path profile;
        ~EndsUser() {
            for (const std::string& pid : ProcessesNaming(profile.string()))
                ::kill(std::stoi(pid), SIGTERM);
            if (user.joinable())
                user.join();
        }
    } ends{user, *scratch_ / "user-profile"};
    const fs::path lock = own / ".~lock.letter.fodt#";
    for (int i = 0; i < 300 && !fs::exists(lock); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(lock)) << "the user's document did not open";
    const std::vector<std::string> users = ProcessesNaming((*scratch_ / "user-profile").string());
    ASSERT_FALSE(users.empty());

    {
        WordManager manager;
        PrintAndRead(manager, Document("report.docx"), "beside-user");
        manager.CloseAll();
    }

    // The user's program and document are as they were.
    EXPECT_EQ(ProcessesNaming((*scratch_ / "user-profile").string()), users);
    EXPECT_TRUE(fs::exists(lock));
}

}  // namespace
