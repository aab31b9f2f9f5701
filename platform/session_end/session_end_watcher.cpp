/*
 * Turns SIGTERM into an ordinary call on the GLib main loop. The constructor opens a pipe, watches
 * its read end and installs OnTerminate, which writes a byte; OnReadable then drains the pipe and
 * runs the stored function.
 */
#include "platform/session_end/session_end_watcher.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace Platform {

namespace {

std::atomic<int> signalPipe{-1};
struct sigaction previousAction;

void OnTerminate(int) {
    // write may change errno, and the code that the signal interrupted may be about to read it.
    const int saved = errno;
    const int fd = signalPipe.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

SessionEndWatcher::SessionEndWatcher(std::function<void()> ended) : ended_(std::move(ended)) {
    // If a watcher is already active or no pipe can be made, source_ stays 0, and the destructor
    // then leaves the signal handler alone. The non-blocking ends keep a full pipe from stalling
    // the signal handler and let the draining loop stop.
    if (signalPipe.load() >= 0 || ::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    signalPipe = pipe_[1];
    source_ =
        g_unix_fd_add(pipe_[0], G_IO_IN, reinterpret_cast<GUnixFDSourceFunc>(&OnReadable), this);
    struct sigaction action = {};
    action.sa_handler = &OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousAction);
}

SessionEndWatcher::~SessionEndWatcher() {
    if (source_ == 0) {
        for (int fd : pipe_) {
            if (fd >= 0)
                ::close(fd);
        }
        return;
    }
    ::sigaction(SIGTERM, &previousAction, nullptr);
    // The old disposition is back before the pipe closes, so a later SIGTERM does not write to a
    // closed descriptor.
    signalPipe = -1;
    g_source_remove(source_);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

int SessionEndWatcher::OnReadable(int fd, unsigned, void* self) {
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    // The handler may end the watcher's owner, and with it the watcher: nothing after it.
    auto* watcher = static_cast<SessionEndWatcher*>(self);
    if (watcher->ended_)
        watcher->ended_();
    return G_SOURCE_CONTINUE;
}

}  // namespace Platform
