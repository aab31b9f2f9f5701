// The application document's open, password, save and close over real files: made by
// Ghostscript, encrypted by qpdf, saved by the engine through the controller, checked by qpdf,
// pdftotext and pdfinfo.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/structure/file_info.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using ViewTesting::FixtureFolder;
using ViewTesting::Letters;
using ViewTesting::MakePdf;

// What the document asked and what the program did for it, as scripted by the test.
struct Recorder {
    // The questions are kept word for word and in order, so a test can check both their text and
    // how many there were.
    std::vector<std::u16string> saveQuestions;
    int32_t saveAnswer = 7;  // No
    std::vector<std::u16string> passwordPrompts;
    // One answer for each prompt, in order; nullopt stands for a cancelled prompt.
    std::vector<std::optional<std::u16string>> passwords;
    std::vector<fs::path> recent;
    int saveAsCalls = 0;
    bool hideMode = false;

    // The services belong to the class, not to one document, so this replaces those of an earlier
    // Recorder. The lambdas hold the address of this Recorder, which therefore must not move or
    // die while documents still use them. hideMode is copied here: setting it after Install()
    // changes nothing.
    void Install() {
        PDFDocument::Services services;
        services.hideMode = hideMode;
        services.askSave = [this](const std::u16string& text) {
            saveQuestions.push_back(text);
            return saveAnswer;
        };
        services.askPassword = [this](const std::u16string& text) -> std::optional<std::u16string> {
            passwordPrompts.push_back(text);
            // The prompt has been counted already, so the first one reads passwords[0]. With three
            // passwords the third prompt compares 3 > 3 and still gets passwords[2]; a fourth
            // would be cancelled, which keeps a document that goes on asking from reading past the
            // end.
            if (passwordPrompts.size() > passwords.size()) {
                return std::nullopt;
            }
            return passwords[passwordPrompts.size() - 1];
        };
        // A real save through a controller made for this one call, with its window switched off so
        // that the test needs no display for it.
        services.save = [](PDFDocument& document, const fs::path& path, bool copy) {
            DocumentController controller(&document);
            controller.SetSaveWindowShown(false);
            return controller.Save(path, copy);
        };
        // Counts the call and answers as a cancelled Save As, so a caller that passes the answer
        // on reports false.
        services.saveAs = [this](PDFDocument&, bool) {
            ++saveAsCalls;
            return false;
        };
        services.addToRecentFiles = [this](const fs::path& path) { recent.push_back(path); };
        PDFDocument::SetServices(std::move(services));
    }
};

class PDFDocumentFiles : public ::testing::Test {
protected:
    // Closed documents leave their recent pictures here.
    PDFDocumentFiles() { environment_.Set("XDG_DATA_HOME", data_.Path().string()); }
    // The services outlast the test, and their lambdas point into a Recorder. Clearing them here
    // keeps a document of a later test from calling into one that is gone.
    void TearDown() override { PDFDocument::SetServices({}); }

    Core::Testing::ScratchFolder data_;
    Platform::Testing::ScopedEnvironment environment_;

    // Made on first use and then shared by the cases that follow. The check is an EXPECT because
    // gtest's ASSERT macros return without a value, which a function returning a path cannot do.
    static fs::path Encrypted() {
        const fs::path encrypted = FixtureFolder() / "encrypted.pdf";
        if (!fs::exists(encrypted)) {
            // qpdf takes the user password, the owner password and the key length in this order;
            // the lone "--" ends the encryption options, and the input and output files follow.
            const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
                FixtureFolder(),
                {"qpdf", "--encrypt", "secret", "owner", "128", "--use-aes=y", "--",
                 MakePdf("plain3", Letters(3)).string(), encrypted.string()});
            EXPECT_EQ(qpdf.exitCode, 0) << qpdf.err;
        }
        return encrypted;
    }

    Recorder recorder;
};

