#pragma once

#include <filesystem>

namespace TillCalc {

// The folder whose "initialSetting.dat" the register reads and writes: the folder it was started
// in (the launcher starts it in the program's own folder) when it may write there. An installed
// program's folder belongs to the system, and a user who may not write there would lose every
// setting and total at close: such a user keeps the file in "TillCalc" under `dataHome`, which
// takes a copy of the started folder's file the first time, so that settings preset beside the
// program still apply. The started folder again when that folder cannot be made.
std::filesystem::path SettingsFolder(const std::filesystem::path& started,
                                     const std::filesystem::path& dataHome);

}  // namespace TillCalc
