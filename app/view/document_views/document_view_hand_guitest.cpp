// The reading tools on a real display, driven with xdotool: the Hand tool pans, follows the
// links of a Ghostscript page (go-to, web, file, other document, launch, embedded file, action
// chains) and presses the push buttons of a reportlab form (reset, submit to a loopback
// server, import); the SelectText tool selects text across blocks for the clipboard; a file
// that forbids form filling keeps its fields out of both tools.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/toplevel.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/controller/pane_views.h"
#include "app/scripting/runtime/field_events.h"
#include "app/shell/frame/file_dialog_manager.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "engine/document/model/document.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "platform/utf8/utf8.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::ScreenPixel;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

// The test reports print UTF-16 strings poorly, so a field value passes through here before it
// goes into a failure message.
std::string Utf8(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// Page 1 of three numbered pages holds the links; "second.pdf" (three pages) and "notes.txt"
// lie beside it, and the file embeds "x.pdf" under the file name "../../x.pdf".
const char kLinksPrologue[] =
    "[ /Rect [72 600 200 650] /Border [0 0 0] /Page 3 /View [/XYZ null null null] /Subtype /Link "
    "/ANN pdfmark\n"
    "[ /Rect [72 500 200 550] /Border [0 0 0] /Action << /Subtype /URI /URI "
    "(https://example.org/vorla?a=1&b=2) >> /Subtype /Link /ANN pdfmark\n"
    "[ /Rect [72 400 200 450] /Border [0 0 0] /Action << /Subtype /URI /URI (file:///bin/sh) >> "
    "/Subtype /Link /ANN pdfmark\n"
    "[ /Rect [300 600 450 650] /Border [0 0 0] /Action /GoToR /File (second.pdf) /Page 2 /View "
    "[/XYZ null null null] /Subtype /Link /ANN pdfmark\n"
    "[ /Rect [300 500 450 550] /Border [0 0 0] /Action /Launch /File (notes.txt) /Subtype /Link "
    "/ANN pdfmark\n"
    "[ /Rect [300 400 450 450] /Border [0 0 0] /Action << /S /GoToE /T << /R /C /N (x.pdf) >> /D "
    "[0 /Fit] >> /Subtype /Link /ANN pdfmark\n"
    // An embedded file without a name, a form reset in a file without a form, then a go-to.
    "[ /Rect [72 300 200 350] /Border [0 0 0] /Action << /S /GoToE /T << /R /C /N () >> /D [0 "
    "/Fit] /Next << /S /ResetForm /Next << /S /GoTo /D [1 /Fit] >> >> >> /Subtype /Link /ANN "
    "pdfmark\n"
    // A go-to of page 3, then a script.
    "[ /Rect [300 300 450 350] /Border [0 0 0] /Action << /S /GoTo /D [2 /Fit] /Next << /S "
    "/JavaScript /JS (app.alert\\(1\\)) >> >> /Subtype /Link /ANN pdfmark\n"
    "[/_objdef {emb} /type /stream /OBJ pdfmark\n"
    "[{emb} (%PDF-1.4 embedded) /PUT pdfmark\n"
    "[ /Name (x.pdf) /FS << /Type /Filespec /F (../../x.pdf) /EF << /F {emb} >> >> /EMBED "
    "pdfmark\n";

// The neighbours lie in the same folder as links.pdf, because the links name them by bare file
// name. Page numbers in the link marks come in two countings: /Page counts from 1, while the first
// entry of a /D array counts from 0, so /Page 3 and /D [2 /Fit] both lead to the third page.
fs::path LinksPdf() {
    const std::vector<ViewTesting::PageSpec> pages(3);
    ViewTesting::MakePdf("second", pages);
    std::ofstream(ViewTesting::FixtureFolder() / "notes.txt") << "notes\n";
    return ViewTesting::MakePdf("links", pages, kLinksPrologue);
}

// The first argument must be the file the script writes, since that path is handed back; the list
// may therefore not be empty. A failing script is recorded as a test failure, but the path is
// still returned and the caller goes on.
fs::path RunFixture(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"/usr/bin/python3",
                                        std::string(VORLA_FIXTURES_DIR) + "/../view/" + script};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const CodecInterop::ToolResult made =
        CodecInterop::RunTool(ViewTesting::FixtureFolder(), command);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return arguments.front();
}

