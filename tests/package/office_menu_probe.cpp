// package_office_probe PROFILE: starts the installed office headless on a new profile and asks
// whether a new text document's and a new spreadsheet's windows offer the suite's Convert
// command (its menu entry's and toolbar button's) and show the "Vorla PDF" toolbar, as they do
// once the office has taken up the package's bundled extension. Exit 0 when both do, 1 with what
// is missing, 2 when the office does not start.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/office_addin/office_session.h"

namespace {

constexpr char kConvert[] = "vnd.vorla.pdf:PDFBUTTON_DOC2PDF";
constexpr char kToolbar[] = "Vorla PDF";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: package_office_probe PROFILE\n");
        return 2;
    }
    int result = 0;
    try {
        OfficeTesting::OfficeSession office(argv[1]);
        if (!office.Connected()) {
            std::fprintf(stderr, "package_office_probe: the office does not start\n");
            return 2;
        }
        for (const char* kind : {"swriter", "scalc"}) {
            const auto frame = office.Load(std::string("private:factory/") + kind);
            if (!office.State(frame, kConvert)) {
                std::fprintf(stderr, "package_office_probe: %s offers no %s\n", kind, kConvert);
                result = 1;
            }
            const std::vector<std::string> bars = office.Toolbars(frame);
            if (std::find(bars.begin(), bars.end(), kToolbar) == bars.end()) {
                std::fprintf(stderr, "package_office_probe: %s shows no \"%s\" toolbar\n", kind,
                             kToolbar);
                result = 1;
            }
            office.Close(frame);
        }
        office.Terminate();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "package_office_probe: %s\n", error.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "package_office_probe: the office failed a call\n");
        return 1;
    }
    return result;
}
