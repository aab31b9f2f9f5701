#pragma once

#include <filesystem>

// Which office programs are installed: the modules of LibreOffice stand in for the word
// processor, spreadsheet and presentation programs that conversions and imports drive.
namespace OfficeModules {

enum class Module { Writer, Calc, Impress };

// LibreOffice's program folder: where "soffice" on the PATH leads, else the system's usual one.
std::filesystem::path ProgramFolder();

// Whether the installed office suite has the module's feature, as the installed products say.
bool IsInstalled(Module module);
// Whether the module's libraries are in that program folder.
bool IsInstalled(Module module, const std::filesystem::path& programFolder);

}  // namespace OfficeModules
