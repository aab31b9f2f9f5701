// The main frame on a real display with a window manager: its minimum size, its placement
// between runs, title, dropped files, requests, hand-over behind a message box, clipboard
// refresh, keyboard shortcuts, language change and the session's end.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/document/open_documents/open_document_list.h"
#include "app/panes/docking/pane_manager.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/quick_access_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_theme.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/ribbon/custom_tab/custom_tab_dlg.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/association_dialog.h"
#include "app/shell/frame/document_framework.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/window_placement.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/localization/localization.h"
#include "common/registry/registry.h"
#include "platform/process/run_program.h"

namespace {

using namespace std::chrono_literals;

// Documents as the frame sees them, with what it did to them.
class FakeDocuments : public DocumentFramework {
public:
    // What the fake knows about one document. The entry owns the document, and closing takes the
    // document off the list but leaves the entry here, so a test can still ask about a document
    // after the frame closed it.
    struct Entry {
        std::unique_ptr<PDFDocument> document;
        std::u16string title;
        bool modified = false;
        bool refusesToClose = false;
        wxWindow* view = nullptr;
    };

    const OpenDocumentList& GetOpenDocuments() override { return list; }

    // The path is recorded before the outcome is decided, so a refused open counts in opened as
    // well. With opens false the result is null, which the frame's request handlers have to take
    // as a failure.
    std::shared_ptr<DocumentController> OpenFile(const std::string& path) override {
        opened.push_back(path);
        if (!opens)
            return nullptr;
        return list.Open([&] {
            // The title is the path widened byte by byte, which gives the right text for ASCII
            // paths such as the ones used here.
            PDFDocument* document = Add(std::u16string(path.begin(), path.end()));
            // Runs inside the list's own Open call, before the frame gets its result. A test uses
            // it to add and select a tab page at the moment a real opener would.
            if (onOpen)
                onOpen(document);
            return document;
        });
    }
    // A document in the list, as an open would leave it.
    PDFDocument* Open(const std::u16string& title, bool modified = false) {
        // The pointer is caught inside the callback because this method hands back the document
        // itself and drops what list.Open returns.
        PDFDocument* document = nullptr;
        list.Open([&] { return document = Add(title); });
        entries[document].modified = modified;
        return document;
    }
    // The attempt is recorded even when the document refuses, so closed counts tries while list
    // shows the result. A refusing document stays on the list, and the frame's walk over the list
    // must still end.
    void CloseDocument(PDFDocument* document) override {
        closed.push_back(document);
        if (!entries[document].refusesToClose)
            list.Remove(document);
    }
    // Indexing the map makes an empty entry for a pointer it does not hold, so such a document
    // reads as untitled, unmodified and without a view.
    wxWindow* GetFirstViewWindow(PDFDocument* document) override { return entries[document].view; }
    bool IsModified(PDFDocument* document) override { return entries[document].modified; }
    void SetModified(PDFDocument* document, bool modified) override {
        entries[document].modified = modified;
    }
    std::u16string GetTitle(PDFDocument* document) override { return entries[document].title; }
    // Stands for the question whether to save. It answers yes and counts, so a test can prove with
    // a count of 0 that nobody was asked.
    bool SaveModified(PDFDocument*) override {
        ++saveQuestions;
        return true;
    }
    // Writes a one-line text in place of a PDF, with each title character cut to one byte.
    // "Report.pdf" gives "%PDF-1.4 copy of Report.pdf", which the session end test compares in
    // full.
    bool SaveCopy(PDFDocument* document, const std::filesystem::path& path) override {
        std::ofstream(path) << "%PDF-1.4 copy of "
                            << std::string(entries[document].title.begin(),
                                           entries[document].title.end());
        return true;
    }
    void OnDocumentReady(DocumentController&) override { ++readySteps; }

    OpenDocumentList list;
    std::map<PDFDocument*, Entry> entries;
    std::vector<std::string> opened;
    std::vector<PDFDocument*> closed;
    std::function<void(PDFDocument*)> onOpen;
    bool opens = true;
    int saveQuestions = 0;
    int readySteps = 0;

private:
    // The raw address is taken before the entry takes over ownership, and it then serves as the
    // map key and as the document's identity in list and closed.
    PDFDocument* Add(const std::u16string& title) {
        auto document = std::make_unique<PDFDocument>();
        PDFDocument* pointer = document.get();
        entries[pointer].document = std::move(document);
        entries[pointer].title = title;
        return pointer;
    }
};

// The cast is unchecked: the test program must have created its wxApp as an Application before a
// test runs.
Application& App() {
    return *static_cast<Application*>(wxTheApp);
}

// Asks the X server through the xprop tool, so the answer is what other programs see and not what
// the toolkit believes. The text is the tool's plain output.
std::string Xprop(const std::string& window, const std::string& property) {
    return Platform::RunProgram({"xprop", "-id", window, property}).output;
}

// The X window of the frame once the window manager shows it with its decorations, which the
// toolkit then takes into the frame's size.
std::string FrameWindow() {
    // Stays empty when the window does not turn up in time, which the callers check before they
    // use the id.
    std::string id;
    GuiTest::PumpUntil([&] {
        // The wait is a single millisecond because this runs on the GUI thread. A long wait here
        // would hold up the events that the window needs to appear, so the repeating is left to
        // PumpUntil.
        id = GuiTest::WaitForWindow("^Vorla PDF ", 1ms);
        return !id.empty();
    });
    if (!id.empty()) {
        // xprop prints a property that is set as a name, " = " and its values, so the three
        // characters tell that the window manager has published the decoration widths.
        GuiTest::PumpUntil(
            [&] { return Xprop(id, "_NET_FRAME_EXTENTS").find(" = ") != std::string::npos; });
        GuiTest::Settle();
    }
    return id;
}

bool SameGeometry(const GuiTest::WindowGeometry& a, const GuiTest::WindowGeometry& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string Describe(const GuiTest::WindowGeometry& g) {
    std::ostringstream text;
    text << g.x << "," << g.y << " " << g.width << "x" << g.height;
    return text.str();
}

// Runs an event loop of the GUI thread until the condition holds; false after the timeout.
bool RunLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
    // A loop of its own is run because typed keys reach the windows from a running loop. The timer
    // looks at the condition on the GUI thread every 5 ms, so a condition may touch windows
    // without locking.
    wxGUIEventLoop loop;
    bool held = false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    wxTimer check;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        held = condition();
        // The condition is evaluated before the deadline is looked at, so one that comes true at
        // the last check still counts as held.
        if (held || std::chrono::steady_clock::now() > deadline)
            loop.Exit();
    });
    check.Start(5);
    loop.Run();
    check.Stop();
    return held;
}

// Waits until the window has the geometry; the last one seen.
GuiTest::WindowGeometry PumpUntilGeometry(
    const std::string& window, const std::function<bool(const GuiTest::WindowGeometry&)>& wanted) {
    // Kept outside the callback so that after a timeout the caller still gets the last geometry
    // and its expectations can print it.
    GuiTest::WindowGeometry seen;
    GuiTest::PumpUntil([&] {
        seen = GuiTest::Geometry(window);
        return wanted(seen);
    });
    return seen;
}