// A one-request HTTP server on the loopback interface, answering 200; it gives up after the
// timeout.
class LoopbackServer {
public:
    // The socket listens before the thread starts and before anyone can ask for the URL, so a
    // connection made early waits in the backlog until Serve accepts it.
    LoopbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0 here, which lets the kernel pick a free one; getsockname then reads the
        // chosen number back into the same structure. Tests running side by side thus don't
        // compete for a fixed port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback listener";
        port_ = ntohs(address.sin_port);
        // Started last, once the listener and the port are set, because Serve uses the listener at
        // once.
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: the flag ends the loop, the join waits until Serve has returned, and then
    // the listener is closed, so the thread can't poll a descriptor that is gone or already
    // reused. An idle server notices the flag within one poll of 100 ms.
    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Requests() const { return requests_; }
    // The request once served (empty when none came).
    std::string Request() {
        // Pumping keeps the window's events running while the server's thread reads, where a plain
        // sleep would stall the view. After 5 s without a request the wait ends and the stored
        // text, still empty, is returned.
        GuiTest::PumpUntil([&] { return requests_ > 0 || stop_; }, 5s);
        std::lock_guard lock(mutex_);
        return request_;
    }
    // Waits as Request does. The blank line that ends the head is four bytes long, so the body
    // starts at its position plus 4; a request cut off before that line gives an empty body.
    std::string Body() {
        const std::string request = Request();
        const size_t end = request.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : request.substr(end + 4);
    }

private:
    void Serve() {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            // A short poll instead of a blocking accept lets the loop look at the stop flag and
            // the 60 s limit ten times a second. A timeout and an error both lead to another
            // round.
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0)
                continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            // The full length of the request, unknown until its head has arrived; the largest
            // size_t stands for unknown, so the loop keeps reading until then.
            size_t wanted = std::string::npos;
            char buffer[65536];
            while (request.size() < wanted) {
                // A client silent for 5 s, one that closes and a receive error each end the
                // reading. What has arrived by then is still answered, stored and counted.
                pollfd readable{connection, POLLIN, 0};
                if (::poll(&readable, 1, 5000) <= 0)
                    break;
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
                const size_t head = request.find("\r\n\r\n");
                // The length is worked out once, when the end of the head first shows up. With the
                // blank line found at offset 120 and a Content-Length of 15, the request is
                // complete at 120 + 4 + 15 = 139 bytes.
                if (head != std::string::npos && wanted == std::string::npos) {
                    size_t length = 0;
                    // The field counts only when it stands before the end of the head, so the same
                    // words inside a posted body are not mistaken for it. The 16 skips the field's
                    // name, colon and space; without the field the body is taken as empty.
                    const size_t field = request.find("Content-Length: ");
                    if (field != std::string::npos && field < head)
                        length = std::stoul(request.substr(field + 16));
                    wanted = head + 4 + length;
                }
            }
            // The declared length of 2 matches the body "ok". The terminating zero of the array is
            // not sent, and MSG_NOSIGNAL turns a client that has already gone into an error return
            // instead of a signal that would end the test program.
            const char reply[] =
                "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            (void)!::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(connection);
            {
                // The text is stored before the counter rises. A waiter that sees the counter
                // above zero therefore finds the request already in place.
                std::lock_guard lock(mutex_);
                request_ = request;
            }
            ++requests_;
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    // Set by the destructor on the test's thread and read by the server's thread, hence atomic,
    // like the counter below.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    // Guards the request text, which one thread writes and the other copies.
    std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};

// A port bound without a listener: connections are refused.
class ClosedPort {
public:
    // Keeping the socket bound for the object's life holds the port, so no other program can start
    // listening on it and accept the connection that has to fail.
    ClosedPort() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(socket_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/submit"; }

private:
    int socket_ = -1;
    uint16_t port_ = 0;
};

// What the opener was asked to open and launch; a PDF opens in a second window of its own.
class OpenerRecorder {
public:
    // The current services are copied first, then changed in the copy, so the members not
    // mentioned here keep their behaviour and the destructor can put the old set back.
    OpenerRecorder() : saved_(FileDialogManager::Instance().GetServices()) {
        FileDialogManager::Services services = saved_;
        services.hideMode = false;
        services.openDocument = [this](const std::string& path) {
            opened.push_back(path);
            // The path is recorded in either mode. Without a window the caller gets a null
            // controller, as for a document that did not open.
            if (!openWindows)
                return std::shared_ptr<DocumentController>();
            // The window is owned by the list; the returned pointer shares the controller alone,
            // so clearing the list closes the window.
            windows.push_back(std::make_unique<ViewWindow>(path));
            return std::shared_ptr<DocumentController>(
                windows.back()->Controller().shared_from_this());
        };
        services.addToDesktopRecent = nullptr;
        services.launch = [this](const std::string& path) { launched.push_back(path); };
        FileDialogManager::Instance().SetServices(services);
    }
    // The windows close while the recording services are still installed. The services must be
    // replaced before this object dies, because their functions hold a pointer to it.
    ~OpenerRecorder() {
        windows.clear();
        FileDialogManager::Instance().SetServices(saved_);
    }

