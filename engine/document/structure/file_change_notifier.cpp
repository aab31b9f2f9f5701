#include "engine/document/structure/file_change_notifier.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Core {

namespace {

// What counts as a write in the folder: content written, a file saved by renaming a new one
// into place (how most editors save), and a time stamp set explicitly.
constexpr uint32_t kWriteEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ATTRIB;

void CloseDescriptor(int& descriptor) noexcept {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

// Empties the queue of folder events; the next pass is armed by new ones.
void DrainEvents(int descriptor) noexcept {
    alignas(inotify_event) char buffer[4096];
    while (::read(descriptor, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

int64_t FileChangeNotifier::LastWriteSeconds(const std::filesystem::path& path) {
    const auto time = std::filesystem::last_write_time(path);
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::floor<std::chrono::seconds>(system.time_since_epoch()).count();
}

FileChangeNotifier::WaitChange::WaitChange(int changeDescriptor, int stopDescriptor,
                                           FilesUpdatedCallback filesUpdated,
                                           FileChangedCallback fileChanged) noexcept
    : changeDescriptor_(changeDescriptor),
      stopDescriptor_(stopDescriptor),
      filesUpdated_(std::move(filesUpdated)),
      fileChanged_(std::move(fileChanged)) {}

FileChangeNotifier::WaitChange::~WaitChange() {
    CloseDescriptor(changeDescriptor_);
    CloseDescriptor(stopDescriptor_);
}

void FileChangeNotifier::WaitChange::Run() {
    for (;;) {
        pollfd descriptors[2] = {{changeDescriptor_, POLLIN, 0}, {stopDescriptor_, POLLIN, 0}};
        const int ready = ::poll(descriptors, 2, -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || descriptors[1].revents != 0 || descriptors[0].revents != POLLIN) {
            return;
        }
        DrainEvents(changeDescriptor_);
        CheckChanges();
    }
}

void FileChangeNotifier::WaitChange::CheckChanges() {
    // The callbacks run without the list's lock, so that they may take their owner's lock
    // while the owner, holding its own, adds or removes watches.
    std::vector<std::pair<std::filesystem::path, WatchEntry>> snapshot;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        snapshot.assign(watchList_.begin(), watchList_.end());
    }
    bool changed = false;
    for (const auto& [path, entry] : snapshot) {
        try {
            if (!std::filesystem::exists(path)) {
                continue;
            }
            const int64_t time = LastWriteSeconds(path);
            if (time == entry.lastWriteTime) {
                continue;
            }
            if (fileChanged_) {
                fileChanged_(path, entry.name);
            }
            std::lock_guard<std::recursive_mutex> guard(lock_);
            auto it = watchList_.find(path);
            if (it != watchList_.end() && it->second.name == entry.name) {
                it->second.lastWriteTime = time;
            }
            changed = true;
        } catch (...) {
            // The stored time stays, so the same change is reported again by the next pass.
        }
    }
    if (changed && filesUpdated_) {
        try {
            filesUpdated_();
        } catch (...) {
        }
    }
}

void FileChangeNotifier::WaitChange::AddWatch(const std::filesystem::path& path,
                                              const std::u16string& name) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int64_t time = std::filesystem::exists(path) ? LastWriteSeconds(path) : 0;
    watchList_.try_emplace(path, WatchEntry{name, time});
}

void FileChangeNotifier::WaitChange::RemoveWatch(const std::filesystem::path& path) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    watchList_.erase(path);
}

bool FileChangeNotifier::WaitChange::GetEntry(const std::filesystem::path& path,
                                              WatchEntry& entry) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = watchList_.find(path);
    if (it == watchList_.end()) {
        return false;
    }
    entry = it->second;
    return true;
}

void FileChangeNotifier::WaitChange::Stop() noexcept {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(stopDescriptor_, &one, sizeof one);
}

FileChangeNotifier::FileChangeNotifier(const std::filesystem::path& folder,
                                       FilesUpdatedCallback filesUpdated,
                                       FileChangedCallback fileChanged) {
    int change = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (change >= 0 && ::inotify_add_watch(change, folder.c_str(), kWriteEvents | IN_ONLYDIR) < 0) {
        CloseDescriptor(change);
    }
    if (change < 0) {
        throw std::runtime_error("Create directory change notification failed");
    }
    int stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop < 0) {
        CloseDescriptor(change);
        throw std::runtime_error("Create event failed");
    }
    try {
        waitChange_ = std::make_shared<WaitChange>(change, stop, std::move(filesUpdated),
                                                   std::move(fileChanged));
    } catch (...) {
        CloseDescriptor(change);
        CloseDescriptor(stop);
        throw;
    }
    // The thread keeps its own share of the list, so the descriptors stay open while it runs.
    std::shared_ptr<WaitChange> shared = waitChange_;
    thread_ = std::thread([shared] { shared->Run(); });
}

FileChangeNotifier::~FileChangeNotifier() {
    waitChange_->Stop();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            // Destroyed from one of its own callbacks: the thread sees the stop request once
            // the callback returns.
            thread_.detach();
        } else {
            thread_.join();
        }
    }
}

void FileChangeNotifier::AddWatch(const std::filesystem::path& path, const std::u16string& name) {
    if (waitChange_ != nullptr) {
        waitChange_->AddWatch(path, name);
    }
}

void FileChangeNotifier::RemoveWatch(const std::filesystem::path& path) {
    if (waitChange_ != nullptr) {
        waitChange_->RemoveWatch(path);
    }
}

}  // namespace Core
