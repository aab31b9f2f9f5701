#include "app/shell/gui_test_support/gui_driver.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/process/run_program.h"
#include "platform/save_file_chooser/save_file_chooser.h"

namespace GuiTest {

namespace {

// The toolkit's double-click time and distance (the desktop's settings), read at the start.
std::atomic<int>& DoubleClickTime() {
    static std::atomic<int> milliseconds{400};
    return milliseconds;
}
std::atomic<int>& DoubleClickDistance() {
    static std::atomic<int> pixels{5};
    return pixels;
}

// Where and when the last click of the driver went.
struct LastClick {
    std::mutex mutex;
    int x = -1000;
    int y = -1000;
    std::chrono::steady_clock::time_point at;
};
LastClick& TheLastClick() {
    static LastClick last;
    return last;
}

// Set once a modal dialog's watchdog ended it: the driver's remaining waits return at once, so a
// lost click fails the test within the dialog's timeout instead of running every later wait out.
std::atomic<bool>& DriverGaveUp() {
    static std::atomic<bool> gaveUp{false};
    return gaveUp;
}

}  // namespace

std::string Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Platform::RunProgram(argv).output;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline || DriverGaveUp()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string WaitForWindow(const std::string& namePattern, std::chrono::milliseconds timeout) {
    std::string id;
    WaitUntil(
        [&] {
            std::istringstream out(Xdotool({"search", "--onlyvisible", "--name", namePattern}));
            return static_cast<bool>(out >> id);
        },
        timeout);
    return id;
}

void Activate(const std::string& window) {
    Xdotool({"windowactivate", "--sync", window});
    WaitUntil([&] {
        std::istringstream out(Xdotool({"getactivewindow"}));
        std::string active;
        out >> active;
        return active == window;
    });
}

void Key(const std::string& window, const std::string& keys) {
    Activate(window);
    Xdotool({"key", "--clearmodifiers", keys});
}

WindowGeometry Geometry(const std::string& window) {
    // The X server's own account of the window (xdotool's counts a reparenting manager's frame
    // twice).
    WindowGeometry g;
    std::istringstream out(Platform::RunProgram({"xwininfo", "-id", window}).output);
    std::string line;
    auto valueOf = [&](const std::string& key, int& value) {
        auto at = line.find(key);
        if (at != std::string::npos) {
            value = std::stoi(line.substr(at + key.size()));
        }
    };
    while (std::getline(out, line)) {
        valueOf("Absolute upper-left X:", g.x);
        valueOf("Absolute upper-left Y:", g.y);
        valueOf("Width:", g.width);
        valueOf("Height:", g.height);
    }
    return g;
}

void MoveMouse(int x, int y) {
    // xdotool's --sync waits for the pointer to move, which it never does when it is already
    // there: the command would only return after xdotool's own long timeout.
    std::istringstream location(Xdotool({"getmouselocation", "--shell"}));
    std::string line;
    int atX = -1;
    int atY = -1;
    while (std::getline(location, line)) {
        if (line.rfind("X=", 0) == 0) {
            atX = std::stoi(line.substr(2));
        } else if (line.rfind("Y=", 0) == 0) {
            atY = std::stoi(line.substr(2));
        }
    }
    if (atX == x && atY == y) {
        return;
    }
    Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void ReadToolkitSettings() {
    gint time = 400;
    gint distance = 5;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &time,
                 "gtk-double-click-distance", &distance, nullptr);
    DoubleClickTime() = time;
    DoubleClickDistance() = distance;
}

void ClickAt(int x, int y) {
    MoveMouse(x, y);
    LastClick& last = TheLastClick();
    std::lock_guard lock(last.mutex);
    // A click where the one before went, within the double-click time, would make the two a
    // double click: the rest of that time, the toolkit's own, is waited out.
    const int distance = DoubleClickDistance();
    if (std::abs(x - last.x) <= distance && std::abs(y - last.y) <= distance) {
        const auto free = last.at + std::chrono::milliseconds(DoubleClickTime() + 50);
        std::this_thread::sleep_until(free);
    }
    Xdotool({"click", "1"});
    last.x = x;
    last.y = y;
    last.at = std::chrono::steady_clock::now();
}

int RunModal(wxDialog& dialog, std::function<void()> driver, std::chrono::milliseconds timeout) {
    DriverGaveUp() = false;
    // Shared with the call that starts the driver: a job may end the dialog before that call
    // came, which then comes only while the ended dialog's events are handled below, or never.
    struct Driver {
        std::thread worker;
        std::atomic<bool> done{false};
        bool over = false;
    };
    auto state = std::make_shared<Driver>();
    dialog.CallAfter([state, driver] {
        if (state->over)
            return;
        state->worker = std::thread([state, driver] {
            driver();
            state->done = true;
        });
    });
    auto joinDriver = [&] {
        if (state->worker.joinable()) {
            // The driver may still be waiting for a call it queued on this thread.
            PumpUntil([&] { return state->done.load(); }, std::chrono::hours(1));
            state->worker.join();
        }
    };
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (dialog.IsModal()) {
            DriverGaveUp() = true;
            dialog.EndModal(-1);
        }
    });
    watchdog.StartOnce(static_cast<int>(timeout.count()));
    int result = dialog.ShowModal();
    watchdog.Stop();
    joinDriver();
    DriverGaveUp() = false;
    // What the ended dialog still has coming (the release of the key that ended it) is handled
    // now, as the program's main loop would; else it is lost to the next modal dialog. The
    // driver's input programs have ended, so the server has made those events: after a round
    // trip to it they are all in the queue, and what handling them brings about comes with the
    // next round trip.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        gdk_display_sync(gdk_display_get_default());
        if (!wxTheApp->Pending() || std::chrono::steady_clock::now() > deadline)
            break;
        while (wxTheApp->Pending() && std::chrono::steady_clock::now() <= deadline)
            wxTheApp->Dispatch();
        wxTheApp->Yield(true);
    }
    joinDriver();
    state->over = true;
    return result;
}

