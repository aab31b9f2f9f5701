/*
 * Implements events over descriptors that poll can watch. An unnamed event is an eventfd whose
 * count is its state, nonzero meaning set; a named one passes each operation on to a
 * NamedEventFile. Wait is WaitAny with one event, and WaitAny alternates between TryTake, which
 * decides whether an event is set, and poll, which only sleeps until it is worth trying again.
 */
#include "common/sync/event.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "platform/events/named_event_file.h"

namespace {

using Clock = std::chrono::steady_clock;

bool Readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

// What is left of a wait, for poll: -1 without end.
int Remaining(uint32_t milliseconds, Clock::time_point start) {
    if (milliseconds == Event::kInfinite)
        return -1;
    // Measured from the start of the whole wait, so wake-ups that bring no event do not extend it:
    // of 400 ms with 150 spent, 250 remain.
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return spent >= milliseconds ? 0 : static_cast<int>(milliseconds - spent);
}

}  // namespace

Event::Event(bool manualReset) : manual_(manualReset) {
    eventfd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Event::Event(const std::u16string& name, const void*)
    : manual_(true), named_(Platform::NamedEventFile::Open(name)) {}

Event::~Event() {
    if (eventfd_ >= 0)
        ::close(eventfd_);
}

int Event::Handle() const noexcept {
    if (named_)
        return named_->WatchDescriptor();
    return eventfd_;
}

bool Event::Set() {
    if (named_)
        return named_->Set();
    if (eventfd_ < 0)
        return false;
    // A manual event that is set stays as it is; an automatic one counts up but lets one
    // waiter through, as every read takes the whole count.
    if (manual_ && Readable(eventfd_))
        return true;
    const uint64_t one = 1;
    return ::write(eventfd_, &one, sizeof one) == sizeof one;
}

bool Event::Reset() {
    if (named_)
        return named_->Reset();
    if (eventfd_ < 0)
        return false;
    uint64_t count = 0;
    // EAGAIN means that the count was already zero, so resetting an event that is not set
    // succeeds.
    return ::read(eventfd_, &count, sizeof count) == sizeof count || errno == EAGAIN;
}

bool Event::TryTake() {
    if (named_)
        return named_->IsSet();
    if (eventfd_ < 0)
        return false;
    // A manual event is only looked at, not read, so it stays set for the other waiters.
    if (manual_)
        return Readable(eventfd_);
    uint64_t count = 0;
    // The read returns the count and zeroes it in one step, so of several waiters woken together
    // one succeeds. The others get EAGAIN at once, as the descriptor does not block, and WaitAny
    // polls again.
    return ::read(eventfd_, &count, sizeof count) == sizeof count;
}

// An unnamed event needs nothing here: reading its count would take the event before TryTake sees
// it.
void Event::Acknowledge() {
    if (named_)
        named_->Drain();
}

uint32_t Event::Wait(uint32_t milliseconds, bool) {
    Event* self = this;
    return WaitAny(std::span<Event* const>(&self, 1), milliseconds);
}

bool Event::Exists(const std::u16string& name) {
    return Platform::NamedEventFile::Exists(name);
}

uint32_t Event::WaitAny(std::span<Event* const> events, uint32_t milliseconds) {
    if (events.empty())
        return kWaitFailed;
    std::vector<pollfd> entries;
    for (Event* event : events) {
        if (event == nullptr || event->Handle() < 0)
            return kWaitFailed;
        entries.push_back(pollfd{event->Handle(), POLLIN, 0});
    }
    const Clock::time_point start = Clock::now();
    while (true) {
        // A named event's watch is in place before its state is read: a Set after the read
        // still wakes the poll.
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i]->TryTake())
                return kWaitObject0 + static_cast<uint32_t>(i);
        }
        // Comes after the events are tried, so a wait of 0 ms still takes an event that is already
        // set.
        const int timeout = Remaining(milliseconds, start);
        if (timeout == 0)
            return kWaitTimeout;
        for (pollfd& entry : entries)
            entry.revents = 0;
        const int ready = ::poll(entries.data(), entries.size(), timeout);
        // A signal that interrupts poll only starts another round, with the time left worked out
        // anew.
        if (ready < 0 && errno != EINTR)
            return kWaitFailed;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (entries[i].revents & (POLLERR | POLLNVAL))
                return kWaitFailed;
            if (entries[i].revents & POLLIN)
                events[i]->Acknowledge();
        }
    }
}