// The frame's normal rectangle once the toolkit has learnt of a new size, which comes some time
// after the server has it: a width other than the initial one, unchanged for a while.
RECT SettledNormalRect(MainFrame* frame, const RECT& initial) {
    // Two things must hold: the width differs from the initial one, and the rectangle has not
    // changed for 300 ms. If no new size arrives, the wait ends after 20 s with the initial width,
    // and callers assert on exactly that.
    RECT normal = initial;
    auto stableSince = std::chrono::steady_clock::now();
    GuiTest::PumpUntil(
        [&] {
            const RECT now = frame->GetNormalRect();
            if (now.left != normal.left || now.top != normal.top || now.right != normal.right ||
                now.bottom != normal.bottom) {
                // Each change starts the 300 ms afresh, so a resize and a move that arrive one
                // after the other are both taken in.
                normal = now;
                stableSince = std::chrono::steady_clock::now();
            }
            return normal.right - normal.left != initial.right - initial.left &&
                   std::chrono::steady_clock::now() - stableSince > 300ms;
        },
        20s);
    return normal;
}

// Closes the frame and waits until it is gone.
void CloseFrame(MainFrame* frame) {
    // wxWidgets deletes a closed top-level window later, from the event loop, so the pointer
    // itself cannot tell when it is gone. The weak reference turns null at the deletion.
    wxWeakRef<MainFrame> alive(frame);
    frame->Close();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return alive.get() == nullptr; }));
}

// Gives each test a frame over fake documents. The frame keeps a plain pointer to documents_, so
// it has to be gone before the fixture's members are destroyed, and TearDown sees to that.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        App().hideMode = false;
        ActionRegistry::ResetForTesting(nullptr);
    }
    void TearDown() override {
        // The weak reference is null when the test has closed its frame already, and then nothing
        // is left to destroy.
        for (MainFrame* frame : {frame_.get()}) {
            if (frame != nullptr)
                frame->Destroy();
        }
        // Destroy only schedules the deletion of a top-level window. Pumping until the reference
        // is null makes the frame's destructor run while documents_ still exists.
        GuiTest::PumpUntil([&] { return frame_.get() == nullptr; });
        ActionRegistry::ResetForTesting(nullptr);
        App().hideMode = false;
    }
    // The fixture remembers the latest frame alone. A test that makes a second one closes the
    // first itself or holds its own weak reference to it.
    MainFrame* NewFrame() {
        frame_ = new MainFrame(&documents_);
        App().SetTopWindow(frame_);
        return frame_;
    }

    FakeDocuments documents_;
    wxWeakRef<MainFrame> frame_;
};

// Actions that count their runs and refreshes, for every registered command.
struct Counts {
    // Both maps are keyed by command id. Reading an id that was not counted yields 0, so the
    // expectations need no lookup first.
    std::map<uint32_t, int> runs;
    std::map<uint32_t, int> updates;
};

class CountingAction : public Action {
public:
    // Enabled here and again at each refresh, so that a command's run does not depend on whether a
    // document is open.
    CountingAction(uint32_t id, Counts* counts) : id_(id), counts_(counts) { Enable(); }
    void Execute(const ActionParams&) override { ++counts_->runs[id_]; }
    void Update(const ActionParams&) override {
        ++counts_->updates[id_];
        Enable();
    }

private:
    uint32_t id_;
    Counts* counts_;
};

// The factories and the actions refer to the caller's counts and copy nothing, so the test reads
// the numbers live. It is called before the frame is made, so start-up refreshes are counted too
// and have to be cleared where they would disturb.
void CountEveryAction(Counts& counts) {
    ActionRegistry::ResetForTesting([&counts](const ActionRow& row) -> ActionFactory {
        const uint32_t id = row.commandId;
        return [id, &counts] { return std::make_shared<CountingAction>(id, &counts); };
    });
    ActionRegistry::Instance();
}

// The log of this very process: the name is the executable's name, an underscore and the process
// id, so a program "tests" with id 4321 has "tests_4321.log". XDG_DATA_HOME must be set. A log
// that does not exist yet reads as empty text.
std::string ProcessLog() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::ifstream log(std::filesystem::path(data) / "VOZ Uvozurir" /
                      (std::filesystem::read_symlink("/proc/self/exe").filename().string() + "_" +
                       std::to_string(::getpid()) + ".log"));
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

// The window is asked to become 400 by 200, which is below both limits, and must end at 650 by 300
// with its left and top edges unmoved.
TEST_F(MainFrameTest, KeepsItsMinimumSizeWithTheLeftAndTopEdgesInPlace) {
    MainFrame* frame = NewFrame();
    frame->Show();
    const std::string window = FrameWindow();
    ASSERT_FALSE(window.empty());
    // The toolkit learns the decorations once the window is managed.
    EXPECT_TRUE(GuiTest::PumpUntil([&] {
        return Xprop(window, "WM_NORMAL_HINTS").find("minimum size: 650 by 300") !=
               std::string::npos;
    })) << Xprop(window, "WM_NORMAL_HINTS");
    // Taken after the size hints have arrived, so the position compared later is that of a window
    // already managed with its limits.
    const GuiTest::WindowGeometry before = GuiTest::Geometry(window);
    GuiTest::Xdotool({"windowsize", window, "400", "200"});
    // This first wait merely sees that the request had an effect. Its result serves as the text
    // shown when the settled size is wrong.
    const GuiTest::WindowGeometry after = PumpUntilGeometry(
        window, [](const GuiTest::WindowGeometry& g) { return g.width <= 700 && g.height <= 400; });
    // The window manager may give the asked size first and the least size after it.
    const GuiTest::WindowGeometry settled =
        PumpUntilGeometry(window, [&](const GuiTest::WindowGeometry& g) {
            return g.width == 650 && g.height == 300 && g.x == before.x && g.y == before.y;
        });
    EXPECT_EQ(settled.width, 650) << Describe(after);
    EXPECT_EQ(settled.height, 300) << Describe(after);
    EXPECT_EQ(settled.x, before.x);
    EXPECT_EQ(settled.y, before.y);
}

// The second frame stands for the next run of the program. The first expectation needs settings in
// which no placement has been stored.
TEST_F(MainFrameTest, AMovedAndResizedFrameComesBackWhereItWas) {
    MainFrame* frame = NewFrame();
    EXPECT_EQ(frame->RestoreWindowPosition(), WindowPlacement::kShow);  // Nothing stored yet.
    std::string window = FrameWindow();
    ASSERT_FALSE(window.empty());
    GuiTest::Xdotool({"windowsize", window, "700", "450"});
    GuiTest::Xdotool({"windowmove", window, "120", "90"});
    const GuiTest::WindowGeometry placed = PumpUntilGeometry(
        window, [](const GuiTest::WindowGeometry& g) { return g.width == 700 && g.height == 450; });
    // The size can be right while the move is still under way, so the geometry is read once more
    // after it has come to rest. It is the reference for the second frame.
    const GuiTest::WindowGeometry before = GuiTest::SettledGeometry(window);
    ASSERT_EQ(before.width, 700) << Describe(placed);
    CloseFrame(frame);

    // Read after the frame is gone, because the placement is stored when the frame closes.
    const auto stored = WindowPlacement::Read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->showCmd, WindowPlacement::kShowNormal);

    frame = NewFrame();
    EXPECT_EQ(frame->RestoreWindowPosition(), WindowPlacement::kShowNormal);
    window = FrameWindow();
    const GuiTest::WindowGeometry after = PumpUntilGeometry(
        window, [&](const GuiTest::WindowGeometry& g) { return SameGeometry(g, before); });
    EXPECT_TRUE(SameGeometry(after, before)) << Describe(after) << " for " << Describe(before);
}

