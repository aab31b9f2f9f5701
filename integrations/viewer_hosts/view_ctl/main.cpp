// vorla-viewctl [--parent XID] URL: shows the PDF document at the address (http, https, file) in
// an XEmbed plug, through the main program's view.

#include <cstdio>
#include <string>
#include <vector>

#include "integrations/viewer_hosts/plug_window/plug_window.h"
#include "integrations/viewer_hosts/view_ctl/pdf_reader.h"
#include "platform/utf8/utf8.h"

int main(int argc, char** argv) {
    // argv[0] is skipped, so the parser sees only what follows the program's name.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    PlugWindow::Arguments parsed;
    std::string error;
    if (!PlugWindow::ParseArguments(arguments, parsed, error)) {
        std::fprintf(stderr, "vorla-viewctl: %s\nusage: vorla-viewctl [--parent XID] URL\n",
                     error.c_str());
        // Wrong usage ends with 2, a missing display or document with 1.
        return 2;
    }
    if (!PlugWindow::InitToolkit(argc, argv)) {
        std::fprintf(stderr, "vorla-viewctl: no X display\n");
        return 1;
    }
    // Declared before the plug, whose callbacks hold it by reference, so that it is destroyed
    // after the plug.
    PDFReader reader;
    // Loading comes before the plug is made: an address without a PDF document ends the program
    // with no window shown.
    if (reader.Load(Platform::Utf8::Decode(parsed.subject)) != PDFReader::kOk) {
        std::fprintf(stderr, "vorla-viewctl: no PDF document at %s\n", parsed.subject.c_str());
        return 1;
    }
    PlugWindow plug(
        parsed.parent,
        [&reader](uint32_t window, int32_t, int32_t, int32_t width, int32_t height) {
            reader.OnSize(window, width, height);
        },
        [&reader] { reader.OnDestroy(); });
    plug.Run();
    return 0;
}
