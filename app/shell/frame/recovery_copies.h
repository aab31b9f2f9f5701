#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// Where the documents that were modified when the session ended are kept: the folder
// "Recovery" beside the program's logs, one PDF per document named by its title and the time.
namespace RecoveryCopies {

std::filesystem::path Folder();

// "TITLE YYYY-MM-DD HH-MM-SS.pdf" in local time; a title's "/" and control characters become
// "_", an empty title is "Untitled", a title that ends in ".pdf" does not get it twice, and a long
// title is cut to 200 bytes.
std::string FileName(const std::u16string& title, std::time_t when);

// The file name in the folder, with " (2)", " (3)" … before ".pdf" while the name is taken.
std::filesystem::path NewPath(const std::filesystem::path& folder, const std::u16string& title,
                              std::time_t when);

}  // namespace RecoveryCopies
