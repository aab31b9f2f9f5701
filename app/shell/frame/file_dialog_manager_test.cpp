/*
 * Checks the manager's classification, titles, wildcard and starting folder by direct calls, then
 * its opening of files through a fixture that installs recording lambdas as the manager's
 * services. An opening test calls the manager and compares the returned controller with the paths
 * and messages the lambdas pushed into the fixture's vectors. Real files, links and missing
 * targets are arranged in a scratch folder. The manager is one object for the whole process, so
 * services stay installed until TearDown replaces them. The title counters are not reset between
 * tests, so tests that count titles must not share a title.
 */
#include "app/shell/frame/file_dialog_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/document/controller/document_controller.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "common/logger/logger.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/shell_folders/shell_folders.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Kind = FileDialogManager::FileKind;
using Core::Testing::ScratchFolder;

// The test creates none of these files, so the kind has to come from the name alone.
TEST(FileDialogManager, ClassifiesByTheExtension) {
    struct Case {
        const char* path;
        Kind kind;
    };
    // The dot must belong to the file name and have something on both sides. In "/a.b/noext" the
    // only dot is in the folder, "dot." has nothing after it, and in ".hidden" it starts the name,
    // so all three have no extension. "s.lnk" is not a shortcut here, just another extension.
    const Case cases[] = {
        {"/a/b.pdf", Kind::Pdf},
        {"Report.PDF", Kind::Pdf},
        {"x.Zad", Kind::Zad},
        {"new.template", Kind::Template},
        {"/a.b/noext", Kind::NoExtension},
        {"dot.", Kind::NoExtension},
        {".hidden", Kind::NoExtension},
        {"r.docx", Kind::Other},
        {"scan.jpg", Kind::Other},
        {"s.lnk", Kind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogManager::ClassifyFile(c.path), c.kind) << c.path;
}

// Shortcuts here are symbolic links and desktop entries of the Link type.
TEST(FileDialogManager, AShortcutIsClassifiedByItsTarget) {
    ScratchFolder scratch;
    const fs::path zad = scratch.Write("a.zad", "z");
    const fs::path spaced = scratch.Write("my file.pdf", "p");
    // The link's extension contradicts its target's: judged by its own name it would be Pdf, while
    // the table below expects Zad.
    fs::create_symlink(zad, scratch / "archive.pdf");
    // A symbolic link can be made to a target that does not exist, which gives a dead shortcut
    // without deleting anything.
    fs::create_symlink(scratch / "gone.pdf", scratch / "broken.pdf");
    // Two hops, chain.template to archive.pdf to a.zad; the expected target is the file at the
    // end, not the link in between.
    fs::create_symlink(scratch / "archive.pdf", scratch / "chain.template");
    scratch.Write("archive.desktop",
                  "[Desktop Entry]\nType=Link\nName=archive\nURL=file://" + zad.string() + "\n");
    // The tolerant reading of an entry: CRLF line ends, blanks around the equals sign, a host of
    // localhost in the URL, and "%20" decoded so that the target is "my file.pdf".
    scratch.Write("spaced.desktop", "[Desktop Entry]\r\nType = Link\r\nURL=file://localhost" +
                                        (scratch / "my%20file.pdf").string() + "\r\n");
    // A Link entry whose URL is not a local file counts as a shortcut that cannot be resolved,
    // even though the address ends in ".pdf".
    scratch.Write("web.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org/a.pdf\n");
    scratch.Write("gone.desktop",
                  "[Desktop Entry]\nType=Link\nURL=" + (scratch / "gone.zad").string() + "\n");
    // An entry of another type is no shortcut at all, so it is classified by its own ".desktop"
    // extension as Other, not as NoExtension.
    scratch.Write("editor.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
    // Type and URL count only inside the [Desktop Entry] group; under another group the file is no
    // shortcut although its target exists.
    scratch.Write("other.desktop", "[Other Group]\nType=Link\nURL=file://" + zad.string() + "\n");

    // An empty target has two meanings that the kind tells apart: NoExtension is a shortcut that
    // leads nowhere, while Other or Zad is a file that is no shortcut.
    struct Case {
        const char* name;
        Kind kind;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"archive.pdf", Kind::Zad, zad.string()},
        {"chain.template", Kind::Zad, zad.string()},
        {"broken.pdf", Kind::NoExtension, ""},
        {"archive.desktop", Kind::Zad, zad.string()},
        {"spaced.desktop", Kind::Pdf, spaced.string()},
        {"web.desktop", Kind::NoExtension, ""},
        {"gone.desktop", Kind::NoExtension, ""},
        {"editor.desktop", Kind::Other, ""},
        {"other.desktop", Kind::Other, ""},
        {"a.zad", Kind::Zad, ""},
    };
    for (const Case& c : cases) {
        const std::string path = (scratch / c.name).string();
        EXPECT_EQ(FileDialogManager::ClassifyFile(path), c.kind) << c.name;
        EXPECT_EQ(FileDialogManager::ResolveShortcutTarget(path), c.target) << c.name;
    }
}

TEST(FileDialogManager, NumberedTitlesCountPerTitleAndOnlyWhenCommitted) {
    FileDialogManager& manager = FileDialogManager::Instance();
    // Without commit the call is a preview: it gives the next number and stores nothing, so the
    // committed call after it still gets 1. Starting from 1 requires that nothing earlier in the
    // process has committed these titles.
    EXPECT_EQ(manager.MakeNumberedTitle(u"Report", false), u"Report 1");
    EXPECT_EQ(manager.MakeNumberedTitle(u"Report", true), u"Report 1");
    EXPECT_EQ(manager.MakeNumberedTitle(u"Report", false), u"Report 2");
    EXPECT_EQ(manager.MakeNumberedTitle(u"Report", true), u"Report 2");
    // Memo starts at 1 although Report stands at 2, and the next Report is still 3, so the
    // counters do not touch each other.
    EXPECT_EQ(manager.MakeNumberedTitle(u"Memo", true), u"Memo 1");
    EXPECT_EQ(manager.MakeNumberedTitle(u"Report", true), u"Report 3");
}

TEST(FileDialogManager, TheConverterAnswersFailureAndWritesNothing) {
    ScratchFolder scratch;
    // Three bytes are too few to be a picture, so the conversion has to fail.
    const fs::path source = scratch.Write("scan.jpg", "\xFF\xD8\xFF");
    // Starts out filled so that the check below can see a failed conversion clear it.
    fs::path target = "/left/over.pdf";
    EXPECT_FALSE(DocumentHelpers::ConvertFileToPdf(source, target));
    EXPECT_TRUE(target.empty());
    // One entry, the source itself: no partial PDF was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1);
}

TEST(FileDialogManager, TheOpenFiltersBecomeTheToolkitsWildcardWithCapitalsAndEveryFile) {
    const FileDialogManager::FilterTable open = FileDialogManager::OpenFilters();
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0].second, u"*.pdf");
    EXPECT_EQ(open[1].second, u"*.zad");
    EXPECT_EQ(open[2].second, u"*.*");
    // File names are case-sensitive here, so each pattern is followed by its capitals. "*.*" turns
    // into "*" because a literal match would leave out names without a dot.
    EXPECT_EQ(FileDialogManager::ToWildcard(open).utf8_string(),
              "PDF files|*.pdf;*.PDF|ZAD files|*.zad;*.ZAD|All files|*");
    // Several patterns each take their capitals; a type without pattern keeps its place.
    EXPECT_EQ(FileDialogManager::ToWildcard({{u"JPEG image", u"*.jpg;*.jpeg"}, {u"Word", u""}})
                  .utf8_string(),
              "JPEG image|*.jpg;*.JPG;*.jpeg;*.JPEG|Word|");
    // An empty table still gives a usable wildcard, not an empty string.
    EXPECT_EQ(FileDialogManager::ToWildcard({}).utf8_string(), "*");
}