    bool openWindows = false;
    std::vector<std::string> opened;
    std::vector<std::string> launched;
    std::vector<std::unique_ptr<ViewWindow>> windows;

private:
    FileDialogManager::Services saved_;
};

// The view at 100 % showing the first page's top, in the tool.
void Ready(ViewWindow& window, int32_t mode) {
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(100.0f);
    view.OnVScroll(6, 0);
    view.SetEditMode(mode);
    ViewTesting::Redrawn(view);
}

// Runs on the driver's side, inside GuiTest::Drive. The title goes into a pattern anchored at both
// ends, so a window whose title merely contains it is not activated.
void Press(const std::string& title, wxPoint from, wxPoint to, int steps) {
    GuiTest::Activate(GuiTest::WaitForWindow("^" + title + "$", 20s));
    GuiTest::MoveMouse(from.x, from.y);
    // Past the double-click time of a click just before, so that this press is one.
    if (steps == 0)
        GuiTest::PastDoubleClickTime();
    else
        GuiTest::SettleFromDriver();
    GuiTest::Xdotool({"mousedown", "1"});
    // Multiplying before dividing makes the last step land exactly on the end point in spite of
    // integer division: 140 pixels in 8 steps give 17, 35, 52 and so on up to 140. With no steps
    // the loop is skipped and the press is a plain click.
    for (int step = 1; step <= steps; ++step) {
        GuiTest::SettleFromDriver();
        GuiTest::MoveMouse(from.x + (to.x - from.x) * step / steps,
                           from.y + (to.y - from.y) * step / steps);
    }
    GuiTest::SettleFromDriver();
    GuiTest::Xdotool({"mouseup", "1"});
    GuiTest::SettleFromDriver();
}

// Where the message box's button stands on the screen; (-1, -1) while there is none.
wxPoint MessageButton(int32_t id) {
    return GuiTest::OnGuiThread([id] {
        for (wxWindow* window : wxTopLevelWindows) {
            // The question and the failure message share this title, so the title alone can't tell
            // them apart; the button's id does.
            if (window->IsShown() && window->GetLabel() == wxS("Vorla PDF")) {
                if (wxWindow* button = window->FindWindow(id)) {
                    const wxRect rect = button->GetScreenRect();
                    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
                }
            }
        }
        return wxPoint(-1, -1);
    });
}

// Drags (or clicks, steps 0) between the pages' points; then, when `answer` is set, waits for
// the message box and clicks that button. Whether a box came.
bool Drive(ViewWindow& window, wxPoint from, wxPoint to, int steps, int32_t answer = 0,
           bool* asked = nullptr) {
    bool came = false;
    GuiTest::Drive([&] {
        Press(window.Title(), from, to, steps);
        if (answer == 0)
            return;
        came = !GuiTest::WaitForWindow("^Vorla PDF$", 5s).empty();
        if (!came)
            return;
        wxPoint button(-1, -1);
        // The window can be on the display before its button is found, so the position is asked
        // for repeatedly until it is a real one.
        GuiTest::WaitUntil(
            [&] {
                button = MessageButton(answer);
                return button.x >= 0;
            },
            5s);
        GuiTest::ClickAt(button.x, button.y);
        // The box has to be gone before the next step, or it would still stand in front of the
        // view and take the next click.
        GuiTest::WaitUntil([] { return GuiTest::WaitForWindow("^Vorla PDF$", 50ms).empty(); }, 5s);
    });
    if (asked != nullptr)
        *asked = came;
    return came;
}

void Click(ViewWindow& window, const Math::Point& pagePoint, int32_t answer = 0,
           bool* asked = nullptr) {
    // The position is worked out at the moment of the click, from the current zoom and scroll
    // position. Page points are in the coordinates of the link rectangles, with y growing upwards:
    // (130, 625) is inside [72 600 200 650].
    const wxPoint at = ScreenPixel(window, pagePoint);
    Drive(window, at, at, 0, answer, asked);
}

TEST(HandTool, ADragPansThePagesAlsoFromBesideThePages) {
    // Wide enough for grey beside the page, away from the ruler.
    ViewWindow window(LinksPdf(), wxSize(1200, 700));
    Ready(window, DocumentView::kHand);
    // Inside the page, then from the grey beside it (816 pixels of page in 1200).
    for (const Math::Point start : {Math::Point(400.0f, 560.0f), Math::Point(-80.0f, 560.0f)}) {
        // Taken anew in each round, because the first drag has already moved the page and the
        // second is measured from where that left it.
        const wxPoint before = ScreenPixel(window, {400.0f, 560.0f});
        const wxPoint from = ScreenPixel(window, start);
        Drive(window, from, from + wxPoint(0, -120), 6);
        // The pan may reach the view after the button is released, so the position is polled. A
        // point that moves from row 400 to row 281 gives 281 - 400 + 120 = 1, within the 3 pixels
        // allowed; after a timeout the check below reports the distance actually moved.
        GuiTest::PumpUntil([&] {
            return std::abs(ScreenPixel(window, {400.0f, 560.0f}).y - before.y + 120) <= 3;
        });
        const wxPoint after = ScreenPixel(window, {400.0f, 560.0f});
        EXPECT_NEAR(after.y - before.y, -120, 3) << "from x " << start.x;
        EXPECT_EQ(window.View().GetCurrentPage(), 1);
    }
}

TEST(HandTool, AClickOnAGoToLinkShowsItsPageButADragFromItPansAndHiddenCommentsStopIt) {
    ViewWindow window(LinksPdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kHand);
    // A drag that starts on the link pans and does not follow it.
    const wxPoint link = ScreenPixel(window, {130.0f, 625.0f});
    Drive(window, link, link + wxPoint(0, -40), 4);
    // No jump is expected, so there is no state to wait for; the pending events are worked off
    // first, which gives a wrongly followed link the chance to show.
    GuiTest::Settle();
    EXPECT_EQ(view.GetCurrentPage(), 1);

    // With comments hidden the link is not followed.
    Ready(window, DocumentView::kHand);
    view.SetCommentsHidden(true);
    Click(window, {130.0f, 625.0f});
    GuiTest::Settle();
    EXPECT_EQ(view.GetCurrentPage(), 1);
    view.SetCommentsHidden(false);

    // The same click with comments shown does follow the link, which proves that the point hits it
    // and that the two earlier checks did not pass by missing it.
    Ready(window, DocumentView::kHand);
    Click(window, {130.0f, 625.0f});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetCurrentPage() == 3; }, 5s));
}

