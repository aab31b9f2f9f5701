// The attachments pane over files that qpdf attached, in a window under the X server: what the
// table shows, Save against pdfdetach, Add and Delete as single undo steps read back by qpdf,
// descriptions, the questions before an attachment goes to the desktop, and the watch on an
// opened attachment.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/attachment_pane_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/file_info.h"
#include "engine/edit/undo/undo_history.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;

// One folder for the whole test process, where the source PDFs are built once and reused. What a
// single test writes belongs in its session's own scratch folder.
const Core::Testing::ScratchFolder& Files() {
    static const Core::Testing::ScratchFolder folder;
    return folder;
}

// The pattern is seed + ((i * 7) % 61), which repeats after 61 bytes: with seed 'a', byte 0 is 'a'
// and byte 9 is 'c', since 63 % 61 is 2. A different seed for each file makes mixed-up contents
// show in a comparison.
std::string Bytes(size_t count, char seed) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(seed + i * 7 % 61);
    return bytes;
}

// Four attachments whose keys sort otherwise than their names: 0, 1000, 1001 and 2999 bytes,
// the second with a description.
fs::path Attached() {
    const fs::path base = MakePdf("attach-base", Letters(1));
    const fs::path pdf = Files() / "attached.pdf";
    // An earlier test in this process may have built the file already. Since it is shared, tests
    // must not save over it.
    if (fs::exists(pdf))
        return pdf;
    const Core::Testing::ScratchFolder& folder = Files();
    // The names run backwards through the alphabet while the keys run from k1 to k4, so a table
    // sorted by name would come out in the opposite order to one sorted by key.
    const fs::path empty = folder.Write("zz-empty.txt", "");
    const fs::path thousand = folder.Write("m1000.txt", Bytes(1000, 'a'));
    const fs::path more = folder.Write("b1001.bin", Bytes(1001, 'b'));
    const fs::path most = folder.Write("a2999.dat", Bytes(2999, 'c'));
    // Each "--" closes one --add-attachment group, so a key or description applies only to the
    // file named in that group.
    const CodecInterop::ToolResult qpdf =
        CodecInterop::RunTool(folder, {"qpdf",
                                       base.string(),
                                       pdf.string(),
                                       "--add-attachment",
                                       empty.string(),
                                       "--key=k1",
                                       "--",
                                       "--add-attachment",
                                       thousand.string(),
                                       "--key=k2",
                                       "--description=a thousand bytes",
                                       "--",
                                       "--add-attachment",
                                       more.string(),
                                       "--key=k3",
                                       "--",
                                       "--add-attachment",
                                       most.string(),
                                       "--key=k4",
                                       "--"});
    // ASSERT macros return without a value and so cannot be used in a function that returns a
    // path. A failure is recorded here and the caller goes on.
    EXPECT_EQ(qpdf.exitCode, 0) << qpdf.err;
    return pdf;
}

// A file with one attachment of the given name and content.
fs::path AttachedOne(const std::string& name, const std::string& content) {
    // The cache goes by name alone: a second call with the same name and other content would get
    // the first file back. Each test therefore needs a name of its own, or the same content.
    const fs::path pdf = Files() / ("one-" + name + ".pdf");
    if (fs::exists(pdf))
        return pdf;
    const fs::path file = Files().Write(name, content);
    const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
        Files(), {"qpdf", MakePdf("attach-base", Letters(1)).string(), pdf.string(),
                  "--add-attachment", file.string(), "--key=only", "--"});
    EXPECT_EQ(qpdf.exitCode, 0) << qpdf.err;
    return pdf;
}

// Gives back only what qpdf printed to standard output; the exit code is dropped. A check that
// some text is absent therefore needs a companion check for text that must be present.
std::string Qpdf(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"qpdf"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return CodecInterop::RunTool(Files(), command).out;
}