TEST_F(MainFrameTest, MaximisedStaysMaximisedWithItsNormalPlaceKept) {
    MainFrame* frame = NewFrame();
    frame->RestoreWindowPosition();
    std::string window = FrameWindow();
    // The rectangle before the resize. SettledNormalRect needs it to tell that the toolkit has
    // heard of the new width.
    const RECT initial = frame->GetNormalRect();
    GuiTest::Xdotool({"windowsize", window, "700", "450"});
    PumpUntilGeometry(window, [](const GuiTest::WindowGeometry& g) { return g.width == 700; });
    // The X server has the new size before the toolkit does. Maximising at once could leave the
    // frame remembering its old rectangle as the normal one, so the test waits for the frame's own
    // record first.
    const RECT normal = SettledNormalRect(frame, initial);
    ASSERT_NE(normal.right - normal.left, initial.right - initial.left) << "no new size arrived";
    frame->Maximize(true);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return frame->IsMaximized(); }));
    GuiTest::SettledGeometry(window);
    CloseFrame(frame);
    const auto stored = WindowPlacement::Read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->showCmd, WindowPlacement::kShowMaximized);
    // Width and height are compared, not the edges, so this test says nothing about the stored
    // position.
    EXPECT_EQ(stored->normalPosition.right - stored->normalPosition.left,
              normal.right - normal.left);
    EXPECT_EQ(stored->normalPosition.bottom - stored->normalPosition.top,
              normal.bottom - normal.top);

    frame = NewFrame();
    EXPECT_EQ(frame->RestoreWindowPosition(), WindowPlacement::kShowMaximized);
    window = FrameWindow();
    // Asks for the window manager's state and not the toolkit's, so the second frame must really
    // be shown maximised.
    EXPECT_TRUE(GuiTest::PumpUntil([&] {
        return Xprop(window, "_NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_VERT") !=
               std::string::npos;
    })) << Xprop(window, "_NET_WM_STATE");
}

TEST_F(MainFrameTest, MinimisedComesBackNormal) {
    MainFrame* frame = NewFrame();
    frame->RestoreWindowPosition();
    std::string window = FrameWindow();
    GuiTest::Xdotool({"windowminimize", "--sync", window});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return frame->IsIconized(); }));
    CloseFrame(frame);
    const auto stored = WindowPlacement::Read();
    ASSERT_TRUE(stored.has_value());
    // A minimised frame is stored as normal, so that the next start does not come up hidden in the
    // task bar.
    EXPECT_EQ(stored->showCmd, WindowPlacement::kShowNormal);

    frame = NewFrame();
    EXPECT_EQ(frame->RestoreWindowPosition(), WindowPlacement::kShowNormal);
    window = FrameWindow();
    EXPECT_FALSE(window.empty());
    GuiTest::SettledGeometry(window);
    EXPECT_FALSE(frame->IsIconized());
    EXPECT_FALSE(frame->IsMaximized());
}

TEST_F(MainFrameTest, AStoredValueOfAnotherLengthGivesTheDefault) {
    // The stored value is 43 bytes long, a length the reader turns down. The bytes are not zero,
    // so if they were taken as a placement the frame's size would differ from the default checked
    // below.
    const std::vector<uint8_t> bytes(43, 0x11);
    ASSERT_TRUE(Registry::WriteBinary(HKEY_CURRENT_USER, kShellSettingsKey, u"Window Position",
                                      bytes.data(), 43));
    MainFrame* frame = NewFrame();
    const wxSize defaultSize = frame->GetSize();
    EXPECT_EQ(frame->RestoreWindowPosition(), WindowPlacement::kShow);
    EXPECT_FALSE(FrameWindow().empty());
    EXPECT_EQ(frame->GetSize(), defaultSize);
    EXPECT_FALSE(frame->IsMaximized());
}

TEST_F(MainFrameTest, APlaceOffEveryDisplayComesBackOnTheScreen) {
    WindowPlacement placement;
    placement.showCmd = WindowPlacement::kShowNormal;
    // A rectangle of 700 by 450 whose corner lies far outside the 1280 by 1024 display of these
    // tests.
    placement.normalPosition = RECT{5000, 5000, 5700, 5450};
    ASSERT_TRUE(placement.Write());
    MainFrame* frame = NewFrame();
    frame->RestoreWindowPosition();
    const std::string window = FrameWindow();
    const GuiTest::WindowGeometry g =
        PumpUntilGeometry(window, [](const GuiTest::WindowGeometry& g) {
            return g.x >= 0 && g.y >= 0 && g.x + g.width <= 1280 && g.y + g.height <= 1024;
        });
    EXPECT_GE(g.x, 0);
    EXPECT_GE(g.y, 0);
    EXPECT_LE(g.x + g.width, 1280) << Describe(g);
    EXPECT_LE(g.y + g.height, 1024) << Describe(g);
    // The frame has to be moved back with a usable width. Without this check a window squeezed to
    // a sliver would also count as being on the screen.
    EXPECT_GT(g.width, 600);
}

TEST_F(MainFrameTest, TitledVorlaPdfWithTheActiveDocumentAfterIt) {
    MainFrame* frame = NewFrame();
    // The trailing space belongs to the stored title. A document name is added as " - " and the
    // name, which is why the caption with a document has two spaces before the dash.
    EXPECT_EQ(frame->GetTitle(), wxS("Vorla PDF "));
    frame->Show();
    EXPECT_FALSE(FrameWindow().empty());
    wxAuiNotebook* tabs = frame->GetTabWorkspace();
    auto* page = new wxPanel(tabs);
    // Adding the page as the selected one is enough to change the caption: no call to UpdateTitle
    // is needed here.
    tabs->AddPage(page, wxS("Report.pdf"), true);
    EXPECT_EQ(frame->GetActiveChild(), page);
    EXPECT_EQ(frame->GetTitle(), wxS("Vorla PDF  - Report.pdf"));
    EXPECT_EQ(frame->GetActiveDocumentView(), nullptr);  // A page without a view.
    tabs->DeletePage(0);
    // After the page is deleted the test asks for the new caption itself, so it does not rely on a
    // tab event for the removal of the last page.
    frame->UpdateTitle();
    EXPECT_EQ(frame->GetTitle(), wxS("Vorla PDF "));
    EXPECT_EQ(frame->GetActiveChild(), nullptr);
}

