#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Core {

// Watches the files of opened attachments for edits made by other programs. A change in the
// watched folder wakes the watcher's thread; the files' last-write times, in whole seconds,
// decide which of the listed files changed. Both callbacks run on the watcher's thread: the
// file-changed one for each changed file, the files-updated one once after a pass that found
// changes.
class FileChangeNotifier {
public:
    using FilesUpdatedCallback = std::function<void()>;
    using FileChangedCallback =
        std::function<void(const std::filesystem::path& path, const std::u16string& name)>;

    // The list of watched files and the thread body.
    class WaitChange {
    public:
        struct WatchEntry {
            std::u16string name;
            // Whole seconds since 1970; 0 when the file did not exist when it was added.
            int64_t lastWriteTime = 0;
        };

        WaitChange(int changeDescriptor, int stopDescriptor, FilesUpdatedCallback filesUpdated,
                   FileChangedCallback fileChanged) noexcept;
        // Closes both descriptors: the object lives as long as the thread that uses them.
        ~WaitChange();
        WaitChange(const WaitChange&) = delete;
        WaitChange& operator=(const WaitChange&) = delete;

        // Waits for a change or the stop request; each change runs one pass. Ends on the stop
        // request or when waiting fails.
        void Run();
        // One pass over the list.
        void CheckChanges();
        // Lists the file with its current time; a path already listed keeps its entry.
        // File-system errors pass to the caller.
        void AddWatch(const std::filesystem::path& path, const std::u16string& name);
        void RemoveWatch(const std::filesystem::path& path);
        // Wakes the thread for good.
        void Stop() noexcept;

        // The entry of the path, for inspection; false when it is not listed.
        bool GetEntry(const std::filesystem::path& path, WatchEntry& entry) const;

    private:
        mutable std::recursive_mutex lock_;
        std::map<std::filesystem::path, WatchEntry> watchList_;
        int changeDescriptor_;
        int stopDescriptor_;
        FilesUpdatedCallback filesUpdated_;
        FileChangedCallback fileChanged_;
    };

    // Watches the folder (not its sub-folders) and starts the thread. Throws std::runtime_error
    // "Create directory change notification failed" or "Create event failed".
    FileChangeNotifier(const std::filesystem::path& folder, FilesUpdatedCallback filesUpdated,
                       FileChangedCallback fileChanged);
    // Stops the thread and waits for it.
    ~FileChangeNotifier();
    FileChangeNotifier(const FileChangeNotifier&) = delete;
    FileChangeNotifier& operator=(const FileChangeNotifier&) = delete;

    void AddWatch(const std::filesystem::path& path, const std::u16string& name);
    void RemoveWatch(const std::filesystem::path& path);
    const std::shared_ptr<WaitChange>& GetWaitChange() const noexcept { return waitChange_; }

    // The last-write time as the watcher compares it: whole seconds since 1970. Throws
    // std::filesystem::filesystem_error.
    static int64_t LastWriteSeconds(const std::filesystem::path& path);

private:
    std::shared_ptr<WaitChange> waitChange_;
    std::thread thread_;
};

}  // namespace Core