TEST(SaveAsFolder, TheDocumentsFolderThenTheLastOneChosen) {
    ScratchFolder scratch;
    const fs::path documents = scratch / "documents";
    const fs::path chosen = scratch / "chosen";
    fs::create_directories(documents);
    fs::create_directories(chosen);
    // The report.pdf of the first row is never written, so it is the folder that has to exist, not
    // the file. A bare "report.pdf" has no folder part and falls through to the last choice, which
    // is itself dropped when its folder is gone.
    const struct {
        fs::path file;
        fs::path last;
        fs::path start;
    } cases[] = {
        {documents / "report.pdf", chosen, documents},
        // A file that has not been saved anywhere, or whose folder went away.
        {"", chosen, chosen},
        {"report.pdf", chosen, chosen},
        {scratch / "gone" / "report.pdf", chosen, chosen},
        {"", scratch / "gone", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileDialogManager::SaveAsFolder(c.file, c.last), c.start)
            << c.file << " " << c.last;
    }
}

// The manager with the program's services recorded: each open makes a document of its own.
class FileOpenerTest : public ::testing::Test {
protected:
    // converterReachable and serviceMissing are left empty, so the tests using this set also cover
    // a manager without them. A test that needs other services replaces the whole set.
    void SetUp() override {
        FileDialogManager::Services services;
        // Title and text are joined with "|" so that one comparison covers both.
        services.message = [this](const std::u16string& title, const std::u16string& text) {
            messages.push_back(title + u"|" + text);
        };
        services.openDocument = [this](const std::string& path) {
            opened.push_back(path);
            return Open();
        };
        services.openTemporary = [this](const std::string& path) {
            temporary.push_back(path);
            return Open();
        };
        services.convert = [this](const fs::path& source, fs::path& target) {
            converted.push_back(source.string());
            if (!converterWrites)
                return false;
            // Nothing is written at this path; openTemporary only records it, so the path alone
            // matters.
            target = scratch / "converted.pdf";
            return true;
        };
        // Recorded instead of run, so no desktop application starts during the tests.
        services.launch = [this](const std::string& path) { launched.push_back(path); };
        services.addToDesktopRecent = [this](const std::string& path) { recent.push_back(path); };
        // Copied by value when the services are built, so a test that changes hideMode has to call
        // SetUp again for it to take effect.
        services.hideMode = hideMode;
        FileDialogManager::Instance().SetServices(std::move(services));
    }
    // The installed lambdas hold a pointer to this fixture, or references to a test's locals,
    // while the manager and the document services outlive both. Left in place, they could be
    // called after those objects are gone.
    void TearDown() override {
        FileDialogManager::Instance().SetServices({});
        PDFDocument::SetServices({});
    }