// A jump's target starts on the first row below the horizontal ruler, 23 pixels thick: a link
// to a page's top, a page number and a destination's point.
TEST(HandTool, AJumpsTargetLiesOnTheFirstRowBelowTheRuler) {
    ViewWindow window(LinksPdf());
    DocumentView& view = window.View();
    ASSERT_TRUE(view.GetRulers().AreShown());
    constexpr float kRuler = 23.0f;
    // Where a page point lies in the window (client y).
    auto clientY = [&](int32_t pageIndex, float pageY) {
        Math::Point client;
        view.PageToClient(client, Math::Point(100.0f, pageY), pageIndex);
        return client.y;
    };
    Ready(window, DocumentView::kHand);
    Click(window, {130.0f, 625.0f});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetCurrentPage() == 3; }, 5s));
    WaitForFrame(view);
    // The top edge of the page, at 792 points, has to fall on rows 23 to 25: a smaller value would
    // hide it under the ruler, a larger one would leave a gap.
    EXPECT_GE(clientY(2, 792.0f), kRuler);
    EXPECT_LE(clientY(2, 792.0f), kRuler + 2.0f);

    view.GoToPage(2);
    WaitForFrame(view);
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_GE(clientY(1, 792.0f), kRuler);
    EXPECT_LE(clientY(1, 792.0f), kRuler + 2.0f);

    // A heading at 500 points on page 3.
    view.GoToDestination(Core::CPDF_Destination(2, 0.0f, 500.0f, 0.0f));
    WaitForFrame(view);
    EXPECT_EQ(view.GetCurrentPage(), 3);
    EXPECT_GE(clientY(2, 500.0f), kRuler);
    EXPECT_LE(clientY(2, 500.0f), kRuler + 2.0f);
}