// One open document with its attachments pane in a frame; the prompts answer as told and
// record what they were asked.
class PaneSession {
public:
    // The services and the permission reporter are set through static calls and are shared by the
    // whole process, so only one session may exist at a time. The callbacks capture `this`, so the
    // destructor has to take them away again.
    explicit PaneSession(const fs::path& pdf, const std::u16string& password = u"") {
        PDFDocument::Services services;
        services.askPassword = [password](const std::u16string&) {
            return std::optional<std::u16string>(password);
        };
        // Records the path in place of launching anything, so no test starts a desktop program.
        services.openOrLaunch = [this](const fs::path& path) { opened.push_back(path); };
        PDFDocument::SetServices(std::move(services));
        DocumentPermissions::SetReporter([](uint32_t) { return false; });
        document = std::make_unique<PDFDocument>();
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<FakeView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        controller->SetSaveWindowShown(false);
        // The result is kept and not asserted, since ASSERT macros cannot be used in a
        // constructor. Each test checks `loaded` before it touches the rows.
        loaded = controller->Open(pdf, Core::FileInfoDefaults{}, false);
        frame_ =
            new wxFrame(nullptr, wxID_ANY, "attachments-test", wxPoint(40, 40), wxSize(820, 300));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        pane()->CreateWindow(frame_);
        sizer->Add(pane()->GetWindow(), 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Show();
        AttachmentPaneView::Prompts prompts;
        // An empty `folder` makes the prompt return false, as if the user had cancelled; the
        // question is counted either way.
        prompts.chooseFolder = [this](fs::path& chosen) {
            ++folderQuestions;
            chosen = folder;
            return !folder.empty();
        };
        // The offered path is recorded before it is overwritten, so a test can see what the pane
        // proposed. With `saveName` left empty the prompt counts as cancelled.
        prompts.askSaveName = [this](fs::path& path) {
            saveNameQuestions.push_back(path);
            if (saveName.empty())
                return false;
            path = saveName;
            return true;
        };
        prompts.ask = [this](const std::u16string&, const std::u16string& text, int) {
            questions.push_back(text);
            return answer;
        };
        prompts.tell = [this](const std::u16string& text) { notices.push_back(text); };
        prompts.chooseFiles = [this] { return chosenFiles; };
        pane()->SetPrompts(std::move(prompts));
        GuiTest::WaitShown(*frame_);
    }
    // The frame goes first, and since wxWidgets deletes a destroyed top-level window only later,
    // Settle lets that happen while the controller and the document still exist. The page workers
    // are stopped before the document is destroyed with the members. The shared callbacks are
    // cleared because one of them points into this object.
    ~PaneSession() {
        frame_->Destroy();
        GuiTest::Settle();
        controller.reset();
        document->StopPageWorkers();
        DocumentPermissions::SetReporter(nullptr);
        PDFDocument::SetServices({});
    }

    std::shared_ptr<AttachmentPaneView> pane() { return controller->GetAttachmentPaneView(); }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Each UTF-16 unit is narrowed to a char, which is right only for ASCII file names such as
        // the ones used here.
        for (const AttachmentPaneView::Row& row : pane()->GetRows())
            names.emplace_back(row.fileName.begin(), row.fileName.end());
        return names;
    }
    void SelectAll() {
        std::vector<size_t> all(pane()->GetRows().size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        pane()->SelectRows(all);
    }
    // Writes into the session's own folder, so the shared source PDF stays as it was for later
    // tests.
    fs::path SaveCopy(const std::string& name) {
        const fs::path target = scratch.Path() / (name + ".pdf");
        EXPECT_TRUE(controller->Save(target, true));
        return target;
    }

    Core::Testing::ScratchFolder scratch;
    std::unique_ptr<PDFDocument> document;
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<FakeView> view;
    bool loaded = false;
    // What the prompts answer.
    fs::path folder;
    fs::path saveName;
    // No is the default, so a question that a test did not expect is declined.
    int answer = Message::kNo;
    std::vector<fs::path> chosenFiles;
    // What they were asked, and what went to be opened.
    int folderQuestions = 0;
    std::vector<fs::path> saveNameQuestions;
    std::vector<std::u16string> questions;
    std::vector<std::u16string> notices;
    std::vector<fs::path> opened;

private:
    wxFrame* frame_ = nullptr;
};

TEST(AttachmentsPane, RowsComeInKeyOrderWithSizesByTheKilobyteRule) {
    PaneSession session(Attached());
    ASSERT_TRUE(session.loaded);
    EXPECT_EQ(session.Names(),
              (std::vector<std::string>{"zz-empty.txt", "m1000.txt", "b1001.bin", "a2999.dat"}));
    std::vector<int64_t> sizes;
    for (const AttachmentPaneView::Row& row : session.pane()->GetRows())
        sizes.push_back(row.sizeKB);
    // In key order the files have 0, 1000, 1001 and 2999 bytes. Whole thousands are counted and
    // the remainder is dropped, with 1 as the least value shown.
    EXPECT_EQ(sizes, (std::vector<int64_t>{1, 1, 1, 2}));
    EXPECT_EQ(session.pane()->GetRows()[1].description, u"a thousand bytes");
    EXPECT_EQ(session.pane()->GetRowKey(2), u"k3");
    // Row 9 is past the end of the four rows; asking for its key gives an empty string and no
    // failure.
    EXPECT_EQ(session.pane()->GetRowKey(9), u"");
    for (const int id : {AttachmentPaneView::kOpen, AttachmentPaneView::kSave,
                         AttachmentPaneView::kAdd, AttachmentPaneView::kDelete})
        EXPECT_TRUE(session.pane()->IsButtonEnabled(id)) << id;
}

TEST(AttachmentsPane, ADocumentWithoutAttachmentsOffersOnlyAdd) {
    PaneSession session(MakePdf("attach-base", Letters(1)));
    ASSERT_TRUE(session.loaded);
    EXPECT_TRUE(session.pane()->GetRows().empty());
    EXPECT_FALSE(session.pane()->IsButtonEnabled(AttachmentPaneView::kOpen));
    EXPECT_FALSE(session.pane()->IsButtonEnabled(AttachmentPaneView::kSave));
    EXPECT_FALSE(session.pane()->IsButtonEnabled(AttachmentPaneView::kDelete));
    EXPECT_TRUE(session.pane()->IsButtonEnabled(AttachmentPaneView::kAdd));
}

TEST(AttachmentsPane, KilobytesAndDatesFollowTheirRules) {
    // A kilobyte is 1000 bytes here, rounded down but never below 1: 1999 gives 1 and 2000 gives
    // 2. The last size does not fit in 32 bits, so it would expose a narrowing on the way.
    const struct {
        int64_t bytes;
        int64_t kb;
    } sizes[] = {{0, 1},    {1, 1},    {1000, 1}, {1001, 1},
                 {1999, 1}, {2000, 2}, {2999, 2}, {5368709120, 5368709}};
    for (const auto& c : sizes)
        EXPECT_EQ(AttachmentPaneView::SizeInKB(c.bytes), c.kb) << c.bytes;
    // date(1) in the C locale gives the same text for the same moment.
    for (const long long seconds : {0LL, 1700000000LL, 951782400LL}) {
        const time_t moment = static_cast<time_t>(seconds);
        std::tm utc{};
        gmtime_r(&moment, &utc);
        const std::string expected =
            CodecInterop::RunTool(Files(), {"env", "LC_ALL=C", "TZ=UTC", "date", "-d",
                                            "@" + std::to_string(seconds), "+%a %b/%d/%Y %I:%M %p"})
                .out;
        // date ends its output with a newline, which FormatDate does not add.
        EXPECT_EQ(AttachmentPaneView::FormatDate(utc) + "\n", expected) << seconds;
    }
}

TEST(AttachmentsPane, SaveOfAllRowsGivesWhatPdfdetachGives) {
    PaneSession session(Attached());
    ASSERT_TRUE(session.loaded);
    session.folder = session.scratch / "ours";
    fs::create_directories(session.folder);
    const fs::path theirs = session.scratch / "theirs";
    fs::create_directories(theirs);
    ASSERT_EQ(CodecInterop::RunTool(
                  Files(), {"pdfdetach", "-saveall", "-o", theirs.string(), Attached().string()})
                  .exitCode,
              0);
    session.SelectAll();
    session.pane()->OnSave();
    EXPECT_EQ(session.folderQuestions, 1);
    size_t compared = 0;
    // The loop walks pdfdetach's folder, so every file it extracted must also exist in ours with
    // the same bytes.
    for (const fs::directory_entry& entry : fs::directory_iterator(theirs)) {
        const fs::path ours = session.folder / entry.path().filename();
        ASSERT_TRUE(fs::exists(ours)) << ours;
        EXPECT_EQ(Core::Testing::ScratchFolder::Read(ours),
                  Core::Testing::ScratchFolder::Read(entry.path()))
            << ours;
        ++compared;
    }
    // Without this count, an empty folder from pdfdetach would let the loop pass with nothing
    // compared.
    EXPECT_EQ(compared, 4u);
    EXPECT_TRUE(session.questions.empty());
}

TEST(AttachmentsPane, SavingOntoAFileAsksAndNoThenCancelEndsTheRun) {
    PaneSession session(Attached());
    ASSERT_TRUE(session.loaded);
    session.folder = session.scratch / "out";
    fs::create_directories(session.folder);
    // Takes the name that row 1 will be saved under, so the first of the two selected rows meets
    // an existing file and the second does not.
    session.scratch.Write("out/m1000.txt", "kept");
    session.pane()->SelectRows({1, 2});
    // No leads on to the question for another name. `saveName` is empty, so that question is
    // cancelled.
    session.answer = Message::kNo;
    session.pane()->OnSave();
    ASSERT_EQ(session.questions.size(), 1u);
    const fs::path existing = session.folder / "m1000.txt";
    const std::u16string text = session.questions[0];
    EXPECT_NE(text.find(u"m1000.txt already exists. Do you want to replace it?"),
              std::u16string::npos);
    EXPECT_EQ(session.saveNameQuestions, std::vector<fs::path>{existing});
    // The run ended: the old file stays and the later row was not saved.
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(existing), "kept");
    EXPECT_FALSE(fs::exists(session.folder / "b1001.bin"));
    // Yes replaces it.
    session.questions.clear();
    session.answer = Message::kYes;
    session.pane()->OnSave();
    // Rows 1 and 2 are still selected, but only m1000.txt exists at this point, so there is one
    // question for two saved files.
    EXPECT_EQ(session.questions.size(), 1u);
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(existing), Bytes(1000, 'a'));
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(session.folder / "b1001.bin"), Bytes(1001, 'b'));
}