// Each case scripts the answers to the prompts. Three answers ending in the right one must give
// three prompts and a loaded document; a cancel must end the asking at once, so "wrong, then
// cancel" stops at two.
TEST_F(PDFDocumentFiles, TheOpenPasswordIsAskedUntilRightOrCancelled) {
    struct Case {
        const char* name;
        std::vector<std::optional<std::u16string>> passwords;
        bool loaded;
        size_t prompts;
    };
    const Case cases[] = {
        {"wrong, wrong, right", {u"no", u"neither", u"secret"}, true, 3},
        {"cancel at once", {std::nullopt}, false, 1},
        {"wrong, then cancel", {u"no", std::nullopt}, false, 2},
    };
    for (const Case& c : cases) {
        Recorder script;
        script.passwords = c.passwords;
        script.Install();
        auto document = std::make_unique<PDFDocument>();
        bool loaded = false;
        try {
            // A load given up may come back as false or as an exception. Both count as not loaded
            // here, so the test does not tie the document to either way.
            loaded = document->Load(Encrypted(), Core::FileInfoDefaults{});
        } catch (const std::exception&) {
            loaded = false;
        }
        EXPECT_EQ(loaded, c.loaded) << c.name;
        EXPECT_EQ(document->IsLoaded(), c.loaded) << c.name;
        // This has to be an ASSERT: the lines below read the first prompt, which would be out of
        // range if none had been asked.
        ASSERT_EQ(script.passwordPrompts.size(), c.prompts) << c.name;
        // The prompt names the file.
        EXPECT_NE(script.passwordPrompts[0].find(u"encrypted.pdf"), std::u16string::npos);
        EXPECT_NE(script.passwordPrompts[0].find(u"Document Open Password"), std::u16string::npos);
        EXPECT_EQ(script.passwordPrompts[0].find(u"incorrect"), std::u16string::npos);
        // After a wrong password the prompt comes back saying so first.
        for (size_t i = 1; i < script.passwordPrompts.size(); ++i) {
            // Later prompts are compared with the first one as a whole, so the added line must
            // come first and the rest must stay unchanged.
            EXPECT_EQ(script.passwordPrompts[i],
                      u"The password you have entered is incorrect\n" + script.passwordPrompts[0])
                << c.name;
        }
        if (loaded) {
            EXPECT_TRUE(document->IsEncrypted());
            EXPECT_EQ(document->GetPageCount(), 3);
        }
        document->StopPageWorkers();
    }
}

// The Recorder has no passwords scripted, so a prompt would be cancelled as well as recorded.
TEST_F(PDFDocumentFiles, AnUnencryptedFileAsksNoPassword) {
    recorder.Install();
    PDFDocument document;
    EXPECT_TRUE(document.Load(MakePdf("plain3", Letters(3)), Core::FileInfoDefaults{}));
    EXPECT_TRUE(recorder.passwordPrompts.empty());
    EXPECT_FALSE(document.IsEncrypted());
    document.StopPageWorkers();
}

TEST_F(PDFDocumentFiles, SaveToPathWritesAFileOthersReadAndFollowsIt) {
    recorder.Install();
    const fs::path source = MakePdf("plain3", Letters(3));
    PDFDocument document;
    ASSERT_TRUE(document.Load(source, Core::FileInfoDefaults{}));
    document.SetPathName(source);
    document.SetModifiedFlag(true);
    // Both flags are raised first, so that finding them down after the save proves that the save
    // lowered them.
    document.forcedModified = true;
    const fs::path target = FixtureFolder() / "saved-copy.pdf";
    // A file left by an earlier run would let the checks below pass on old content. remove() does
    // not throw when there is no such file.
    fs::remove(target);

    ASSERT_TRUE(document.SaveToPath(target));
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.forcedModified);
    EXPECT_EQ(document.GetPathName(), target);
    EXPECT_EQ(document.GetTitle(), u"saved-copy");
    // The file the document left is the recent one now.
    ASSERT_EQ(recorder.recent.size(), 1u);
    EXPECT_EQ(recorder.recent[0], source);

    const auto& folder = FixtureFolder();
    EXPECT_EQ(CodecInterop::RunTool(folder, {"qpdf", "--check", target.string()}).exitCode, 0);
    // The "-" makes pdftotext write to its standard output, which RunTool hands back, so no text
    // file is left behind.
    auto text = [&](const fs::path& file) {
        return CodecInterop::RunTool(folder, {"pdftotext", file.string(), "-"}).out;
    };
    EXPECT_EQ(text(target), text(source));
    // Cuts the one line out of pdfinfo's report, from "Pages:" up to the line break. Other lines,
    // such as the file size, may well differ between source and target and must stay out of the
    // comparison.
    auto pages = [&](const fs::path& file) {
        const std::string info = CodecInterop::RunTool(folder, {"pdfinfo", file.string()}).out;
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? std::string() : info.substr(at, info.find('\n', at) - at);
    };
    EXPECT_EQ(pages(target), pages(source));

    // Saved again under its own path, the document lists that path.
    document.SetModifiedFlag(true);
    ASSERT_TRUE(document.SaveToPath(target));
    // The Recorder appends without removing duplicates, so this checks the order as well as the
    // number of calls: one for each of the two saves.
    EXPECT_EQ(recorder.recent, (std::vector<fs::path>{source, target}));
    document.StopPageWorkers();
}