// The same in the Single layout, seen on the screen: after a link to a page's top, a page number
// and a destination, the target page's grey frame stands on the first row below the ruler.
TEST(HandTool, InTheSingleLayoutAJumpShowsItsTargetBelowTheRuler) {
    ViewWindow window(LinksPdf());
    DocumentView& view = window.View();
    ASSERT_TRUE(view.GetRulers().AreShown());
    constexpr int kRuler = 23;
    Ready(window, DocumentView::kHand);
    view.SetViewType(0);
    ViewTesting::Redrawn(view);
    // The first row of the page's frame on the screen, in client rows.
    const auto frameTop = [&] {
        ViewTesting::Redrawn(view);
        const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
        // The picture starts at the client area's corner on the screen, so its rows are client
        // rows and compare directly with the ruler.
        const wxPoint origin = view.ClientToScreen(wxPoint(0, 0));
        RECT client;
        view.GetClientRect(client);
        const PageScreenshot::Picture shot = PageScreenshot::CaptureScreenArea(
            folder, origin.x, origin.y, client.right, client.bottom, "single-jump.png");
        const std::vector<PageScreenshot::PageArea> areas = PageScreenshot::FindPageAreas(shot);
        return areas.empty() ? -1 : areas.front().top - 1;
    };
    const auto clientY = [&](int32_t pageIndex, float pageY) {
        Math::Point at;
        view.PageToClient(at, Math::Point(100.0f, pageY), pageIndex);
        return at.y;
    };
    Click(window, {130.0f, 625.0f});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetCurrentPage() == 3; }, 5s));
    EXPECT_EQ(frameTop(), kRuler) << "the link";

    view.GoToPage(2);
    EXPECT_EQ(view.GetCurrentPage(), 2);
    EXPECT_EQ(frameTop(), kRuler) << "page 2";

    view.GoToDestination(Core::CPDF_Destination(2, 0.0f, 500.0f, 0.0f));
    WaitForFrame(view);
    EXPECT_EQ(view.GetCurrentPage(), 3);
    // The target lies in the middle of the page and the page's top is scrolled out above it, so
    // the mapped point is checked here instead of the frame.
    EXPECT_GE(clientY(2, 500.0f), kRuler);
    EXPECT_LE(clientY(2, 500.0f), kRuler + 2.0f);
}

TEST(HandTool, WebLinksOpenAtOnceOtherAddressesAfterTheQuestion) {
    ViewTesting::XdgOpenStub xdg;
    ViewWindow window(LinksPdf());
    Ready(window, DocumentView::kHand);
    // Starts as true so that the false expected below must come from the click itself.
    bool asked = true;
    // An answer is passed although no question is due: it makes the click wait for a box, so that
    // one appearing by mistake would be noticed.
    Click(window, {130.0f, 525.0f}, Message::kNo, &asked);
    EXPECT_FALSE(asked) << "an https address needs no question";
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !xdg.Calls().empty(); }, 5s));
    EXPECT_EQ(xdg.Calls(), "https://example.org/vorla?a=1&b=2\n");

    Click(window, {130.0f, 425.0f}, Message::kNo, &asked);
    EXPECT_TRUE(asked) << "file:///bin/sh is opened only when trusted";
    GuiTest::Settle();
    // Still the single line of the web link, so the refused address was not handed on.
    EXPECT_EQ(xdg.SettledCalls(), "https://example.org/vorla?a=1&b=2\n");
}

TEST(HandTool, OtherFilesOpenAtTheirPageLaunchesAskAndEmbeddedFilesLandUnderTheirBareName) {
    ViewWindow window(LinksPdf());
    Ready(window, DocumentView::kHand);
    OpenerRecorder opener;
    opener.openWindows = true;

    Click(window, {375.0f, 625.0f});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !opener.windows.empty(); }, 10s));
    EXPECT_EQ(fs::path(opener.opened.front()), ViewTesting::FixtureFolder() / "second.pdf");
    WaitForFrame(opener.windows.front()->View());
    EXPECT_EQ(opener.windows.front()->View().GetCurrentPage(), 2);
    // The second window is closed before the next clicks, which are meant for the first one. From
    // here on, opened paths are recorded without a window.
    opener.windows.clear();
    opener.openWindows = false;

    bool asked = false;
    Ready(window, DocumentView::kHand);
    Click(window, {375.0f, 525.0f}, Message::kNo, &asked);
    EXPECT_TRUE(asked) << "a text file goes to another program only when trusted";
    GuiTest::Settle();
    EXPECT_TRUE(opener.launched.empty());

    // The same link as before, now with Yes, shows that the answer alone made the difference.
    Click(window, {375.0f, 525.0f}, Message::kYes, &asked);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !opener.launched.empty(); }, 5s));
    EXPECT_EQ(fs::path(opener.launched.front()), ViewTesting::FixtureFolder() / "notes.txt");

    opener.opened.clear();
    Click(window, {375.0f, 425.0f});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !opener.opened.empty(); }, 5s));
    const fs::path embedded = opener.opened.front();
    EXPECT_EQ(embedded.filename(), "x.pdf");
    const fs::path temporary = Core::PDFCore::GetTempDirectory();
    // The file lies exactly one folder below the temporary folder, as in temporary/folder/x.pdf,
    // so its grandparent is the temporary folder itself.
    EXPECT_EQ(embedded.parent_path().parent_path(), temporary);
    EXPECT_TRUE(fs::exists(embedded));
    // This is where the embedded name ../../x.pdf would lead when followed from the temporary
    // folder; nothing may have been written there.
    EXPECT_FALSE(fs::exists(temporary.parent_path().parent_path() / "x.pdf"));
}

