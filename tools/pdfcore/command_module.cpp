#include "tools/pdfcore/command_module.h"

#include <exception>
#include <ostream>

#include "common/localization/localization.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/engine_module.h"
#include "engine/base/runtime/ui_texts.h"
#include "tools/pdfcore/tool_support.h"
#include "vorla_version.h"

namespace PdfcoreTool {

void PrepareEngine() {
    // The project's version, set once in CMake, is what the engine's error reports show; the
    // commands that start the whole engine hand it on again.
    Core::SetProductVersion(VORLA_VERSION_STRING);
    // The engine's own UI texts (annotation type names) in the stored UI language.
    Localization::ReadLanguage();
    Core::SetUITextLookup([](uint32_t id) { return Localization::LoadText(id); });
}

int RunModuleCommand(const char* module, const char* name,
                     const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    const auto entry =
        reinterpret_cast<ModuleEntry>(Core::FindModuleSymbol(module, kCommandSymbol));
    if (entry == nullptr) {
        err << "pdfcore " << name << ": the module " << module << " cannot be opened\n";
        return 1;
    }
    return entry(name, arguments, out, err, ToolPassword());
}

int RunInModule(std::span<const ModuleCommand> commands, const char* name,
                const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                const std::u16string& password) {
    PrepareEngine();
    SetToolPassword(password);
    for (const ModuleCommand& command : commands) {
        if (command.name == name) {
            // Failures are reported here: the module's own exception types mean nothing to
            // the program.
            try {
                return command.run(arguments, out, err);
            } catch (const std::exception& e) {
                err << "pdfcore " << name << ": " << FailureText(e) << "\n";
                return 1;
            }
        }
    }
    err << "pdfcore: the module has no command '" << name << "'\n";
    return 2;
}

}  // namespace PdfcoreTool