TEST_F(MainFrameTest, DroppedFilesOpenInDropOrderButNotInHiddenMode) {
    MainFrame* frame = NewFrame();
    // The target is taken from the frame and called directly, so no mouse drag is needed and the
    // frame's own wiring is still what runs.
    auto* target = dynamic_cast<wxFileDropTarget*>(frame->GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString files;
    for (const char* name : {"/docs/c.pdf", "/docs/a.pdf", "/docs/b b.pdf"})
        files.Add(wxString::FromUTF8(name));
    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    // The names were dropped as c, a, b, so a sorted list would fail here. One has a space in it,
    // which must arrive unsplit.
    EXPECT_EQ(documents_.opened,
              (std::vector<std::string>{"/docs/c.pdf", "/docs/a.pdf", "/docs/b b.pdf"}));
    App().hideMode = true;
    documents_.opened.clear();
    target->OnDropFiles(10, 10, files);
    EXPECT_TRUE(documents_.opened.empty());
}

TEST_F(MainFrameTest, OpenDocumentRequestAnswersTheWaitingSender) {
    MainFrame* frame = NewFrame();
    struct Case {
        bool opens;
        long expected;
    };
    // Both outcomes go through the same frame. The failure value converted to a 64-bit long is the
    // positive number 2147500037, so a check for a negative result would miss it there.
    for (const Case& c : {Case{true, 0}, Case{false, static_cast<long>(0x80004005)}}) {
        documents_.opens = c.opens;
        std::future<long> answer;
        // From another thread, as the viewer pipe asks.
        std::thread sender([&] { answer = frame->PostOpenDocumentRequest("/docs/pipe.pdf"); });
        // Joining first makes the future assigned by the other thread visible here. The request
        // itself has not been answered yet, as it waits for the GUI thread.
        sender.join();
        // The future is polled while events are pumped. A plain get would block the GUI thread,
        // which is the one that has to run the request, and neither would go on.
        ASSERT_TRUE(GuiTest::PumpUntil(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(answer.get(), c.expected) << c.opens;
    }
    // Two entries, since the open that failed was also attempted.
    EXPECT_EQ(documents_.opened.size(), 2u);
}

TEST_F(MainFrameTest, CloseAllEmptiesTheListAndPassesOverADocumentThatStays) {
    MainFrame* frame = NewFrame();
    for (const char16_t* title : {u"a", u"b", u"c"})
        documents_.Open(title);
    frame->PostCloseAllDocuments();
    // The request was posted, so the list empties once the event loop has run the handler.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return documents_.list.size() == 0; }));
    EXPECT_EQ(documents_.closed.size(), 3u);

    // A document that does not close is tried once; the walk still ends.
    PDFDocument* stays = documents_.Open(u"stays");
    documents_.entries[stays].refusesToClose = true;
    documents_.Open(u"goes");
    documents_.closed.clear();
    // The handler is called directly this time and returns 0 even though one document stayed open.
    EXPECT_EQ(frame->OnCloseAllDocuments(), 0);
    EXPECT_EQ(documents_.list.size(), 1u);
    EXPECT_EQ(documents_.list.Find(stays) != nullptr, true);
    // One try for each of the two documents. A walk that began again at the first entry after
    // every close would try the refusing one repeatedly.
    EXPECT_EQ(documents_.closed.size(), 2u);
}

TEST_F(MainFrameTest, FirstViewWindowRequest) {
    MainFrame* frame = NewFrame();
    // Posts the request and pumps until the answer is there, for the same reason as above: the
    // handler runs on this thread, so waiting without pumping would not end.
    auto ask = [&] {
        std::future<wxWindow*> answer = frame->PostFirstViewWindowRequest();
        EXPECT_TRUE(GuiTest::PumpUntil(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    };
    // With no document open the answer is a null window, not an error.
    EXPECT_EQ(ask(), nullptr);
    PDFDocument* a = documents_.Open(u"a");
    PDFDocument* b = documents_.Open(u"b");
    auto* viewA = new wxPanel(frame->GetTabWorkspace());
    auto* viewB = new wxPanel(frame->GetTabWorkspace());
    documents_.entries[a].view = viewA;
    documents_.entries[b].view = viewB;
    // The first document is the list's first entry.
    PDFDocument* first = documents_.list.begin()->first;
    // The list's order need not be the order of opening, so the expected view is chosen by what
    // the list holds first.
    EXPECT_EQ(ask(), first == a ? viewA : viewB);
}

TEST_F(MainFrameTest, CloseRequestClosesTheDocumentsAndTheFrame) {
    MainFrame* frame = NewFrame();
    frame->Show();
    documents_.Open(u"a");
    documents_.Open(u"b", true);
    frame->PostCloseRequest();
    // The weak reference is checked and not the pointer, because the request ends with the frame's
    // deletion.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return frame_.get() == nullptr; }));
    EXPECT_EQ(documents_.list.size(), 0u);
    // The documents were closed by the request, so the frame's own close asked nothing.
    EXPECT_EQ(documents_.saveQuestions, 0);
}

TEST_F(MainFrameTest, DocumentReadyRunsOnceAndLetsTheControllerGo) {
    MainFrame* frame = NewFrame();
    auto controller = std::make_shared<DocumentController>();
    std::thread worker([&] { frame->PostDocumentReady(controller); });
    worker.join();
    // The test's own pointer and the one in the pending request make 2. The count is steady here
    // because the worker has ended and no event has been handled since.
    EXPECT_EQ(controller.use_count(), 2);  // The request holds it.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return documents_.readySteps == 1; }));
    // Back to 1 once the handler has run: a request that kept the controller would keep a closed
    // document's controller alive as well.
    EXPECT_EQ(controller.use_count(), 1);
    // An empty pointer must be passed over. Settling gives a wrongly posted request time to run
    // before the count is looked at again.
    frame->PostDocumentReady(nullptr);
    GuiTest::Settle();
    EXPECT_EQ(documents_.readySteps, 1);
}

TEST_F(MainFrameTest, AHandOverBehindAMessageBoxKeepsTheActiveDocumentAndRaisesTheFrame) {
    MainFrame* frame = NewFrame();
    frame->Show();
    const std::string window = FrameWindow();
    ASSERT_FALSE(window.empty());
    wxAuiNotebook* tabs = frame->GetTabWorkspace();
    auto* before = new wxPanel(tabs);
    tabs->AddPage(before, wxS("before.pdf"), true);
    // The opener makes and selects the new document's page, as a child frame does.
    documents_.onOpen = [&](PDFDocument*) {
        tabs->AddPage(new wxPanel(tabs), wxS("new.pdf"), true);
    };

    // Starts at -2 because -1 is what the notebook gives for no selection. So -2 can only mean
    // that the queued call has not run yet.
    std::atomic<int> selectedAfter{-2};
    std::atomic<bool> boxSeen{false};
    std::thread driver([&] {
        // This thread plays the user and the later program start, while the GUI thread sits in the
        // message box's modal loop and cannot drive the test itself.
        const std::string box = GuiTest::WaitForWindow("^Box$");
        boxSeen = !box.empty();
        frame->PostOpenFileRequest("/docs/new.pdf", "vorla-launch-9");
        // Runs after the request: what is active behind the box.
        frame->CallAfter([&] { selectedAfter = tabs->GetSelection(); });
        GuiTest::WaitUntil([&] { return selectedAfter.load() != -2; });
        // If the box was not found, every modal loop is ended so that Show returns and the test
        // fails with a message and does not hang.
        if (!box.empty())
            GuiTest::Key(box, "Return");
        else
            GuiTest::EndAllModal();
    });
    Message::Show(u"Box", u"A question.", Message::kOk, Message::kIconInformation, frame);
    driver.join();
    EXPECT_TRUE(boxSeen);
    ASSERT_EQ(tabs->GetPageCount(), 2u);
    // The opener selected the new page, so finding the old one selected proves that the frame put
    // the selection back while the box was open.
    EXPECT_EQ(selectedAfter.load(), tabs->GetPageIndex(before));
    EXPECT_EQ(documents_.opened, (std::vector<std::string>{"/docs/new.pdf"}));
    EXPECT_TRUE(GuiTest::PumpUntil([&] {
        return Xprop(window, "_NET_STARTUP_ID").find("vorla-launch-9") != std::string::npos;
    })) << Xprop(window, "_NET_STARTUP_ID");
}

TEST_F(MainFrameTest, AHandOverThatOpensNothingLeavesTheFrameAlone) {
    MainFrame* frame = NewFrame();
    documents_.opens = false;
    // The handler returns -1 when no document came back. The frame was not shown in this test, so
    // bringing it to the front by mistake would make it visible and be noticed.
    EXPECT_EQ(frame->OnOpenFileRequest("/docs/missing.pdf", "vorla-launch-3"), -1);
    EXPECT_FALSE(frame->IsShown());
}

TEST_F(MainFrameTest, ANewClipboardRefreshesItsTwoCommandsOnce) {
    Counts counts;
    CountEveryAction(counts);
    MainFrame* frame = NewFrame();
    frame->Show();
    ASSERT_FALSE(FrameWindow().empty());
    // Refreshes from start-up are let through first and then cleared, so the counts below belong
    // to the clipboard change alone.
    GuiTest::Settle();
    counts.updates.clear();
    // The last ampersand lets the shell return at once, while xclip stays behind as the owner of
    // the selection, for 5 s at most. The content of an X clipboard is served by its owner, so the
    // owner has to keep running.
    ASSERT_EQ(std::system("printf clip | timeout 5 xclip -quiet -selection clipboard "
                          ">/dev/null 2>&1 &"),
              0);
    EXPECT_TRUE(GuiTest::PumpUntil(
        [&] { return counts.updates[2368] >= 1 && counts.updates[57637] >= 1; }));
    // Gives a second, unwanted refresh time to arrive before the exact count of 1 is checked.
    GuiTest::Settle();
    EXPECT_EQ(counts.updates[2368], 1);
    EXPECT_EQ(counts.updates[57637], 1);
    // With its two commands taken out, the map must hold nothing but zeros, which shows that the
    // clipboard does not cause a refresh of the whole set.
    counts.updates.erase(2368);
    counts.updates.erase(57637);
    for (const auto& [id, updates] : counts.updates)
        EXPECT_EQ(updates, 0) << id;
}

TEST_F(MainFrameTest, EveryShortcutRunsItsCommand) {
    Counts counts;
    CountEveryAction(counts);
    MainFrame* frame = NewFrame();
    frame->Show();
    const std::string window = FrameWindow();
    ASSERT_FALSE(window.empty());
    // xdotool types into the window that has the focus, so the frame must be the active one first.
    GuiTest::Activate(window);
    GuiTest::Settle();

    struct Case {
        const char* keys;
        uint32_t command;
    };
    // Several keys share a command, so the expected count grows over the table: after ctrl+c the
    // count of 57634 is 1, and after ctrl+Insert it is 2.
    const std::vector<Case> cases = {
        {"ctrl+c", 57634},        {"ctrl+Insert", 57634},
        {"shift+Delete", 57635},  {"ctrl+x", 57635},
        {"ctrl+shift+f", 57636},  {"ctrl+v", 57637},
        {"shift+Insert", 57637},  {"ctrl+y", 57644},
        {"ctrl+shift+z", 57644},  {"ctrl+h", 57641},
        {"alt+BackSpace", 57643}, {"ctrl+z", 57643},
        {"ctrl+n", 57600},        {"ctrl+o", 57601},
        {"ctrl+p", 57607},        {"ctrl+s", 57603},
        {"ctrl+shift+s", 57604},  {"F6", 57680},
        {"shift+F6", 57681},      {"F3", 1931},
        {"ctrl+f", 1931},         {"Next", 2312},
        {"Prior", 2313},          {"ctrl+b", 2339},
        {"ctrl+i", 2340},         {"ctrl+u", 2341},
    };
    std::map<uint32_t, int> expected;
    for (const Case& c : cases) {
        ++expected[c.command];
        const std::string line = "ExecuteAction: unknown command id " + std::to_string(c.command);
        // Some of these commands may have no action in the registry. Those are recognised by the
        // line that the registry writes to the log, the others by their run count.
        const bool known = ActionRegistry::Instance().Contains(c.command);
        // Keys reach windows only from a running event loop, as in the program.
        std::thread typist([&] { GuiTest::Xdotool({"key", "--clearmodifiers", c.keys}); });
        EXPECT_TRUE(RunLoopUntil([&] {
            // A command without an action reaches the registry, which says so in the log.
            return known ? counts.runs[c.command] == expected[c.command]
                         : ProcessLog().find(line) != std::string::npos;
        })) << c.keys;
        typist.join();
    }
    GuiTest::Settle();
    // Catches what the single steps cannot: a key that ran its command twice, or one that ran
    // another command too. An id missing from expected reads as 0.
    for (const auto& [id, runs] : counts.runs)
        EXPECT_EQ(runs, expected[id]) << id;
}

TEST_F(MainFrameTest, TheWheelOverThePagePreviewPaneGoesToIt) {
    MainFrame* frame = NewFrame();
    frame->Show();
    ASSERT_FALSE(FrameWindow().empty());
    wxWindow* pane = PaneManager::Instance().GetPaneWindow(PaneManager::kPagePreview);
    ASSERT_NE(pane, nullptr);
    int turns = 0;
    pane->Bind(wxEVT_MOUSEWHEEL, [&](wxMouseEvent&) { ++turns; });
    wxWindow* other = frame->GetTabWorkspace();
    // Delivers one wheel notch to the tab area, as if it had the focus, at a point given in screen
    // coordinates. The event carries client coordinates of its own window, so the point is
    // converted first. ProcessEvent passes the event through the installed event filters, where
    // the frame can redirect it.
    auto turnAt = [&](wxPoint screen) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(other);
        wheel.m_wheelRotation = -120;
        wheel.m_wheelDelta = 120;
        const wxPoint inside = other->ScreenToClient(screen);
        wheel.m_x = inside.x;
        wheel.m_y = inside.y;
        other->GetEventHandler()->ProcessEvent(wheel);
    };
    // Hidden: the wheel stays where it was.
    turnAt(frame->GetScreenPosition() + wxPoint(20, 40));
    EXPECT_EQ(turns, 0);
    PaneManager::Instance().SetPaneVisible(PaneManager::kPagePreview, true);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return pane->IsShownOnScreen(); }));
    GuiTest::Settle();
    const wxRect area = pane->GetScreenRect();
    // The middle of the visible pane: the turn goes to the pane although the event was sent to the
    // tabs.
    turnAt(area.GetPosition() + wxPoint(area.width / 2, area.height / 2));
    EXPECT_EQ(turns, 1);
    // A point 50 pixels beyond the pane's right edge. The count stays at 1, so the redirect
    // depends on the pointer's place and not just on the pane being visible.
    turnAt(area.GetPosition() + wxPoint(area.width + 50, area.height / 2));
    EXPECT_EQ(turns, 1);
}

TEST_F(MainFrameTest, SpanishReTitlesRefreshesNavigationAndReTextsTheStatusBar) {
    Counts counts;
    CountEveryAction(counts);
    MainFrame* frame = NewFrame();
    frame->Show();
    ASSERT_FALSE(FrameWindow().empty());
    counts.updates.clear();
    // A foreign caption is set so that the change back can be seen. Without it the title would be
    // the same before and after.
    frame->SetTitle(wxS("something else"));
    const uint32_t texts = frame->GetStatusBarCreator().GetTextRevision();
    // Loaded while English is still on, as the same id gives the new language's text after the
    // switch.
    const std::u16string english = Localization::LoadText(8901);
    // The expectations follow without any pumping, so the frame must have finished its update by
    // the time SetLanguage returns.
    Localization::SetLanguage(3);
    EXPECT_EQ(frame->GetTitle(), wxS("Vorla PDF "));
    // Exactly one step, which means that the status bar was given its texts once and not once for
    // each part that changed.
    EXPECT_EQ(frame->GetStatusBarCreator().GetTextRevision(), texts + 1);
    EXPECT_EQ(counts.updates[2226], 1);
    for (uint32_t id : {2407u, 2598u, 2313u, 2312u})
        EXPECT_EQ(counts.updates[id], 1) << id;
    EXPECT_EQ(counts.updates[2226], 1);
    EXPECT_EQ(counts.updates[2308], 0);  // Not a navigation command.
    const wxString caption =
        frame->GetLayoutManager()
            .GetPane(PaneManager::Instance().GetPaneFrame(PaneManager::kPagePreview))
            .caption;
    EXPECT_NE(caption.utf8_string(), std::string(english.begin(), english.end()));
    // The language is shared by the whole process, so it is put back for the tests that follow.
    Localization::SetLanguage(0);
}

TEST_F(MainFrameTest, TheSessionsEndKeepsModifiedDocumentsAndClosesWithoutAsking) {
    MainFrame* frame = NewFrame();
    frame->Show();
    ASSERT_FALSE(FrameWindow().empty());
    PDFDocument* modified = documents_.Open(u"Report.pdf", true);
    documents_.Open(u"Clean.pdf", false);
    ::kill(::getpid(), SIGTERM);
    // The frame is handled by the event loop, so the test pumps until the session's end has
    // deleted it.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return frame_.get() == nullptr; }));
    EXPECT_EQ(documents_.saveQuestions, 0);
    // The flag was cleared once the copy was written. The fake's entry outlives the frame, so it
    // can still be asked.
    EXPECT_FALSE(documents_.IsModified(modified));
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "VOZ Uvozurir" / "Recovery";
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        copies.push_back(entry.path());
    // One copy for two documents, because the unmodified one has nothing to recover.
    ASSERT_EQ(copies.size(), 1u);
    // Searching backwards from position 0 and expecting 0 tests that the name starts with the
    // text. The title's ".pdf" is not part of that beginning.
    EXPECT_EQ(copies[0].filename().string().rfind("Report 20", 0), 0u) << copies[0];
    std::ifstream copy(copies[0]);
    std::string text((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "%PDF-1.4 copy of Report.pdf");
    EXPECT_NE(ProcessLog().find("session end: recovery copy of \"Report.pdf\""), std::string::npos);
}

TEST_F(MainFrameTest, TheSessionsEndWithNothingModifiedWritesNothing) {
    MainFrame* frame = NewFrame();
    frame->Show();
    documents_.Open(u"Clean.pdf", false);
    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return frame_.get() == nullptr; }));
    // Not even the folder may be made. This needs a data folder in which no other test has left
    // recovery copies.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(std::getenv("XDG_DATA_HOME")) /
                                         "VOZ Uvozurir" / "Recovery"));
    (void)frame;
}

}  // namespace

