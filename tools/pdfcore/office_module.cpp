// The module libvorla_pdfcore_office.so: "pdfcore office" and "pdfcore convert" with the
// session bus client the conversion service is reached through.
#include "tools/pdfcore/command_module.h"

namespace {

constexpr PdfcoreTool::ModuleCommand kCommands[] = {{"office", PdfcoreTool::RunOffice},
                                                    {"convert", PdfcoreTool::RunConvert}};

}  // namespace

extern "C" __attribute__((visibility("default"))) int VorlaPdfcoreCommand(
    const char* name, const std::vector<std::string>& arguments, std::ostream& out,
    std::ostream& err, const std::u16string& password) {
    return PdfcoreTool::RunInModule(kCommands, name, arguments, out, err, password);
}
