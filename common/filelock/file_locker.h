#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace Common {

// Keeps files open while the program works with them, keyed by the path text (two spellings of
// one file are two keys). Others may still read and write them. What the locker cannot do here:
// keep them from being deleted or renamed, which any writer of the folder may do; an open file
// that was deleted stays readable through the locker's stream.
class FileLocker {
public:
    FileLocker() = default;
    FileLocker(const FileLocker&) = delete;
    FileLocker& operator=(const FileLocker&) = delete;
    virtual ~FileLocker();

    // Opens the file for reading and keeps it; true also when the existing file is already
    // held. False, keeping nothing, when it cannot be opened.
    bool Lock(const std::u16string& path);
    // Creates the file or empties it, then locks it.
    bool CreateAndLock(const std::u16string& path);
    // Closes the file; false when the path is not held.
    bool Unlock(const std::u16string& path);
    void UnlockAll();

    bool IsLocked(const std::u16string& path) const { return files_.count(path) != 0; }
    // The held stream of a path; null when it is not held.
    std::shared_ptr<std::ifstream> GetStream(const std::u16string& path) const;

private:
    std::map<std::u16string, std::shared_ptr<std::ifstream>> files_;
};

}  // namespace Common