namespace {

// A document view as far as keys go: it takes the focus and counts the Tab keys it gets.
class KeyCountingView : public wxWindow {
public:
    // The style wxWANTS_CHARS asks the toolkit to hand Tab to the window and not to use it for
    // moving the focus.
    explicit KeyCountingView(wxWindow* parent)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS) {
        SetCanFocus(true);
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            // Tab with Ctrl held is left out, so a Ctrl+Tab that gets as far as the view does not
            // count as a Tab typed into the document.
            if (event.GetKeyCode() == WXK_TAB && !event.ControlDown())
                ++tabs;
            event.Skip();
        });
        // The close event is counted and the window is not destroyed, so the page stays in the
        // notebook and can be used further after Ctrl+F4.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { ++closes; });
    }
    std::atomic<int> tabs{0};
    std::atomic<int> closes{0};
};

// Sends keys from another thread while the GUI thread runs its loop, until the condition holds
// (or, with none, for a moment).
bool Type(const std::string& keys, const std::function<bool()>& until = nullptr) {
    // The tool runs in a second thread because the GUI thread has to be in its event loop to
    // receive the keys. It is joined before returning, so two calls cannot mix their keys.
    std::thread typist([&] { GuiTest::Xdotool({"key", "--clearmodifiers", keys}); });
    const auto start = std::chrono::steady_clock::now();
    // Without a condition the loop runs for just over 300 ms and the result is true. That form is
    // for keys that should have no effect, where there is nothing to wait for.
    const bool held = RunLoopUntil(
        [&] { return until ? until() : std::chrono::steady_clock::now() - start > 300ms; }, 3s);
    typist.join();
    return held;
}