    std::shared_ptr<DocumentController> Open() {
        documents.emplace_back();
        return std::make_shared<DocumentController>(&documents.back());
    }
    FileDialogManager& Manager() { return FileDialogManager::Instance(); }

    ScratchFolder scratch;
    // A list because the controllers hold pointers to its elements: adding to it moves nothing,
    // while a growing vector would relocate earlier documents and leave those pointers dangling.
    std::list<PDFDocument> documents;
    std::vector<std::u16string> messages;
    std::vector<std::string> opened, temporary, converted, launched, recent;
    bool converterWrites = false;
    bool hideMode = false;
};

TEST_F(FileOpenerTest, EachKindOfFileOpensOrIsAnsweredByItsKind) {
    const fs::path zad = scratch.Write("a.zad", "z");
    fs::create_symlink(zad, scratch / "archive.pdf");
    const std::string report = scratch.Write("Report.PDF", "p").string();
    const std::string noext = scratch.Write("noext", "").string();
    const std::string scan = scratch.Write("scan.jpg", "j").string();
    const std::string blank = scratch.Write("blank.template", "t").string();

    EXPECT_NE(Manager().OpenAnyFile(report), nullptr);
    EXPECT_NE(Manager().OpenAnyFile((scratch / "archive.pdf").string()), nullptr);
    // The link was opened by its target's path, not by its own, and the desktop's recent documents
    // get the same resolved paths.
    EXPECT_EQ(opened, (std::vector<std::string>{report, zad.string()}));
    EXPECT_EQ(recent, opened);
    EXPECT_TRUE(messages.empty());

    // A link whose file is gone is a file without a kind.
    fs::create_symlink(scratch / "gone.pdf", scratch / "broken.pdf");
    for (const std::string& path : {noext, (scratch / "broken.pdf").string()})
        EXPECT_EQ(Manager().OpenAnyFile(path), nullptr) << path;
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], u"Vorla PDF|Unsupported format.");
    EXPECT_EQ(messages[1], messages[0]);
    // Drops one of the two equal messages, so that the conversion error below arrives at index 1
    // of two.
    messages.erase(messages.begin());

    // converterWrites is still false, so the converter is asked once and declines. The message
    // then names the file without its folder.
    EXPECT_EQ(Manager().OpenAnyFile(scan), nullptr);
    EXPECT_EQ(converted, std::vector<std::string>{scan});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1],
              u"Vorla PDF|An error occurred while converting the file scan.jpg. If the problem "
              u"recurs, please contact technical support team.");

    // A template opens nothing and says nothing.
    EXPECT_EQ(Manager().OpenAnyFile(blank), nullptr);
    // Both counts are unchanged from before the template.
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(temporary.empty());
}

