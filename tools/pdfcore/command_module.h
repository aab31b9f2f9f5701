#pragma once

// Commands kept out of the program in modules of their own: each module links a large library
// only its commands use (the script engine, the session bus), so that pdfcore starts without
// it and opens the module when one of those commands runs.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pdfcore/commands.h"

namespace PdfcoreTool {

// The module of "script".
inline constexpr const char* kScriptModule = "libvorla_pdfcore_script.so";
// The module of "office" and "convert".
inline constexpr const char* kOfficeModule = "libvorla_pdfcore_office.so";
// What every command module exports.
inline constexpr const char* kCommandSymbol = "VorlaPdfcoreCommand";

// The module's entry: runs the named command with the password the command line gave; 2 when
// the module has no such command.
using ModuleEntry = int (*)(const char* name, const std::vector<std::string>& arguments,
                            std::ostream& out, std::ostream& err, const std::u16string& password);

struct ModuleCommand {
    std::string_view name;
    Command run;
};

// Sets up what every command expects of the engine before it runs: the version its reports
// name and its UI texts in the stored language.
void PrepareEngine();

// Opens the module (once) and runs the named command in it; 1 with a message when the module
// cannot be opened.
int RunModuleCommand(const char* module, const char* name,
                     const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);

// The module's side of the entry: prepares its own copy of the engine, takes the password and
// runs the command from the module's table, reporting an escaping failure as the program does.
int RunInModule(std::span<const ModuleCommand> commands, const char* name,
                const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                const std::u16string& password);

}  // namespace PdfcoreTool
