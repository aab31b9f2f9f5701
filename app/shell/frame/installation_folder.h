#pragma once

#include <filesystem>

// The suite's installation folder as the user's settings keep it: the default value of
// "Software\Vorla PDF\Settings", where the file managers' entries and the previewer look for
// the main program. The setup program writes it for the user who installs; a user who never
// ran it gets it from the main program's first start.
namespace InstallationFolder {

// The stored folder's main program, "<folder>/vorla-pdf".
std::filesystem::path MainProgram(const std::filesystem::path& folder);

// Stores `programFolder` when no folder is stored or the stored one holds no main program; a
// working installation elsewhere is kept. True when the value was written.
bool Record(const std::filesystem::path& programFolder);

}  // namespace InstallationFolder