// The program's own converter: a text file becomes a temporary PDF in the program's temporary
// folder, which opens titled after the source; nothing is said.
TEST_F(FileOpenerTest, TheProgramsOwnConverterOpensATextFileAsATemporaryDocument) {
    // This set replaces the one from SetUp completely: openDocument, launch and addToDesktopRecent
    // are empty here.
    FileDialogManager::Services services;
    services.message = [this](const std::u16string& title, const std::u16string& text) {
        messages.push_back(title + u"|" + text);
    };
    services.openTemporary = [this](const std::string& path) {
        temporary.push_back(path);
        return Open();
    };
    // The converter the program's own services hold.
    services.convert = &DocumentHelpers::ConvertFileToPdf;
    Manager().SetServices(std::move(services));
    const std::string note = scratch.Write("note.txt", "a note").string();
    const std::shared_ptr<DocumentController> controller = Manager().OpenAnyFile(note);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(temporary.size(), 1u);
    // The PDF lies outside the scratch folder, so the test has to remove it itself at the end.
    EXPECT_EQ(fs::path(temporary[0]).parent_path(), Core::PDFCore::GetTempDirectory());
    EXPECT_EQ(ScratchFolder::Read(temporary[0]).substr(0, 5), "%PDF-");
    EXPECT_EQ(controller->GetDocument()->GetTitle(), u"note");
    fs::remove(temporary[0]);
}

// With the program's own check and no session bus, nothing could convert an office document:
// no conversion is tried, and the conversion error is shown at once.
// Pictures and text still go to a converter, the program's own.
TEST_F(FileOpenerTest, WithoutAReachableConverterNoConversionIsTriedAndTheErrorShows) {
    FileDialogManager::Services services;
    services.message = [this](const std::u16string& title, const std::u16string& text) {
        messages.push_back(title + u"|" + text);
    };
    services.convert = [this](const fs::path& source, fs::path&) {
        converted.push_back(source.string());
        return false;
    };
    // The program's real check, which depends on the session bus address in the environment; the
    // converter above only records and declines.
    services.converterReachable = &DocumentHelpers::IsConverterReachable;
    Manager().SetServices(std::move(services));
    const char* bus = ::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because setenv may invalidate the pointer from getenv. The pointer is still compared
    // with null later, to tell a variable that was unset from one that was empty.
    const std::string saved = bus != nullptr ? bus : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (scratch / "no-bus").string()).c_str(), 1);
    const std::string letter = scratch.Write("letter.docx", "not really a document").string();
    const std::string note = scratch.Write("note.txt", "a note").string();
    EXPECT_EQ(Manager().OpenAnyFile(letter), nullptr);
    // An empty list shows that the check came before the conversion; the error is not the result
    // of a failed attempt.
    EXPECT_TRUE(converted.empty());
    EXPECT_EQ(messages, std::vector<std::u16string>{
                            u"Vorla PDF|An error occurred while converting the file letter.docx. "
                            u"If the problem recurs, please contact technical support team."});
    EXPECT_EQ(Manager().OpenAnyFile(note), nullptr);
    EXPECT_EQ(converted, std::vector<std::string>{note});
    // The environment belongs to the whole process, so later tests would otherwise inherit the
    // dead address. The checks since the change are EXPECTs, which do not return early and so
    // cannot skip this.
    if (bus != nullptr)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(FileOpenerTest, AConvertedFileOpensTitledAfterItsSourceAndIsSavedUnderANewName) {
    converterWrites = true;
    SetUp();
    int saveAsCalls = 0;
    PDFDocument::Services services;
    // Returns false as a cancelled Save As would, which DoFileSave then passes on as its own
    // result.
    services.saveAs = [&](PDFDocument&, bool) {
        ++saveAsCalls;
        return false;
    };
    PDFDocument::SetServices(std::move(services));

    const std::string scan = scratch.Write("scan.jpg", "j").string();
    const std::shared_ptr<DocumentController> controller = Manager().OpenAnyFile(scan);
    ASSERT_NE(controller, nullptr);
    // The path the converter put into its target is the one opened, through the temporary template
    // and not the ordinary one.
    EXPECT_EQ(temporary, std::vector<std::string>{(scratch / "converted.pdf").string()});
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(messages.empty());
    PDFDocument& document = *controller->GetDocument();
    EXPECT_EQ(document.GetTitle(), u"scan");
    EXPECT_TRUE(document.GetPathName().empty());
    EXPECT_TRUE(document.IsModified());
    // It has no file of its own: Save asks for a name.
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_EQ(saveAsCalls, 1);
}

