// Save As without windows: the types offered for a document and its rights, the save job's
// answers to each engine result, the ZAD copy through the controller as qpdf reads it, and the
// recent-document pictures of opened, saved and closed documents.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/view_test_support.h"
#include "common/localization/localization.h"
#include "engine/document/model/recent_thumbnail.h"
#include "engine/document/structure/file_info.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;

// One document opened through its controller, saving through it without the progress window.
struct Session {
    // The document exists before this body runs, through its member initialiser. View, controller
    // and document are tied together here, and both kinds of error text end up in the one list, in
    // the order they were shown.
    Session() {
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<FakeView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        controller->SetSaveWindowShown(false);
        DocumentController::Prompts prompts;
        prompts.showSaveError = [this](const std::u16string& text) { errors.push_back(text); };
        prompts.showError = prompts.showSaveError;
        controller->SetPrompts(std::move(prompts));
    }
    ~Session() {
        // The controller is let go before the workers stop. The members then die in reverse order,
        // and the document, declared first, outlives the view it was given.
        controller.reset();
        document->StopPageWorkers();
    }
    // As the file opener does: the controller loads, the document takes the path.
    bool Open(const fs::path& path) {
        const bool loaded = controller->Open(path, Core::FileInfoDefaults{}, true);
        // The path is set even when loading failed; the caller has to look at the result.
        document->SetPathName(path);
        return loaded;
    }

    std::unique_ptr<PDFDocument> document = std::make_unique<PDFDocument>();
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<FakeView> view;
    std::vector<std::u16string> errors;
};

class SaveAsTest : public ::testing::Test {
protected:
    // The folders are redirected before any document is opened, so that settings and pictures land
    // in the scratch folder. The services capture this fixture and save through the session that
    // session_ points to.
    SaveAsTest() {
        environment_.Set("XDG_CONFIG_HOME", (scratch_.Path() / "config").string());
        environment_.Set("XDG_DATA_HOME", (scratch_.Path() / "data").string());
        PDFDocument::Services services;
        services.save = [this](PDFDocument& document, const fs::path& path, bool copy) {
            // A document of another session is refused, because session_'s controller would save
            // the wrong one.
            return session_ != nullptr && &document == session_->document.get() &&
                   session_->controller->Save(path, copy);
        };
        // Only counts and agrees. The document stays alive, so a test can still read its flags
        // after it was told to close.
        services.close = [this](PDFDocument&) {
            ++closes_;
            return true;
        };
        services.openFile = [this](const fs::path& path) { opened_.push_back(path); };
        PDFDocument::SetServices(std::move(services));
    }
    // A destructor's body runs before the members are destroyed, so the services are gone before
    // the sessions and lists that they use.
    ~SaveAsTest() override { PDFDocument::SetServices({}); }

    // A copy of the file in the scratch folder, opened.
    Session& Open(const fs::path& file, const std::string& name) {
        const fs::path copy = scratch_ / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        // Earlier sessions are kept until the test ends. They sit behind pointers, so a reference
        // returned here stays valid when the vector grows.
        sessions_.push_back(std::make_unique<Session>());
        session_ = sessions_.back().get();
        EXPECT_TRUE(session_->Open(copy));
        return *session_;
    }
    fs::path Thumbnails() const { return scratch_.Path() / "data" / "VOZ Uvozurir" / "Thumbnails"; }
    // The file name is worked out from the document's path, so a document saved elsewhere has a
    // different picture.
    fs::path ThumbnailOf(const fs::path& path) const {
        return Thumbnails() / Core::RecentThumbnail::FileName(path);
    }

    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    std::vector<std::unique_ptr<Session>> sessions_;
    Session* session_ = nullptr;
    int closes_ = 0;
    std::vector<fs::path> opened_;
};

// Keeps the table's own order, so comparing the result checks the order of the types as well as
// their presence.
std::vector<uint32_t> Codes(const Common::FilterBuilder::FilterTable& table) {
    std::vector<uint32_t> codes;
    for (const auto& entry : table) {
        codes.push_back(entry.first);
    }
    return codes;
}