TEST_F(MainFrameTest, FullScreenShowsOnlyTheDocumentAndComesBackAsItWas) {
    MainFrame* frame = NewFrame();
    frame->RestoreWindowPosition();
    const std::string window = FrameWindow();
    ASSERT_FALSE(window.empty());
    wxAuiNotebook* tabs = frame->GetTabWorkspace();
    auto* first = new KeyCountingView(tabs);
    auto* second = new KeyCountingView(tabs);
    tabs->AddPage(first, wxS("first.pdf"), true);
    tabs->AddPage(second, wxS("second.pdf"), false);
    // A pane is docked so that the mode has something to hide and to bring back.
    PaneManager::Instance().DockPane(PaneManager::kPagePreview);
    GuiTest::Settle();
    const GuiTest::WindowGeometry before = GuiTest::SettledGeometry(window);
    // The layout as text, with the places and sizes of the panes. Comparing it at the end covers
    // details that the separate checks on visibility do not.
    const std::string perspective = frame->GetLayoutManager().SavePerspective().utf8_string();
    GuiTest::Activate(window);
    first->SetFocus();
    // Outside the mode Ctrl+Tab goes to the next document and Ctrl+F4 closes the active one.
    EXPECT_TRUE(Type("ctrl+Tab", [&] { return tabs->GetSelection() == 1; }));
    // Ctrl+Tab moved to the second page, so the first is selected and focused again to be the
    // target of Ctrl+F4.
    tabs->SetSelection(0);
    first->SetFocus();
    EXPECT_TRUE(Type("ctrl+F4", [&] { return first->closes.load() == 1; }));

    frame->ToggleFullScreen();
    EXPECT_TRUE(frame->IsFullScreen());
    const GuiTest::WindowGeometry covered = PumpUntilGeometry(
        window,
        [](const GuiTest::WindowGeometry& g) { return g.width == 1280 && g.height == 1024; });
    EXPECT_EQ(covered.x, 0);
    EXPECT_EQ(covered.y, 0);
    EXPECT_EQ(covered.width, 1280) << Describe(covered);
    EXPECT_FALSE(frame->GetStatusBar()->IsShown());
    EXPECT_EQ(tabs->GetTabCtrlHeight(), 0);
    EXPECT_FALSE(PaneManager::Instance().GetPaneFrame(PaneManager::kPagePreview)->IsShown());
    ASSERT_NE(RibbonBuilder::Instance().GetRibbon(), nullptr);
    EXPECT_FALSE(RibbonBuilder::Instance().GetRibbon()->IsShown());

    first->SetFocus();
    Type("ctrl+Tab");
    Type("ctrl+F4");
    EXPECT_EQ(tabs->GetSelection(), 0);
    // Still the 1 from before the mode was turned on, so the second Ctrl+F4 closed nothing.
    EXPECT_EQ(first->closes.load(), 1);
    // Plain Tab must still reach the document: the mode holds back the key combinations for
    // changing and closing documents, not typing.
    EXPECT_TRUE(Type("Tab", [&] { return first->tabs.load() == 1; }));

    frame->ToggleFullScreen();
    EXPECT_FALSE(frame->IsFullScreen());
    const GuiTest::WindowGeometry after = PumpUntilGeometry(
        window, [&](const GuiTest::WindowGeometry& g) { return SameGeometry(g, before); });
    EXPECT_TRUE(SameGeometry(after, before)) << Describe(after) << " for " << Describe(before);
    EXPECT_TRUE(frame->GetStatusBar()->IsShown());
    EXPECT_GT(tabs->GetTabCtrlHeight(), 0);
    EXPECT_TRUE(PaneManager::Instance().GetPaneFrame(PaneManager::kPagePreview)->IsShown());
    EXPECT_TRUE(RibbonBuilder::Instance().GetRibbon()->IsShown());
    // Equal text means that the docked pane and the bars are where they were before the mode.
    EXPECT_EQ(frame->GetLayoutManager().SavePerspective().utf8_string(), perspective);
}

