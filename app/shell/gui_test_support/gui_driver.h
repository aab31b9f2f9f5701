#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>

#include "tests/support/polling.h"

class wxDialog;
class wxWindow;

// Drives windows of the test process from outside, as a user would: xdotool finds them, types
// and clicks. The driver runs on a thread of its own while the GUI thread runs its modal loop; it
// never touches a window object.
namespace GuiTest {

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Runs xdotool with the arguments; its standard output.
std::string Xdotool(const std::vector<std::string>& args);

// The id of the first visible window whose name matches the pattern, once there is one; empty
// after the timeout.
std::string WaitForWindow(const std::string& namePattern,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Gives the window the focus and waits for it to have it.
void Activate(const std::string& window);
void Key(const std::string& window, const std::string& keys);
WindowGeometry Geometry(const std::string& window);
// The window's geometry once a look after a round trip to the server finds it unchanged: the
// window manager has done what it was asked. From the GUI thread or the driver's.
WindowGeometry SettledGeometry(const std::string& window,
                               std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Moves the pointer to the screen point and waits until it is there.
void MoveMouse(int x, int y);
// Moves the pointer there and clicks the first button. A click where the one before went waits
// out the rest of the toolkit's double-click time first, so that it is a click of its own.
void ClickAt(int x, int y);
// On the GUI thread, at the start: reads the toolkit's double-click time and distance.
void ReadToolkitSettings();

// Waits until the condition holds, checking every few milliseconds; false after the timeout.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Shows the dialog modally and runs the driver on its own thread once the modal loop runs.
// A dialog still open after the timeout is ended with -1, so a lost key fails the test instead of
// hanging it; the driver's waits then give up at once. The result of ShowModal.
int RunModal(wxDialog& dialog, std::function<void()> driver,
             std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Runs the computation on the GUI thread (from the driver) and waits for its result.
wxPoint OnGuiThread(const std::function<wxPoint()>& compute);
// The same for work without a result.
void RunOnGuiThread(const std::function<void()>& work);

// Lets the GUI thread handle what is pending, for up to the given time or until the condition.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// One turn of the GUI thread's waiting: what is pending is handled, then a short pause.
void PumpStep();

// Pumps until the probe gives the expected answer; a failure names the last answer.
template <class Probe, class Expected>
::testing::AssertionResult PumpUntilEqual(
    Probe&& probe, const Expected& expected,
    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return Polling::Equals(std::forward<Probe>(probe), expected, timeout, [] { PumpStep(); });
}

// Pumps until the condition holds; a failure says what was awaited.
inline ::testing::AssertionResult PumpUntilHolds(
    const std::function<bool()>& condition, const std::string& what,
    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return Polling::Holds(condition, what, timeout, [] { PumpStep(); });
}

// Lets the GUI thread handle everything the X server and the toolkit have for it now: a round
// trip to the server (input that another program, such as xdotool, sent before it is then
// queued for this process), then the toolkit's events, the calls and events posted and the idle
// work, until none is left; what is invalidated is then drawn, so that the screen shows it. On
// the GUI thread. False when work kept coming for the whole time. What a timer or another
// thread brings later is not waited for: wait on its condition.
bool Settle(std::chrono::milliseconds timeout = std::chrono::seconds(10));
// The same from the driver's thread: the GUI thread makes the round trip, then handles what
// followed it over a few turns of its loop.
void SettleFromDriver();
// On the GUI thread: waits until the window is on the screen (mapped by the window manager) and
// settled; false when it was not shown within the time.
bool WaitShown(wxWindow& window, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// On the GUI thread: the id of the top-level window's own X window, as xdotool names it, once
// the window is on the screen and xdotool finds it among the visible windows; empty after the
// timeout. A window of an earlier test that still carries the same name is never taken for it.
std::string OwnWindow(wxWindow& window,
                      std::chrono::milliseconds timeout = std::chrono::seconds(15));
// Waits out the toolkit's double-click time (the desktop's setting), so that the next press
// counts as a press of its own. A wait on the toolkit's own timing.
void PastDoubleClickTime();

}  // namespace GuiTest

namespace GuiTest {

// Ends every modal dialog of the process with -1; safe to call from the driver thread, for a
// driver that gave up.
void EndAllModal();

// Lets the GUI thread handle its events for the time: for a time that is the test's input (a
// moment drawn at random), never to wait for something to happen; wait on its condition.
void Pump(std::chrono::milliseconds time);
// Runs the driver on a thread of its own while the GUI thread handles its events, until the
// driver is done (or the timeout passed).
void Drive(const std::function<void()>& driver,
           std::chrono::milliseconds timeout = std::chrono::seconds(30));

// A driver on a thread of its own, started at once, beside what the GUI thread does itself (a
// command's modal dialog, say). Its Join lets the GUI thread handle its events until the driver
// is done, so that the driver's calls on the GUI thread are answered to its end.
class DriverThread {
public:
    explicit DriverThread(std::function<void()> driver);
    ~DriverThread();
    DriverThread(const DriverThread&) = delete;
    DriverThread& operator=(const DriverThread&) = delete;
    void Join(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Closes the windows named by the pattern with Return from beside the GUI thread, counting them,
// until it goes.
class WindowCloser {
public:
    explicit WindowCloser(std::string namePattern);
    ~WindowCloser();
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;
    int Seen() const { return seen_; }

private:
    std::string pattern_;
    std::atomic<bool> done_{false};
    std::atomic<int> seen_{0};
    std::thread thread_;
};

}  // namespace GuiTest