TEST_F(SaveAsTest, TheTypesFollowTheDocumentItsRightsAndTheKindOfSaveAs) {
    const fs::path plain = MakePdf("saveas-plain", Letters(2));
    // No copying or extracting: no Word, Excel or pages as images.
    const fs::path noCopy = scratch_ / "nocopy.pdf";
    // Extracting is the one right withheld. That alone must remove the conversions and the images
    // while leaving the PDF and ZAD types.
    ASSERT_EQ(RunTool(scratch_, {"qpdf", "--encrypt", "", "owner", "256", "--extract=n", "--",
                                 plain.string(), noCopy.string()})
                  .exitCode,
              0);
    // Codes 1, 2 and 2048 are PDF, optimised PDF and ZAD, as the texts at the end confirm. The
    // five between them are Word, Excel and the three image types, which depend on rights. The zad
    // flag is passed straight to SaveAsTypes, so a plain file serves for those cases too.
    struct Case {
        const char* name;
        fs::path file;
        bool zad;
        bool full;
        std::vector<uint32_t> codes;
    } cases[] = {
        {"plain, Save As", plain, false, true, {1, 2, 4, 8, 128, 256, 512, 2048}},
        {"plain, the Save fallback", plain, false, false, {1, 2, 2048}},
        {"ZAD, Save As", plain, true, true, {2048}},
        {"ZAD, the Save fallback", plain, true, false, {2048}},
        {"no copy rights", noCopy, false, true, {1, 2, 2048}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session& session = Open(c.file, "types.pdf");
        EXPECT_EQ(
            Codes(PDFDocument::SaveAsTypes(c.full, c.zad, session.controller->GetPermissions())),
            c.codes);
    }
    // session_ is still the last case's document, the one without copy rights. That does not
    // matter here: the three entries looked up are offered whatever the rights.
    const Common::FilterBuilder::FilterTable table =
        PDFDocument::SaveAsTypes(true, false, session_->controller->GetPermissions());
    EXPECT_EQ(table.at(1), u"PDF files");
    EXPECT_EQ(table.at(2), u"PDF files, Optimized");
    EXPECT_EQ(table.at(2048), u"ZAD files");
}

// The engine is replaced by a function that returns the scripted result, so the test sees only
// what the save job makes of it: its messages, the modified flag and the request to close.
TEST_F(SaveAsTest, EachFailedSaveIsExplainedAndAGoneTargetClosesTheDocument) {
    const std::u16string notWritable =
        u"The document could not be saved. The file may be read-only, or another user may have "
        u"it open.";
    const std::u16string cannotSave =
        u"Document Save Error. The file cannot be saved. Try to save changes to the other file.";
    const std::u16string temporary =
        u"Document Save Error. The target file could be corrupted. The changes have been saved "
        u"to the temporary file. Try to save changes to the other file.";
    const std::u16string gone =
        u"The target file is deleted or is not accessible. The document will be closed.";
    struct Case {
        // Zero is success. The top bit says that the target is gone and can be joined with another
        // result: 0x80000002 gives the message for 2 first, then the one for the lost target, and
        // one close. With 3 there is no message, yet the save still counts as failed.
        uint32_t result;
        std::vector<std::u16string> messages;
        bool modifiedAfter;
        int closes;
    } cases[] = {
        {0, {}, false, 0},
        {1, {notWritable}, true, 0},
        {2, {cannotSave}, true, 0},
        {4, {cannotSave}, true, 0},
        // Nothing of the changes is anywhere else: the document stays modified.
        {5, {temporary}, true, 0},
        {3, {}, true, 0},
        {0x80000000u, {gone}, false, 1},
        {0x80000002u, {cannotSave, gone}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Session& session = Open(MakePdf("saveas-plain", Letters(2)), "job.pdf");
        // Raised first, so that the flag found down afterwards was lowered by the job.
        session.document->SetModified();
        std::vector<fs::path> targets;
        session.controller->SetSaverForTesting([&](const fs::path& target, bool) {
            targets.push_back(target);
            return static_cast<Core::SaveResult>(c.result);
        });
        // closes_ adds up over all the cases, so each one looks at the difference.
        const int closesBefore = closes_;
        const bool saved = session.document->SaveDocument(scratch_ / "target.pdf", false);
        EXPECT_EQ(saved, c.result == 0);
        // The saver must have been called exactly once and with the path asked for: a failure
        // leads to no second attempt.
        EXPECT_EQ(targets, std::vector<fs::path>{scratch_ / "target.pdf"});
        EXPECT_EQ(session.errors, c.messages);
        EXPECT_EQ(session.document->IsModified(), c.modifiedAfter);
        EXPECT_EQ(closes_ - closesBefore, c.closes);
    }
}

// Saves a copy under ZAD security, has qpdf read its rights, and then checks that the open
// document was left as it was. That the copy is opened at all shows that an unencrypted document,
// too, takes the path through the ZAD scope.
TEST_F(SaveAsTest, AZadCopyCannotBePrintedWhileTheOpenDocumentStillCan) {
    Session& session = Open(MakePdf("saveas-three", Letters(3)), "report.pdf");
    const fs::path zad = scratch_ / "report Copy.zad";
    ASSERT_TRUE(session.document->SaveAsZad(zad, *session.controller));
    const auto shown = RunTool(scratch_, {"qpdf", "--show-encryption", zad.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("print low resolution: not allowed"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("print high resolution: not allowed"), std::string::npos);
    EXPECT_EQ(opened_, std::vector<fs::path>{zad});
    // The document keeps its file, its printing and its own (no) security.
    EXPECT_EQ(session.document->GetPathName(), scratch_ / "report.pdf");
    // Kind 1 is printing. This would fail if the permissions were still those of the copy.
    EXPECT_TRUE(session.controller->GetPermissions().IsAllowed(1, false));
    const fs::path plain = scratch_ / "after.pdf";
    // An ordinary save after the ZAD one shows whether the copy's security has leaked into the
    // document.
    ASSERT_TRUE(session.document->SaveToPath(plain));
    // qpdf answers --is-encrypted by exit code: 0 for an encrypted file, 2 for one that is not.
    EXPECT_EQ(RunTool(scratch_, {"qpdf", "--is-encrypted", plain.string()}).exitCode, 2);
}

TEST_F(SaveAsTest, RecentPicturesAreWrittenAtOpenKeptAtReopenAndRenewedAtCloseAndSave) {
    const fs::path letters = MakePdf("saveas-three", Letters(3));
    Session& first = Open(letters, "report.pdf");
    const fs::path path = scratch_ / "report.pdf";
    const fs::path picture = ThumbnailOf(path);
    ASSERT_TRUE(fs::exists(picture));
    EXPECT_EQ(RunTool(scratch_, {"identify", "-format", "%m %w %h", picture.string()}).out,
              "PNG 116 150");
    // An old picture stays as it is when the document opens again.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(picture, old);
    // Added by hand and not through the fixture's Open(), so session_ stays on the first document.
    // The SaveToPath further down needs that: the save service would refuse it otherwise.
    sessions_.push_back(std::make_unique<Session>());
    ASSERT_TRUE(sessions_.back()->Open(path));
    EXPECT_EQ(fs::last_write_time(picture), old);
    // Closed unchanged, it is drawn anew.
    sessions_.back()->document->OnCloseDocument([](PDFDocument*) {});
    EXPECT_NE(fs::last_write_time(picture), old);

    // Save As to a new path: the new path gets its picture.
    const fs::path moved = scratch_ / "moved.pdf";
    ASSERT_TRUE(first.document->SaveToPath(moved));
    EXPECT_TRUE(fs::exists(ThumbnailOf(moved)));

    // An encrypted document leaves no picture of its first page.
    fs::remove_all(Thumbnails());
    const fs::path locked = scratch_ / "locked.pdf";
    ASSERT_EQ(RunTool(scratch_, {"qpdf", "--encrypt", "", "owner", "256", "--", letters.string(),
                                 locked.string()})
                  .exitCode,
              0);
    Session& encrypted = Open(locked, "locked-open.pdf");
    encrypted.document->OnCloseDocument([](PDFDocument*) {});
    // The folder may be missing altogether. That is asked first, because is_empty() throws for a
    // path that does not exist.
    EXPECT_TRUE(!fs::exists(Thumbnails()) || fs::is_empty(Thumbnails()));
}

}  // namespace