TEST_F(MainFrameTest, ClosingInFullScreenStoresThePlacementFromBefore) {
    MainFrame* frame = NewFrame();
    frame->RestoreWindowPosition();
    const std::string window = FrameWindow();
    const RECT initial = frame->GetNormalRect();
    GuiTest::Xdotool({"windowsize", window, "700", "450"});
    PumpUntilGeometry(window, [](const GuiTest::WindowGeometry& g) { return g.width == 700; });
    // The frame must know its new normal rectangle before the mode starts, as this is what it has
    // to store later.
    const RECT normal = SettledNormalRect(frame, initial);
    ASSERT_NE(normal.right - normal.left, initial.right - initial.left) << "no new size arrived";
    frame->ToggleFullScreen();
    PumpUntilGeometry(window, [](const GuiTest::WindowGeometry& g) { return g.width == 1280; });
    // Closed while the mode is still on. The window covers 1280 by 1024 at that time, and this
    // size must not become the stored one.
    CloseFrame(frame);
    const auto stored = WindowPlacement::Read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->showCmd, WindowPlacement::kShowNormal);
    EXPECT_EQ(stored->normalPosition.left, normal.left);
    EXPECT_EQ(stored->normalPosition.right, normal.right);
    EXPECT_EQ(stored->normalPosition.bottom, normal.bottom);
}

// Actions that keep the parameters of their last run.
class ParamsAction : public CountingAction {
public:
    ParamsAction(uint32_t id, Counts* counts, int* value)
        : CountingAction(id, counts), value_(value) {}
    // Counts the run as the base class does and then keeps the integer parameter, so one action
    // serves for both checks.
    void Execute(const ActionParams& parameters) override {
        CountingAction::Execute(parameters);
        *value_ = GetParamValue<int>(parameters);
    }

private:
    // One integer shared by the actions of every command, so it holds the value of whichever ran
    // last.
    int* value_;
};

TEST_F(MainFrameTest, GalleryChoicesRunTheirCommandsWithTheItemsValues) {
    Counts counts;
    int value = -1;
    ActionRegistry::ResetForTesting([&](const ActionRow& row) -> ActionFactory {
        const uint32_t id = row.commandId;
        return
            [id, &counts, &value] { return std::make_shared<ParamsAction>(id, &counts, &value); };
    });
    MainFrame* frame = NewFrame();
    FrameGalleries& galleries = frame->GetGalleries();
    // Exactly the sixteen font sizes, in order.
    std::vector<wxString> sizes;
    for (const auto& item : galleries.fontSizes.Items())
        sizes.push_back(item->caption);
    const std::vector<wxString> expected = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                            "20", "22", "24", "26", "28", "36", "48", "72"};
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(galleries.fontSizes.ItemHeight(), 17);

    // The page sizes and margins the frame made: A4 runs the size command with its paper code,
    // Wide the margin command with its text id.
    ASSERT_EQ(galleries.pageSizes.Count(), 13u);
    ASSERT_EQ(galleries.pageMargins.Count(), 4u);
    // The new label takes index 13, after the papers at 0 to 12. That makes 13 an item which
    // cannot be chosen and 14 an index past the end.
    galleries.pageSizes.AddLabel("Sizes");
    frame->OnGalleryExecute(2603, 13);  // A label: nothing.
    frame->OnGalleryExecute(2603, 14);  // No such item.
    // Neither call may run the size command. The index has to be checked before the item is used.
    EXPECT_EQ(counts.runs[2601], 0);
    // Index 4 is the fifth paper, A4. The command gets its paper code 8, not its position.
    frame->OnGalleryExecute(2603, 4);
    EXPECT_EQ(counts.runs[2601], 1);
    EXPECT_EQ(value, 8);
    // The margin items have the ids from 2607 on, so index 3 gives 2607 + 3 = 2610.
    frame->OnGalleryExecute(2606, 3);
    EXPECT_EQ(counts.runs[2604], 1);
    EXPECT_EQ(value, 2610);

    // A stamp becomes the current one, then the stamp tool runs. With no stamp files the
    // gallery starts with "Customization", its two buttons and the two empty user sections;
    // "Business" is item 5 and "Experimental" (id 1) item 7. A business stamp cannot be
    // deleted.
    ASSERT_TRUE(galleries.stamps);
    ASSERT_EQ(galleries.stamps->Items().Count(), 24u);
    frame->OnGalleryExecute(2416, 5);  // A label: nothing.
    EXPECT_EQ(counts.runs[2417], 0);
    frame->OnGalleryExecute(2416, 7);
    // The index in the gallery and the stamp's id differ: item 7 is the stamp with id 1, and the
    // id is what becomes current.
    EXPECT_EQ(galleries.stamps->GetCurrentId(), 1);
    EXPECT_EQ(counts.runs[2417], 1);
    frame->OnRibbonCommand(2637, 7);
    // The count and the current stamp are unchanged, so the command had no effect on a stamp that
    // came with the program.
    EXPECT_EQ(galleries.stamps->Items().Count(), 24u);
    EXPECT_EQ(galleries.stamps->GetCurrentId(), 1);
    EXPECT_EQ(frame->OnStampsGalleryRedraw(), 0);
}