TEST(AttachmentsPane, AddOfTwoFilesIsOneUndoStepThatQpdfReadsBack) {
    PaneSession session(Attached());
    ASSERT_TRUE(session.loaded);
    const fs::path first = session.scratch.Write("notes.txt", "first file\n");
    const fs::path second = session.scratch.Write("table.csv", "a,b\n1,2\n");
    // A folder is no file to embed: it is left out.
    session.chosenFiles = {first, session.scratch.Path(), second};
    // The history is compared with its own earlier length, so the check holds whatever opening the
    // document may have put there. Two embedded files must add a single entry.
    const size_t before = session.document->GetUndoHistory().GetCount();
    session.pane()->OnAdd();
    EXPECT_EQ(session.document->GetUndoHistory().GetCount(), before + 1);
    EXPECT_EQ(session.pane()->GetRows().size(), 6u);
    const std::string listed =
        Qpdf({"--list-attachments", "--verbose", session.SaveCopy("added").string()});
    EXPECT_NE(listed.find("notes.txt"), std::string::npos) << listed;
    EXPECT_NE(listed.find("table.csv"), std::string::npos) << listed;
    // qpdf reads the embedded bytes back.
    std::string key;
    for (const AttachmentPaneView::Row& row : session.pane()->GetRows()) {
        // The pane chooses the keys of added files, so the key that --show-attachment needs is
        // looked up by file name.
        if (row.fileName == u"notes.txt")
            key.assign(row.key.begin(), row.key.end());
    }
    ASSERT_FALSE(key.empty());
    // Reads the copy saved before the undo below; the second copy, "undone", has its own name and
    // leaves this one intact.
    EXPECT_EQ(Qpdf({"--show-attachment=" + key, (session.scratch / "added.pdf").string()}),
              "first file\n");
    session.document->GetUndoHistory().Undo(*session.document);
    EXPECT_EQ(session.pane()->GetRows().size(), 4u);
    const std::string undone =
        Qpdf({"--list-attachments", "--verbose", session.SaveCopy("undone").string()});
    EXPECT_EQ(undone.find("notes.txt"), std::string::npos) << undone;
    EXPECT_EQ(undone.find("table.csv"), std::string::npos) << undone;
    // An original key must still be listed. This shows that qpdf produced a listing at all, so the
    // two absences above mean something.
    EXPECT_NE(undone.find("k4"), std::string::npos) << undone;
}

