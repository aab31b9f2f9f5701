// TillCalc: the cash register on the desktop. The keypad is the program's window; the program
// ends when it closes. `tillcalc --master-code NNNN` sets the installation's master access code
// for the settings and ends.
#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "calculator/keypad/keypad_dialog.h"
#include "calculator/keypad/master_access_code.h"
#include "calculator/keypad/settings_folder.h"
#include "platform/display_windows/display_check.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/wave_sound/wave_sound.h"

namespace {

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

class RegisterApp final : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        std::filesystem::path art = ProgramFolder() / "tillcalc-art";
        TillCalc::KeypadServices services;
        services.folder =
            TillCalc::SettingsFolder(std::filesystem::current_path(), Platform::DataHomeFolder());
        services.artFolder = art;
        services.errorSound = [this, art] {
            if (!sound_.PlaySync(art / "196.wav") && !soundMissingLogged_) {
                soundMissingLogged_ = true;
                std::fprintf(stderr, "tillcalc: the error sound cannot be played here\n");
            }
        };
        services.masterCode = [](int password) {
            return TillCalc::MasterAccessCode::Matches(password);
        };
        auto* keypad = new TillCalc::KeypadDialog(std::move(services));
        SetTopWindow(keypad);
        keypad->Show();
        return true;
    }

private:
    Platform::WaveSound sound_;
    bool soundMissingLogged_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--master-code") {
        if (!TillCalc::MasterAccessCode::Set(argv[2])) {
            std::fprintf(stderr,
                         "tillcalc: the master code must be four digits from 1000 to 9999\n");
            return 2;
        }
        return 0;
    }
    // The toolkit dies at its start without a display to show the keypad on.
    if (!Platform::DisplayReachable()) {
        std::fprintf(stderr, "tillcalc: needs a display to show its window on: %s\n",
                     Platform::NoDisplayReason().c_str());
        return 1;
    }
    wxApp::SetInstance(new RegisterApp);
    return wxEntry(argc, argv);
}