TEST_F(MainFrameTest, TheBarsAndTabsUseTheUiFontOfTheLanguage) {
    MainFrame* frame = NewFrame();
    frame->RestoreWindowPosition();
    ASSERT_NE(RibbonBuilder::Instance().GetTheme(), nullptr);
    EXPECT_EQ(frame->GetBarFontFace(), "Tahoma");
    EXPECT_EQ(RibbonBuilder::Instance().GetTheme()->GetFaceName(), "Tahoma");
    // The frame changes its fonts during this call. The names are compared right after it, with no
    // events handled in between.
    Localization::SetLanguage(Localization::Language::Japanese);
    EXPECT_EQ(frame->GetBarFontFace(), "MS Mincho");
    EXPECT_EQ(RibbonBuilder::Instance().GetTheme()->GetFaceName(), "MS Mincho");
    const wxFont tabFont = frame->GetTabWorkspace()->GetFont();
    ASSERT_TRUE(tabFont.IsOk());
    EXPECT_EQ(tabFont.GetFaceName(), "MS Mincho");
    // A face the desktop lacks still gives a usable font.
    EXPECT_TRUE(RibbonBuilder::Instance().GetTheme()->GetRegularFont().IsOk());
    // Back to English, both to see the font change a second time and because the language outlives
    // this test.
    Localization::SetLanguage(Localization::Language::English);
    EXPECT_EQ(frame->GetTabWorkspace()->GetFont().GetFaceName(), "Tahoma");
}

TEST_F(MainFrameTest, TheRibbonStandsAboveTheDocumentsAndHiddenModeHasTheToolbar) {
    MainFrame* frame = NewFrame();
    frame->RestoreWindowPosition();
    PDFRibbonBar* ribbon = RibbonBuilder::Instance().GetRibbon();
    ASSERT_NE(ribbon, nullptr);
    // The result is not checked here: the expectations below repeat the conditions and give the
    // better message.
    GuiTest::PumpUntil([&] {
        return ribbon->IsShownOnScreen() &&
               ribbon->GetScreenPosition().y < frame->GetTabWorkspace()->GetScreenPosition().y;
    });
    GuiTest::Settle();
    EXPECT_TRUE(ribbon->IsShown());
    EXPECT_LT(ribbon->GetScreenPosition().y, frame->GetTabWorkspace()->GetScreenPosition().y);
    EXPECT_GT(ribbon->GetSize().y, 60);
    EXPECT_TRUE(frame->GetCommandImages().Has(2306, 32, 32));

    // Minimised, the ribbon gives its room to the documents; the quick access row can lie
    // below it.
    const int documentsTop = frame->GetTabWorkspace()->GetScreenPosition().y;
    const auto documentsAt = [&] { return frame->GetTabWorkspace()->GetScreenPosition().y; };
    // The same command turns the minimised state on and off, so the second call must bring the
    // documents back to the exact height noted before.
    RibbonBuilder::Instance().RunMenuCommand(9612);
    GuiTest::PumpUntil([&] { return documentsAt() < documentsTop - 40; });
    EXPECT_LT(documentsAt(), documentsTop - 40);
    RibbonBuilder::Instance().RunMenuCommand(9612);
    EXPECT_TRUE(GuiTest::PumpUntilEqual(documentsAt, documentsTop));
    RibbonBuilder::Instance().RunMenuCommand(9608);
    GuiTest::PumpUntil([&] { return documentsAt() > documentsTop; });
    GuiTest::Settle();
    QuickAccessBar* row = RibbonBuilder::Instance().GetQuickAccess();
    ASSERT_NE(row, nullptr);
    // Below the ribbon the row is a child of the frame, and inside the ribbon it is a child of the
    // ribbon. The parent thus tells where it lies.
    EXPECT_EQ(row->GetParent(), frame);
    EXPECT_TRUE(row->IsShown());
    EXPECT_GE(row->GetScreenPosition().y, ribbon->GetScreenRect().GetBottom());
    EXPECT_GT(frame->GetTabWorkspace()->GetScreenPosition().y, documentsTop);
    frame->RefreshState();
    EXPECT_EQ(RibbonBuilder::Instance().GetQuickAccess()->Commands(),
              (std::vector<uint32_t>{57600, 57601, 57603, 57607, 57643, 57644}));
    RibbonBuilder::Instance().RunMenuCommand(9610);
    EXPECT_TRUE(GuiTest::PumpUntilEqual(documentsAt, documentsTop));
    // The row is fetched again and not taken from the earlier pointer, which need not be the
    // current one after the move.
    EXPECT_EQ(RibbonBuilder::Instance().GetQuickAccess()->GetParent(), ribbon);
    CloseFrame(frame);
    // The builder outlives the frame, so it must have dropped its pointer to the ribbon that was
    // destroyed with it.
    EXPECT_EQ(RibbonBuilder::Instance().GetRibbon(), nullptr);

    // Set before the frame is made, since the checks that follow look at bars which exist as soon
    // as the constructor has returned.
    App().hideMode = true;
    MainFrame* hosted = NewFrame();
    EXPECT_EQ(RibbonBuilder::Instance().GetRibbon(), nullptr);
    ASSERT_NE(RibbonBuilder::Instance().GetToolbar(), nullptr);
    EXPECT_EQ(RibbonBuilder::Instance().GetToolbar()->GetParent(), hosted);
}

// A frame closed just before the next is made is deleted once the loop idles, after the new
// one has built its ribbon and panes: these are the new frame's still.
TEST_F(MainFrameTest, AFrameDeletedAfterTheNextWasMadeLeavesItsRibbonAndPanes) {
    // Held separately because the second NewFrame overwrites the fixture's reference, and the test
    // has to see when the first frame goes.
    wxWeakRef<MainFrame> first = NewFrame();
    first->Destroy();
    MainFrame* second = NewFrame();
    // The first frame's destructor runs in this wait, with the second frame's ribbon and panes
    // already registered in the shared builder and pane manager. It must not clear what is no
    // longer its own.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return first.get() == nullptr; }));
    PDFRibbonBar* ribbon = RibbonBuilder::Instance().GetRibbon();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->GetParent(), second);
    wxWindow* bookmarks = PaneManager::Instance().GetPaneWindow(PaneManager::kBookmarks);
    ASSERT_NE(bookmarks, nullptr);
    // The pane is looked up through its top-level window, as it lies some levels below the frame.
    EXPECT_EQ(wxGetTopLevelParent(bookmarks), second);
}

TEST_F(MainFrameTest, TheCustomTabShowsTheStoredCommandsAtTheStart) {
    // The id 1 is stored on purpose between two real commands. It is left out when the tab is
    // built, so 2306 and 2411 remain in their order.
    ASSERT_TRUE(CustomTabDlg::SaveCustomTab({2306, 1, 2411}));
    MainFrame* frame = NewFrame();
    PDFRibbonBar* ribbon = RibbonBuilder::Instance().GetRibbon();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(RibbonBuilder::Instance().GetCustomCommands(), (std::vector<uint32_t>{2306, 2411}));
    EXPECT_NE(
        ribbon->FindGroup(ribbon->FindTab(RibbonBuilder::kCustomTab), RibbonBuilder::kCustomGroup),
        nullptr);
    CloseFrame(frame);
    // An empty list leaves no group at all. It also clears the stored commands, so later tests
    // start without a custom group.
    ASSERT_TRUE(CustomTabDlg::SaveCustomTab({}));
    NewFrame();
    EXPECT_FALSE(RibbonBuilder::Instance().HasCustomGroup());
}

}  // namespace
