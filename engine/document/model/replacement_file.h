#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>

#include "engine/document/model/save_result.h"

namespace Core {

class File;

// A new file that takes the place of a target only once it is complete: it is written beside
// the target, in the same folder, flushed to the disk and then renamed over the target, so that
// the target holds either its old bytes or all the new ones, whatever happens during the save.
// A replacement that is not committed deletes its file.
//
// A target that is a symbolic link is resolved, so that the file it names is replaced and the
// link stays. A replaced file keeps its permission bits and, where the system allows, its owner
// and group.
class ReplacementFile {
public:
    ReplacementFile();
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Checks that the target can be replaced and creates the new file beside it. A target that
    // is a folder, a read-only file (unless `makeWritable`, which gives the new file the owner's
    // write permission) or one in a read-only or missing folder answers kTargetNotWritable;
    // another failure to create the file answers kTemporaryFileFailed.
    SaveResult Begin(const std::filesystem::path& target, bool makeWritable = false);

    // The new file, open for reading and writing; valid after a successful Begin.
    File& GetFile() { return *file_; }
    // The file that is replaced: the target with its links resolved.
    const std::filesystem::path& GetTarget() const { return target_; }
    // Whether the target existed and is the same file on disk as `path`.
    bool ReplacesFile(const std::filesystem::path& path) const;

    // Makes the new file a byte copy of `source`; false when a read or write fails.
    bool CopyFrom(File& source);
    // Writes the new file through to the disk; false when the system reports a failure.
    bool Flush();
    // Puts the new file in the target's place. False when it cannot be renamed: the new file is
    // then deleted and the target untouched.
    bool Commit();

    // Whether two paths name the same file on disk: the same device and inode.
    static bool IsSameFile(const std::filesystem::path& first, const std::filesystem::path& second);

private:
    void Discard();

    std::unique_ptr<File> file_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool targetExists_ = false;
    dev_t targetDevice_ = 0;
    ino_t targetInode_ = 0;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    bool committed_ = false;
};

}  // namespace Core