TEST_F(FileOpenerTest, NewDocumentsFromATemplateAreNumberedAndMarked) {
    const std::string invoice = scratch.Write("invoice.template", "t").string();
    // The two calls differ only in markModified, so the numbers advance 1, 2 while the modified
    // mark follows the argument each time.
    const auto first = Manager().OpenAsNewDocument(invoice, u"Invoice", true, true);
    const auto second = Manager().OpenAsNewDocument(invoice, u"Invoice", false, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetDocument()->GetTitle(), u"Invoice 1");
    EXPECT_EQ(second->GetDocument()->GetTitle(), u"Invoice 2");
    EXPECT_TRUE(first->GetDocument()->IsModified());
    EXPECT_FALSE(second->GetDocument()->IsModified());
    EXPECT_EQ(temporary, (std::vector<std::string>{invoice, invoice}));

    const std::string pdf = scratch.Write("report.pdf", "p").string();
    // With numbering off the title is taken as it stands, without " 1".
    EXPECT_EQ(
        Manager().OpenAsNewDocument(pdf, u"Comparison", false, false)->GetDocument()->GetTitle(),
        u"Comparison");
    // Nothing else opens as a new document; the callers catch the error.
    for (const char* name : {"letter.docx", "noext", "a.zad"}) {
        // A ZAD file is refused here too, although OpenAnyFile opens it. The failure line is
        // reached only when nothing was thrown.
        try {
            Manager().OpenAsNewDocument(scratch.Write(name, "x").string(), u"X", false, true);
            ADD_FAILURE() << name;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Unsupported format.") << name;
        }
    }
    // Two invoices and one PDF; the three refused files never reached the opener.
    EXPECT_EQ(temporary.size(), 3u);
    // A failed number is not used up.
    EXPECT_EQ(Manager().MakeNumberedTitle(u"X", false), u"X 1");
}

TEST_F(FileOpenerTest, FilesTheProgramDoesNotOpenGoToTheDesktop) {
    const std::string pdf = scratch.Write("a.pdf", "p").string();
    const std::string zad = scratch.Write("b.zad", "z").string();
    const std::string sheet = scratch.Write("c.ods", "o").string();
    EXPECT_NE(Manager().OpenOrLaunch(pdf), nullptr);
    EXPECT_NE(Manager().OpenOrLaunch(zad), nullptr);
    EXPECT_EQ(Manager().OpenOrLaunch(sheet), nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{pdf, zad}));
    EXPECT_EQ(launched, std::vector<std::string>{sheet});
    // OpenAnyFile would have tried to convert the sheet; this route hands it to the desktop
    // without asking the converter.
    EXPECT_TRUE(converted.empty());

    // Hidden for a viewer host, every file goes to the desktop.
    hideMode = true;
    // The vectors still hold the first half's paths, which would mix with those of the hidden run.
    opened.clear();
    launched.clear();
    SetUp();
    for (const std::string& path : {pdf, zad, sheet})
        EXPECT_EQ(Manager().OpenOrLaunch(path), nullptr);
    EXPECT_EQ(launched, (std::vector<std::string>{pdf, zad, sheet}));
    EXPECT_TRUE(opened.empty());
}

}  // namespace