TEST(AttachmentsPane, DeleteOfTwoRowsIsOneUndoStep) {
    PaneSession session(Attached());
    ASSERT_TRUE(session.loaded);
    // The first and the last row: once one of them is removed the other may have a new index, so a
    // deletion that worked with stale indices would leave the wrong rows behind.
    session.pane()->SelectRows({0, 3});
    session.pane()->OnDelete();
    EXPECT_EQ(session.Names(), (std::vector<std::string>{"m1000.txt", "b1001.bin"}));
    const std::string listed = Qpdf({"--list-attachments", session.SaveCopy("deleted").string()});
    // The arrow ties the match to the key column of the listing; a bare "k1" could also turn up
    // inside other text.
    EXPECT_EQ(listed.find("k1 ->"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("k4 ->"), std::string::npos) << listed;
    EXPECT_NE(listed.find("k2 ->"), std::string::npos) << listed;
    session.document->GetUndoHistory().Undo(*session.document);
    EXPECT_EQ(session.pane()->GetRows().size(), 4u);
}

TEST(AttachmentsPane, AnEditedDescriptionShowsInQpdfsJson) {
    PaneSession session(Attached());
    ASSERT_TRUE(session.loaded);
    EXPECT_TRUE(session.pane()->IsDescriptionEditable());
    // Row 3 is a2999.dat with key k4, which had no description, so this sets one where there was
    // none.
    EXPECT_TRUE(session.pane()->SetRowDescription(3, u"the largest file"));
    const std::string json =
        Qpdf({"--json", "--json-key=attachments", session.SaveCopy("described").string()});
    EXPECT_NE(json.find("\"description\": \"the largest file\""), std::string::npos) << json;
}

TEST(AttachmentsPane, WithoutTheAttachmentsPermissionDescriptionsStayAsTheyWere) {
    const fs::path locked = Files() / "attached-locked.pdf";
    // Built once in the shared folder. The file gets separate user and owner passwords, and
    // --modify=none withdraws the right to change it.
    if (!fs::exists(locked)) {
        ASSERT_EQ(CodecInterop::RunTool(
                      Files(), {"qpdf", "--encrypt", "user", "owner", "256", "--modify=none", "--",
                                Attached().string(), locked.string()})
                      .exitCode,
                  0);
    }
    // Opened with the user password on purpose: the owner password would give full rights and the
    // restriction would not apply.
    PaneSession session(locked, u"user");
    ASSERT_TRUE(session.loaded);
    ASSERT_EQ(session.pane()->GetRows().size(), 4u);
    EXPECT_FALSE(session.pane()->IsDescriptionEditable());
    // The refusal has to come from SetRowDescription itself, not just from a table that does not
    // offer editing; the row is read again to show that nothing changed.
    EXPECT_FALSE(session.pane()->SetRowDescription(1, u"changed"));
    EXPECT_EQ(session.pane()->GetRows()[1].description, u"a thousand bytes");
    const fs::path saved = session.scratch / "locked-copy.pdf";
    // The test accepts a refused save as well. If a copy is written, it must hold the old
    // description and no trace of the new one.
    if (session.controller->Save(saved, true)) {
        const std::string json =
            Qpdf({"--password=user", "--json", "--json-key=attachments", saved.string()});
        EXPECT_NE(json.find("a thousand bytes"), std::string::npos) << json;
        EXPECT_EQ(json.find("changed"), std::string::npos) << json;
    }
}

TEST(AttachmentsPane, OpenAsksBeforeTheDesktopAndRefusesLaunchers) {
    // hidden.txt and tool.bin show that content counts and not only the extension: a desktop entry
    // or an ELF header is refused under a harmless name. The ELF literal is split so that the E is
    // not read as part of the hex escape, and its length is passed explicitly.
    const struct {
        std::string name;
        std::string content;
        AttachmentPaneView::OpenKind kind;
    } cases[] = {
        {"run.sh", "#!/bin/sh\ntouch /tmp/ran\n", AttachmentPaneView::OpenKind::Ask},
        {"notes.txt", "plain words\n", AttachmentPaneView::OpenKind::Ask},
        {"x.desktop", "[Desktop Entry]\nExec=sh -c true\n", AttachmentPaneView::OpenKind::Refused},
        {"hidden.txt", "[Desktop Entry]\nType=Application\n",
         AttachmentPaneView::OpenKind::Refused},
        {"tool.bin",
         std::string("\x7F"
                     "ELF\x02\x01\x01",
                     7),
         AttachmentPaneView::OpenKind::Refused},
        {"setup.exe", "MZ\x90", AttachmentPaneView::OpenKind::Refused},
        {"inner.PDF", "%PDF-1.4\n", AttachmentPaneView::OpenKind::Document},
    };
    for (const auto& c : cases) {
        // The prefix keeps these files apart from the ones AttachedOne writes under the plain
        // names into the same folder.
        const fs::path file = Files().Write("classify-" + c.name, c.content);
        EXPECT_EQ(AttachmentPaneView::ClassifyForOpen(file), c.kind) << c.name;
    }

    {
        // Each session sits in a block of its own, so its destructor clears the shared callbacks
        // before the next one installs its own.
        PaneSession session(AttachedOne("run.sh", "#!/bin/sh\ntouch /tmp/ran\n"));
        ASSERT_TRUE(session.loaded);
        session.pane()->SelectRows({0});
        session.answer = Message::kNo;
        session.pane()->OnOpen();
        ASSERT_EQ(session.questions.size(), 1u);
        EXPECT_NE(session.questions[0].find(u"\"run.sh\""), std::string::npos);
        EXPECT_TRUE(session.opened.empty());
        session.answer = Message::kYes;
        session.pane()->OnOpen();
        // OnOpen ran twice, but only the run answered with Yes handed a file over.
        ASSERT_EQ(session.opened.size(), 1u);
        EXPECT_EQ(session.opened[0].filename(), "run.sh");
        // The copy on disk is the user's alone.
        struct stat info {};
        ASSERT_EQ(::stat(session.opened[0].c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for group and others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    {
        PaneSession session(AttachedOne("x.desktop", "[Desktop Entry]\nExec=sh -c true\n"));
        ASSERT_TRUE(session.loaded);
        session.pane()->SelectRows({0});
        // Yes is set to show that it does not matter: a refused kind gives a notice and never
        // reaches the question.
        session.answer = Message::kYes;
        session.pane()->OnOpen();
        EXPECT_TRUE(session.questions.empty());
        EXPECT_EQ(session.notices.size(), 1u);
        EXPECT_TRUE(session.opened.empty());
    }
    {
        // The attachment is a real PDF, not just a file with that extension. It is handed over
        // without a question, through the same callback as the others.
        PaneSession session(AttachedOne(
            "inner.pdf", Core::Testing::ScratchFolder::Read(MakePdf("attach-base", Letters(1)))));
        ASSERT_TRUE(session.loaded);
        session.pane()->SelectRows({0});
        session.pane()->OnOpen();
        EXPECT_TRUE(session.questions.empty());
        ASSERT_EQ(session.opened.size(), 1u);
        EXPECT_EQ(session.opened[0].extension(), ".pdf");
    }
}

TEST(AttachmentsPane, AnOpenedAttachmentEditedOnDiskUpdatesItsRow) {
    PaneSession session(AttachedOne("edited.txt", Bytes(1000, 'e')));
    ASSERT_TRUE(session.loaded);
    ASSERT_EQ(session.pane()->GetRows().size(), 1u);
    EXPECT_EQ(session.pane()->GetRows()[0].sizeKB, 1);
    session.pane()->SelectRows({0});
    session.answer = Message::kYes;
    session.pane()->OnOpen();
    ASSERT_EQ(session.opened.size(), 1u);
    // The watcher tells changes by last-write times in whole seconds: the edit comes in a
    // later second than the copy was written.
    const auto written = fs::last_write_time(session.opened[0]);
    // The wait runs from the start of the second in which the copy was written: a copy written at
    // 10.4 s is followed by an edit after 11.05 s. Events are pumped meanwhile, so the pane keeps
    // working.
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            // The file system's clock runs a tick behind: a little into the next second.
            return fs::file_time_type::clock::now() >
                   std::chrono::floor<std::chrono::seconds>(written) + 1050ms;
        },
        5s));
    {
        // Appending 4000 bytes to the 1000 already there makes 5000, which the table shows as 5,
        // clearly different from the 1 before.
        std::ofstream out(session.opened[0], std::ios::binary | std::ios::app);
        out << Bytes(4000, 'f');
    }
    // The GUI thread has to keep handling events for the watcher's update to reach the table, so
    // the test pumps them and does not sleep. The limit is generous, as the condition ends the
    // wait as soon as it holds.
    EXPECT_TRUE(GuiTest::PumpUntil(
        [&] {
            // The rows are checked for emptiness before the first one is read, as the condition
            // runs repeatedly while the table may be changing.
            return !session.pane()->GetRows().empty() && session.pane()->GetRows()[0].sizeKB == 5;
        },
        20s));
}

}  // namespace
