// The file managers' "Convert to PDF" entries call this program with the selection:
//
//   vorla-shellverbs FILE...          Convert to PDF: the main program opens the first file
//   vorla-shellverbs --mail FILE...   Convert to PDF and Email
//   vorla-shellverbs --query FILE...  whether the two items are offered for the selection
//                                     (prints "true" or "false" for the managers that read it)
//
// Exit codes: 0 done (or offered), 1 failed, 2 not for this selection.

#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "integrations/file_manager/shell_verbs/pdf_shell_verbs.h"

namespace {

int ExitCode(PDFShellVerbs::HResult result) {
    if (result == PDFShellVerbs::kOk)
        return 0;
    return result == PDFShellVerbs::kInvalidArg ? 2 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool mail = false;
    bool query = false;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--mail") == 0)
            mail = true;
        else if (std::strcmp(argv[first], "--query") == 0)
            query = true;
        else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        } else
            break;
    }
    std::vector<std::filesystem::path> files(argv + first, argv + argc);
    PDFShellVerbs verbs;
    const PDFShellVerbs::HResult offered = verbs.Initialize(&files);
    if (query) {
        std::cout << (offered == PDFShellVerbs::kOk ? "true" : "false") << std::endl;
        return ExitCode(offered);
    }
    if (offered != PDFShellVerbs::kOk)
        return ExitCode(offered);
    std::vector<PDFShellVerbs::MenuEntry> menu;
    uint32_t used = 0;
    verbs.QueryContextMenu(menu, 0, 0, 0, 0, used);
    const PDFShellVerbs::HResult done = verbs.InvokeCommand(mail ? 2 : 1);
    if (done != PDFShellVerbs::kOk && !verbs.Failure().empty())
        std::cerr << "vorla-shellverbs: " << verbs.Failure() << std::endl;
    return ExitCode(done);
}