TEST(HandTool, ActionsThatFindNothingAreSkippedAndAScriptFollowsTheGoTo) {
    ViewWindow window(LinksPdf());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kHand);
    // An embedded file without a name, a reset without a form: the go-to of page 2 still runs.
    Click(window, {130.0f, 325.0f});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetCurrentPage() == 2; }, 5s));

    Ready(window, DocumentView::kHand);
    // The go-to names index 2, so page 3 has to show although another action is chained behind it.
    Click(window, {375.0f, 325.0f});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetCurrentPage() == 3; }, 5s));
}

// A form page with its buttons, the FDF beside it and the URLs of the servers.
struct FormFixture {
    fs::path pdf;
    fs::path fdf;
};

// The addresses are written into the form's buttons, so a server must exist, with its port known,
// before the form is made. The FDF gives the field "Name" the value "Imported", which the import
// test looks for.
FormFixture MakeForm(const Core::Testing::ScratchFolder& scratch, const std::string& pdfUrl,
                     const std::string& dataUrl) {
    FormFixture form{scratch / "form.pdf", scratch / "data.fdf"};
    std::ofstream(form.fdf) << "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [ << /T (Name) /V "
                               "(Imported) >> ] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
    RunFixture("action_form.py", {form.pdf.string(), pdfUrl, dataUrl, form.fdf.string()});
    return form;
}

// A missing form or field gives a marker text, so a comparison fails with a readable value instead
// of a null pointer being followed.
std::u16string NameValue(ViewWindow& window) {
    const std::shared_ptr<Core::AcroForm> form = window.Document().GetAcroForm();
    const std::shared_ptr<Core::FormField> field = form ? form->FindField("Name") : nullptr;
    return field ? field->GetValue() : u"(none)";
}

// Needs a document with a form. The assertion leaves just this helper, so the calling test carries
// on after a missing field.
void SetName(ViewWindow& window, const std::u16string& value) {
    const std::shared_ptr<Core::FormField> field =
        window.Document().GetAcroForm()->FindField("Name");
    ASSERT_NE(field, nullptr);
    // As typing would: the widgets show the value at once.
    JSApi::StoreFieldValue(*field, value);
}

// Clicks the button, answers Yes to the question and waits for the failure message (OK
// alone), which it closes; whether it came.
bool YesThenFailure(ViewWindow& window, const Math::Point& button) {
    bool failure = false;
    // Worked out before the driver starts, while the view is still at rest.
    const wxPoint at = ScreenPixel(window, button);
    GuiTest::Drive([&] {
        Press(window.Title(), at, at, 0);
        GuiTest::WaitForWindow("^Vorla PDF$", 5s);
        wxPoint yes(-1, -1);
        GuiTest::WaitUntil([&] { return (yes = MessageButton(Message::kYes)).x >= 0; }, 5s);
        GuiTest::ClickAt(yes.x, yes.y);
        wxPoint ok(-1, -1);
        // The failure message is recognised by having OK but no Yes, since the question may still
        // be closing under the same title. The wait is longer than the others because the attempt
        // to save or send has to fail first.
        failure = GuiTest::WaitUntil(
            [&] {
                ok = MessageButton(Message::kOk);
                return ok.x >= 0 && MessageButton(Message::kYes).x < 0;
            },
            20s);
        if (failure)
            GuiTest::ClickAt(ok.x, ok.y);
        GuiTest::WaitUntil([] { return GuiTest::WaitForWindow("^Vorla PDF$", 50ms).empty(); }, 5s);
    });
    return failure;
}

// The centres of four buttons in one row, 118 points apart; they have to agree with the layout
// that action_form.py draws.
constexpr Math::Point kReset{122.0f, 615.0f};
constexpr Math::Point kSubmitPdf{240.0f, 615.0f};
constexpr Math::Point kSubmitData{358.0f, 615.0f};
constexpr Math::Point kImport{476.0f, 615.0f};

