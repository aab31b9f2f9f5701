#pragma once

#include <memory>
#include <string>
#include <string_view>

// Named manual-reset events shared between the user's processes: a state file per name in the
// runtime folder's "events" folder (0600, the user's own), watched with inotify. Every holder
// keeps the file open under a shared lock; the last holder to close removes it, and a file that
// no process holds (its holders died) counts as absent.
namespace Platform {

class NamedEventFile {
public:
    // Creates the event or opens the existing one; null when the name is not usable or the
    // file cannot be made or opened (another user's, for instance).
    static std::unique_ptr<NamedEventFile> Open(std::u16string_view name);
    // Whether a live event of that name exists; creates nothing.
    static bool Exists(std::u16string_view name);
    // The file name of a name: characters other than letters, digits and "._-{}" as %XX of
    // their UTF-8 bytes. Empty when it would be too long for a file name.
    static std::string FileName(std::u16string_view name);

    ~NamedEventFile();
    NamedEventFile(const NamedEventFile&) = delete;
    NamedEventFile& operator=(const NamedEventFile&) = delete;

    bool Set();
    bool Reset();
    bool IsSet() const;
    // Readable whenever the state file changed since the last Drain.
    int WatchDescriptor() const noexcept { return watch_; }
    void Drain() const;

private:
    NamedEventFile(int file, int watch, std::string path)
        : file_(file), watch_(watch), path_(std::move(path)) {}

    int file_;
    int watch_;
    std::string path_;
};

}  // namespace Platform
