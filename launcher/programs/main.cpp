#include <wx/app.h>

#include <cstdio>
#include <filesystem>

#include "launcher/app/application.h"
#include "launcher/icons/edition_icon.h"
#include "platform/display_windows/display_check.h"

// One launcher per edition: VORLA_EDITION_FILE names the program file it starts, EditionIcon is
// the icon built into it. The exit code is 0 once the edition has started, 1 otherwise.
int main(int argc, char** argv) {
    // Its message box needs a display, as the toolkit does before anything else.
    if (!Platform::DisplayReachable()) {
        std::fprintf(stderr, "%s: needs a display to show its window on: %s\n",
                     std::filesystem::path(argc > 0 ? argv[0] : "launcher").filename().c_str(),
                     Platform::NoDisplayReason().c_str());
        return 1;
    }
    // The edition gets the arguments as they came, before the toolkit reads any of them.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool started = false;
    // The toolkit owns its application object and deletes it when wxEntry ends.
    wxApp::SetInstance(
        new Application(u"" VORLA_EDITION_FILE, std::move(arguments), EditionIcon(), &started));
    wxEntry(argc, argv);
    return started ? 0 : 1;
}