TEST(FormButtons, SubmitPostsTheDocumentAsSeenOrTheFieldsOnlyWhenTrusted) {
    const Core::Testing::ScratchFolder scratch;
    LoopbackServer server;
    const FormFixture form = MakeForm(scratch, server.Url("/pdf"), server.Url("/data"));
    ViewWindow window(form.pdf);
    Ready(window, DocumentView::kHand);
    // The value is set in the open document and not saved, so finding it in the posted copy shows
    // that the copy was made from the document in memory.
    SetName(window, u"Typed Not Saved");

    bool asked = false;
    Click(window, kSubmitPdf, Message::kNo, &asked);
    EXPECT_TRUE(asked);
    // A request sent anyway would have reached the server, which waits for the next one.
    GuiTest::Settle();
    ASSERT_TRUE(Polling::Quiet());
    EXPECT_EQ(server.Requests(), 0) << "No sends nothing";

    Click(window, kSubmitPdf, Message::kYes, &asked);
    ASSERT_TRUE(asked);
    const std::string request = server.Request();
    ASSERT_EQ(server.Requests(), 1);
    // A search from the end that is limited to position 0 matches at the very start or not at all,
    // so this asks whether the request begins with that line.
    EXPECT_EQ(request.rfind("POST /pdf HTTP/1.1\r\n", 0), 0u) << request.substr(0, 200);
    EXPECT_NE(request.find("\r\nContent-Type: application/pdf\r\n"), std::string::npos);
    const fs::path posted = scratch / "posted.pdf";
    // The temporary stream is closed at the end of the statement, so the whole body is on disk
    // before qpdf and pdftotext read it.
    std::ofstream(posted, std::ios::binary) << server.Body();
    const CodecInterop::ToolResult check =
        CodecInterop::RunTool(scratch, {"qpdf", "--check", posted.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const CodecInterop::ToolResult text =
        CodecInterop::RunTool(scratch, {"pdftotext", posted.string(), "-"});
    EXPECT_NE(text.out.find("Typed Not Saved"), std::string::npos) << text.out;
    EXPECT_EQ(window.Document().GetFilePath(), form.pdf) << "the document keeps its own file";
    EXPECT_EQ(NameValue(window), u"Typed Not Saved");
}

TEST(FormButtons, FieldDataArriveUrlEncodedAndAClosedPortShowsTheFailure) {
    const Core::Testing::ScratchFolder scratch;
    LoopbackServer server;
    ClosedPort closed;
    // The two addresses differ on purpose: the PDF button leads to the closed port and the data
    // button to the server, so one form covers both the success and the failure.
    const FormFixture form = MakeForm(scratch, closed.Url(), server.Url("/data"));
    ViewWindow window(form.pdf);
    Ready(window, DocumentView::kHand);
    // The ampersand would separate two fields if it were sent as it is. Encoded, the spaces become
    // %20 and the ampersand %26, which gives A%20%26%20B.
    SetName(window, u"A & B");

    Click(window, kSubmitData, Message::kYes);
    const std::string request = server.Request();
    ASSERT_EQ(server.Requests(), 1);
    EXPECT_EQ(request.rfind("POST /data HTTP/1.1\r\n", 0), 0u) << request.substr(0, 200);
    EXPECT_NE(server.Body().find("Name=A%20%26%20B"), std::string::npos) << server.Body();

    // The refused connection: the failure message after the question.
    EXPECT_TRUE(YesThenFailure(window, kSubmitPdf));
}

TEST(FormButtons, ACopyThatCannotBeSavedIsNotSentAndLeavesNoFile) {
    const Core::Testing::ScratchFolder scratch;
    LoopbackServer server;
    const FormFixture form = MakeForm(scratch, server.Url("/pdf"), server.Url("/data"));
    ViewWindow window(form.pdf);
    Ready(window, DocumentView::kHand);
    // The temporary folder replaced by a link to it is no private folder: the copy cannot be
    // saved there (a read-only folder would not stop the tests' root user).
    const fs::path temporary = Core::PDFCore::GetTempDirectory();
    const fs::path aside = temporary.string() + ".aside";
    // Counts the entries in the real folder by its new name, so a copy left behind through the
    // link would be counted as well.
    const auto entries = [&] {
        return std::distance(fs::directory_iterator(aside), fs::directory_iterator());
    };
    // The folder must move away first, since the link takes over its name. The path still leads to
    // the same contents, but through a link.
    fs::rename(temporary, aside);
    fs::create_directory_symlink(aside, temporary);
    const auto before = entries();
    const bool failed = YesThenFailure(window, kSubmitPdf);
    const auto after = entries();
    // Removes the link and not the folder behind it, then gives the folder its name back. This
    // happens before the checks, so the tests that follow find the temporary folder as it was.
    fs::remove(temporary);
    fs::rename(aside, temporary);
    EXPECT_TRUE(failed);
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(after, before);
}

TEST(FormButtons, ResetAndImportReplaceTheValuesAndEndTheHistory) {
    const Core::Testing::ScratchFolder scratch;
    // No submit button is pressed in this test, so the addresses are mere placeholders.
    const FormFixture form = MakeForm(scratch, "http://127.0.0.1:1/", "http://127.0.0.1:1/");
    ViewWindow window(form.pdf);
    Ready(window, DocumentView::kHand);
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    SetName(window, u"Changed");
    // An empty action is enough: it makes the history count 1, so that the fall to 0 after the
    // reset can be seen.
    history.Add(std::make_unique<Core::FIFOMultipleAction>());
    ASSERT_EQ(history.GetCount(), 1u);

    Click(window, kReset);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return NameValue(window) == u"Default"; }, 5s))
        << Utf8(NameValue(window));
    EXPECT_EQ(history.GetCount(), 0u);
    EXPECT_FALSE(window.View().CanUndo());

    // The reset has emptied the history, so a new entry is needed to show that the import clears
    // it too.
    history.Add(std::make_unique<Core::FIFOMultipleAction>());
    Click(window, kImport);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return NameValue(window) == u"Imported"; }, 5s));
    EXPECT_EQ(history.GetCount(), 0u);
    EXPECT_TRUE(window.Document().IsModified());
}

