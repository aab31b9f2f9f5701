#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace Core {

// True for an existing file that can be looked at; a folder is not a file.
bool FileExists(const std::filesystem::path& path);

// Deletes a file; false for folders, missing files and read-only files.
bool DeleteFile(const std::filesystem::path& path);

// The read-only attribute of the engine's files: an existing entry whose owner write bit is clear.
bool IsFileReadOnly(const std::filesystem::path& path);

// Whether a file name (UTF-8) matches a search mask with the wildcard rules of folder searches,
// ignoring case:
//  - '*' matches any run of characters; a '*' followed by '.' only runs up to the name's last
//    dot, so "*.pdf" matches "a.b.pdf" but not "a.pdf.bak";
//  - '?' matches one character, or nothing where the name has a '.' or ends ("a??.txt" matches
//    "a.txt");
//  - a '.' followed by a wildcard or ending the mask also matches the end of a name, so "*.*"
//    matches every name and "*." the names without a dot.
bool MatchFileMask(std::string_view name, std::string_view mask);

// Appends to `results` the path of every entry of `folder` that matches `mask` (an empty mask
// matches every name); a matching sub-folder is searched in turn with the same mask instead of
// being listed, a non-matching one is not searched. Links to folders are not followed. False
// when the folder path is empty, cannot be searched or has no matching entry.
bool FindFiles(std::vector<std::filesystem::path>& results, const std::filesystem::path& folder,
               std::string_view mask = {});

}  // namespace Core
