#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The folders the suite asks the shell for, found the XDG way. Each answers an empty path when
// the system cannot name the folder; none of them creates anything.
namespace Platform {

// $HOME, or the home folder of the user's account when HOME is unset or empty.
std::filesystem::path HomeFolder();

// The per-user application data folder: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path DataHomeFolder();

// The system data folders, most important first: the absolute entries of $XDG_DATA_DIRS, else
// /usr/local/share and /usr/share.
std::vector<std::filesystem::path> DataFolders();

// The per-user settings folder: $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path ConfigHomeFolder();

// The system settings folders, most important first: the absolute entries of
// $XDG_CONFIG_DIRS, else /etc/xdg.
std::vector<std::filesystem::path> ConfigFolders();

// The per-user cache folder: $XDG_CACHE_HOME, else ~/.cache.
std::filesystem::path CacheHomeFolder();

// The user's documents folder: XDG_DOCUMENTS_DIR of "user-dirs.dirs" in the settings folder,
// else ~/Documents.
std::filesystem::path DocumentsFolder();

// The program's private runtime folder, made on first use (0700): "vorla-pdf" in
// $XDG_RUNTIME_DIR, else "vorla-pdf-<uid>" in the temporary folder ($TMPDIR, else /tmp). Empty
// when it cannot be made, or when what is there is not a folder of the user's own that only
// the user may enter (a folder another user made to catch the program's files is refused).
std::filesystem::path RuntimeFolder();
// A folder of it, made (0700) when `create` says so; empty as above.
std::filesystem::path RuntimeSubfolder(const std::string& name, bool create);

// The full path of the running program file (/proc/self/exe resolved).
std::filesystem::path ProgramFile();

}  // namespace Platform
