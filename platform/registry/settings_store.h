#pragma once

#include <filesystem>
#include <functional>

#include "platform/registry/registry_tree.h"

// The files that hold the settings roots: one text file per root in the user's settings folder
// ($XDG_CONFIG_HOME/Vorla, 0700; files 0600). A read takes a shared lock, a change an exclusive
// one and replaces the file whole (temporary file, fsync, rename), so that a reader or a killed
// writer only ever sees the old or the new file. A file that does not parse reads as empty; a
// read never touches it, and the first change keeps it as "<name>.bad" beside the new one.
namespace Platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

class SettingsStore {
public:
    // The store of a root, in the settings folder of the moment.
    explicit SettingsStore(RegistryRoot root);
    // A store in a given file (its lock and temporary files beside it).
    explicit SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

    // $XDG_CONFIG_HOME/Vorla; empty when the system names no settings folder.
    static std::filesystem::path Folder();
    // "classes.reg", "user.reg", "machine.reg" or "users.reg".
    static const char* FileName(RegistryRoot root);

    const std::filesystem::path& File() const noexcept { return file_; }

    // The stored tree. False only when an existing file cannot be read; a missing or damaged
    // file gives an empty tree.
    bool Read(RegistryTree& tree) const;

    // Reads the tree and lets `change` edit it; when `change` returns true the tree is written
    // back. True when it was written.
    bool Modify(const std::function<bool(RegistryTree&)>& change);

private:
    std::filesystem::path file_;
};

}  // namespace Platform