wxPoint OnGuiThread(const std::function<wxPoint()>& compute) {
    // Shared, so that a call the GUI thread reaches only after the driver stopped waiting finds
    // it withdrawn: the computation refers to the driver's stack.
    struct Call {
        std::mutex mutex;
        std::function<wxPoint()> compute;
        bool withdrawn = false;
        std::atomic<bool> done{false};
        wxPoint result;
    };
    auto call = std::make_shared<Call>();
    call->compute = compute;
    wxTheApp->CallAfter([call] {
        std::lock_guard lock(call->mutex);
        if (!call->withdrawn) {
            call->result = call->compute();
        }
        call->done = true;
    });
    WaitUntil([&] { return call->done.load(); });
    std::lock_guard lock(call->mutex);
    call->withdrawn = true;
    return call->result;
}

void RunOnGuiThread(const std::function<void()>& work) {
    OnGuiThread([&] {
        work();
        return wxPoint();
    });
}

void PumpStep() {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        PumpStep();
    }
    return true;
}

namespace {

// Handles events until two turns in a row leave nothing pending (the second sees what the
// first's work posted); false when work kept coming past the deadline.
bool HandleUntilQuiet(std::chrono::steady_clock::time_point deadline) {
    int quiet = 0;
    while (quiet < 2) {
        wxTheApp->Yield(true);
        const bool pending = gtk_events_pending() || wxTheApp->HasPendingEvents();
        quiet = pending ? 0 : quiet + 1;
        if (pending && std::chrono::steady_clock::now() > deadline)
            return false;
    }
    return true;
}

// A frame asked of each shown window's frame clock: each window has a clock of its own, which
// lays the window out (the size the window manager gave it) and paints it. Each clock is kept
// until the frames are released, should its window go meanwhile.
class Frames {
public:
    Frames() {
        for (wxWindow* top : wxTopLevelWindows) {
            if (!top->IsShownOnScreen() || top->GetHandle() == nullptr)
                continue;
            GdkWindow* window = gtk_widget_get_window(top->GetHandle());
            GdkFrameClock* clock = window != nullptr ? gdk_window_get_frame_clock(window) : nullptr;
            if (clock == nullptr)
                continue;
            g_object_ref(clock);
            clocks_.emplace_back(clock, gdk_frame_clock_get_frame_counter(clock));
            gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
        }
    }
    ~Frames() {
        for (const auto& [clock, counter] : clocks_)
            g_object_unref(clock);
    }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    // Whether every clock has begun its frame since (its counter moves on at the start).
    bool Passed() const {
        for (const auto& [clock, counter] : clocks_) {
            if (gdk_frame_clock_get_frame_counter(clock) == counter)
                return false;
        }
        return true;
    }

private:
    std::vector<std::pair<GdkFrameClock*, gint64>> clocks_;
};

// The toolkit holds the last motion event it read until a window's next frame, which begins by
// handing the display's events on, and lays a window out in its frame: a frame of every shown
// window is asked for and waited for.
bool PassFrame(std::chrono::steady_clock::time_point deadline) {
    const Frames frames;
    while (!frames.Passed()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

bool Settle(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    GdkDisplay* display = gdk_display_get_default();
    gdk_display_sync(display);
    if (!HandleUntilQuiet(deadline) || !PassFrame(deadline) || !HandleUntilQuiet(deadline))
        return false;
    // What was invalidated is drawn now rather than at the next frame, and reaches the server.
    for (wxWindow* top : wxTopLevelWindows) {
        if (top->IsShownOnScreen())
            top->Update();
    }
    gdk_display_sync(display);
    return HandleUntilQuiet(deadline);
}

WindowGeometry SettledGeometry(const std::string& window, std::chrono::milliseconds timeout) {
    const bool gui = wxThread::IsMain();
    WindowGeometry seen = Geometry(window);
    const auto unchanged = [&] {
        if (gui)
            Settle();
        else
            SettleFromDriver();
        const WindowGeometry now = Geometry(window);
        const bool same = now.x == seen.x && now.y == seen.y && now.width == seen.width &&
                          now.height == seen.height;
        seen = now;
        return same;
    };
    if (gui)
        PumpUntil(unchanged, timeout);
    else
        WaitUntil(unchanged, timeout);
    return seen;
}

bool WaitShown(wxWindow& window, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!PumpUntil([&] { return window.IsShownOnScreen(); }, timeout))
        return false;
    // The window manager answers the toolkit's requests of a window just mapped (its place,
    // its decorations) in its own time: settled is when a round trip leaves its place and size
    // as they were.
    wxRect seen = window.GetScreenRect();
    wxSize client = window.GetClientSize();
    for (;;) {
        Settle();
        const wxRect now = window.GetScreenRect();
        const wxSize clientNow = window.GetClientSize();
        if (now == seen && clientNow == client)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        seen = now;
        client = clientNow;
    }
}

std::string OwnWindow(wxWindow& window, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!PumpUntil([&] { return window.IsShownOnScreen(); }, timeout))
        return {};
    GdkWindow* gdk = gtk_widget_get_window(window.GetHandle());
    if (gdk == nullptr)
        return {};
    const std::string id = std::to_string(gdk_x11_window_get_xid(gdk));
    const auto listed = [&] {
        std::istringstream out(Xdotool({"search", "--onlyvisible", "--name", "."}));
        for (std::string each; out >> each;)
            if (each == id)
                return true;
        return false;
    };
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!PumpUntil(listed, std::max(left, std::chrono::milliseconds(0))))
        return {};
    return id;
}

