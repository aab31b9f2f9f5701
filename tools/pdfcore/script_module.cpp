// The module libvorla_pdfcore_script.so: "pdfcore script" with the script engine it links.
#include "tools/pdfcore/command_module.h"

namespace {

constexpr PdfcoreTool::ModuleCommand kCommands[] = {{"script", PdfcoreTool::RunScript}};

}  // namespace

extern "C" __attribute__((visibility("default"))) int VorlaPdfcoreCommand(
    const char* name, const std::vector<std::string>& arguments, std::ostream& out,
    std::ostream& err, const std::u16string& password) {
    return PdfcoreTool::RunInModule(kCommands, name, arguments, out, err, password);
}