TEST(FormButtons, AFileThatForbidsFormFillingKeepsItsFieldsFromBothTools) {
    const Core::Testing::ScratchFolder scratch;
    const FormFixture form = MakeForm(scratch, "http://127.0.0.1:1/", "http://127.0.0.1:1/");
    const fs::path locked = scratch / "locked.pdf";
    const CodecInterop::ToolResult encrypted = CodecInterop::RunTool(
        // Commenting would permit filling in too.
        scratch, {"qpdf", "--encrypt", "", "owner", "256", "--form=n", "--annotate=n",
                  "--modify-other=n", "--", form.pdf.string(), locked.string()});
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err;
    ViewWindow window(locked);
    // Hands the permissions the encryption of the opened file, from which the ban on form filling
    // comes; it has to be done before the first click.
    window.Controller().GetPermissions().Attach(window.Document().GetFile().GetCryptSystem());
    const std::shared_ptr<PropertiesView> properties = window.Controller().GetPropertiesView();
    for (const int32_t mode : {DocumentView::kHand, DocumentView::kSelectText}) {
        Ready(window, mode);
        // Different from the reset value "Default", so a reset that went through in spite of the
        // ban would change it.
        SetName(window, u"Kept");
        Click(window, kReset);
        GuiTest::Settle();
        EXPECT_EQ(NameValue(window), u"Kept") << "tool " << mode;
    }
    EXPECT_EQ(properties->GetAnnotationRequestCount(), 0);
}

TEST(SelectTextTool, ADragAcrossTwoBlocksCopiesTheirLinesAsPdftotextHasThem) {
    const fs::path pdf = RunFixture("two_blocks_page.py",
                                    {(ViewTesting::FixtureFolder() / "two-blocks.pdf").string()});
    ViewWindow window(pdf);
    DocumentView& view = window.View();
    Ready(window, DocumentView::kSelectText);
    // Both ends lie half a point inside the text's edges: the first line begins at x = 72, and the
    // last ends at 72 + 140.84 = 212.84, so the drag stops at 212.34. The 100 points between the
    // heights carry it from one block to the other.
    const wxPoint from = ScreenPixel(window, {72.5f, 704.0f});
    const wxPoint to = ScreenPixel(window, {72.0f + 140.84f - 0.5f, 604.0f});
    Drive(window, from, to, 8);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.HasSelectedText(); }, 5s));
    view.Copy();
    std::string copied;
    const Core::Testing::ScratchFolder scratch;
    // On X11 the program that owns the clipboard hands out its contents on request. xclip
    // therefore runs on the driver's side while the window's events continue; waiting for it on
    // the GUI thread would block the answer.
    GuiTest::Drive([&] {
        copied = CodecInterop::RunTool(scratch, {"xclip", "-o", "-selection", "clipboard"}).out;
    });
    const std::string expected =
        CodecInterop::RunTool(scratch, {"pdftotext", pdf.string(), "-"}).out;
    // Line by line, without the empty lines between blocks and the page end.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() &&
                   (line.back() == '\r' || line.back() == ' ' || line.back() == '\f'))
                line.pop_back();
            if (!line.empty() && line != "\f")
                out.push_back(line);
        }
        return out;
    };
    EXPECT_EQ(lines(copied), lines(expected)) << copied;
}

}  // namespace