void PastDoubleClickTime() {
    std::this_thread::sleep_for(std::chrono::milliseconds(DoubleClickTime() + 50));
}

void SettleFromDriver() {
    RunOnGuiThread([] { gdk_display_sync(gdk_display_get_default()); });
    // A frame of each shown window (see PassFrame).
    std::unique_ptr<Frames> frames;
    RunOnGuiThread([&] { frames = std::make_unique<Frames>(); });
    WaitUntil([&] {
        bool passed = false;
        RunOnGuiThread([&] { passed = frames->Passed(); });
        return passed;
    });
    RunOnGuiThread([&] { frames.reset(); });
    // Each call runs after the events the loop found before it.
    for (int turn = 0; turn < 3; ++turn)
        RunOnGuiThread([] {});
    RunOnGuiThread([] {
        for (wxWindow* top : wxTopLevelWindows) {
            if (top->IsShownOnScreen())
                top->Update();
        }
        gdk_display_sync(gdk_display_get_default());
    });
}

}  // namespace GuiTest

namespace GuiTest {

void EndAllModal() {
    wxTheApp->CallAfter([] {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                dialog->EndModal(-1);
            }
        }
        // The desktop's save chooser is no window of the toolkit's.
        if (Platform::SaveFileChooser* chooser = Platform::SaveFileChooser::GetShown())
            chooser->Cancel();
    });
}

}  // namespace GuiTest

namespace GuiTest {

void Pump(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    PumpUntil([&] { return std::chrono::steady_clock::now() > end; },
              time + std::chrono::seconds(1));
}

void Drive(const std::function<void()>& driver, std::chrono::milliseconds timeout) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
        driver();
        done = true;
    });
    PumpUntil([&] { return done.load(); }, timeout);
    thread.join();
}

DriverThread::DriverThread(std::function<void()> driver)
    : thread_([this, driver = std::move(driver)] {
          driver();
          done_ = true;
      }) {}

DriverThread::~DriverThread() {
    Join();
}

void DriverThread::Join(std::chrono::milliseconds timeout) {
    if (!thread_.joinable())
        return;
    PumpUntil([this] { return done_.load(); }, timeout);
    thread_.join();
}

WindowCloser::WindowCloser(std::string namePattern)
    : pattern_(std::move(namePattern)), thread_([this] {
          while (!done_) {
              const std::string id = WaitForWindow(pattern_, std::chrono::milliseconds(200));
              if (!id.empty()) {
                  ++seen_;
                  Key(id, "Return");
                  WaitUntil(
                      [&] { return WaitForWindow(pattern_, std::chrono::milliseconds(50)) != id; },
                      std::chrono::seconds(5));
              }
          }
      }) {}

WindowCloser::~WindowCloser() {
    done_ = true;
    thread_.join();
}

}  // namespace GuiTest