TEST_F(PDFDocumentFiles, HiddenSaveAsKeepsPathAndTitleAndClearsBothFlags) {
    // Must come before Install(), which copies the value into the services.
    recorder.hideMode = true;
    recorder.Install();
    const fs::path source = MakePdf("plain3", Letters(3));
    PDFDocument document;
    ASSERT_TRUE(document.Load(source, Core::FileInfoDefaults{}));
    document.SetPathName(source);
    document.SetModifiedFlag(true);
    document.forcedModified = true;
    const fs::path target = FixtureFolder() / "hidden-copy.pdf";
    ASSERT_TRUE(document.SaveToPath(target));
    // The opposite of the ordinary save above: the document stays with its source, so there is no
    // file it has left to list as recent.
    EXPECT_EQ(document.GetPathName(), source);
    EXPECT_EQ(document.GetTitle(), u"plain3");
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(recorder.recent.empty());
    document.StopPageWorkers();
}

TEST_F(PDFDocumentFiles, SaveOfAFileThatIsGoneGoesToSaveAs) {
    recorder.Install();
    const fs::path copy = FixtureFolder() / "gone.pdf";
    // The test deletes its file, so it works on a copy; plain3 itself is loaded by other tests
    // too.
    fs::copy_file(MakePdf("plain3", Letters(3)), copy, fs::copy_options::overwrite_existing);
    PDFDocument document;
    ASSERT_TRUE(document.Load(copy, Core::FileInfoDefaults{}));
    document.SetPathName(copy);
    fs::remove(copy);
    // False comes from the scripted Save As, which answers as if cancelled.
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_EQ(recorder.saveAsCalls, 1);
    // A document made from other content has no path: Save goes to Save As too.
    PDFDocument untitled;
    EXPECT_FALSE(untitled.DoFileSave());
    // The counter runs on over both documents, hence two.
    EXPECT_EQ(recorder.saveAsCalls, 2);
    document.StopPageWorkers();
}

// The answers are the message box numbers: 7 closes without saving, 2 keeps the document open, 6
// tries to save first. For the name, a path gives its file name without the extension, capital
// letters included, so Report.PDF becomes Report; without a path the title is used, and without
// either "Untitled".
TEST_F(PDFDocumentFiles, TheCloseQuestionNamesTheDocumentAndItsAnswerDecides) {
    struct Case {
        const char* path;
        const char16_t* title;
        int32_t answer;
        bool closes;
        const char16_t* question;
    };
    const Case cases[] = {
        {"/docs/Report.PDF", u"", 7, true, u"Save changes to Report?"},
        {"", u"Invoice 2", 2, false, u"Save changes to Invoice 2?"},
        {"", u"", 7, true, u"Save changes to Untitled?"},
        // Yes with a document that has no file: Save As, which the user cancels.
        {"", u"", 6, false, u"Save changes to Untitled?"},
    };
    for (const Case& c : cases) {
        Recorder script;
        script.saveAnswer = c.answer;
        script.Install();
        PDFDocument document;
        // Empty entries are skipped, not set, so the last cases test a document whose path and
        // title were never touched. The path need not exist, since nothing is loaded.
        if (*c.path != '\0') {
            document.SetPathName(c.path);
        }
        if (*c.title != u'\0') {
            document.SetTitle(c.title);
        }
        // Asked twice on purpose: the first call, before the flag is raised, must return true
        // without a question, so the single question counted below belongs to the second.
        EXPECT_TRUE(document.SaveModified()) << "unmodified documents close without asking";
        EXPECT_TRUE(script.saveQuestions.empty());
        document.SetModifiedFlag(true);
        EXPECT_EQ(document.SaveModified(), c.closes) << c.path;
        ASSERT_EQ(script.saveQuestions.size(), 1u);
        EXPECT_EQ(script.saveQuestions[0], c.question);
    }
}

TEST_F(PDFDocumentFiles, CloseTakesTheDocumentAwayAndKeepsItsPathAmongTheRecentFiles) {
    recorder.Install();
    auto document = std::make_unique<PDFDocument>();
    document->SetPathName("/docs/a.pdf");
    bool destroyed = false;
    // The callback destroys the document while OnCloseDocument is still running. That method must
    // therefore not touch the object once the callback has been called, and the recent path has to
    // be taken before then.
    document->OnCloseDocument([&](PDFDocument* closing) {
        EXPECT_EQ(closing, document.get());
        document.reset();
        destroyed = true;
    });
    EXPECT_TRUE(destroyed);
    ASSERT_EQ(recorder.recent.size(), 1u);
    EXPECT_EQ(recorder.recent[0], fs::path("/docs/a.pdf"));
}

}  // namespace
