#pragma once

#include <wx/app.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "launcher/update/version_rule.h"

// The launcher: no main window. Its start asks the update service for a newer build, offers it,
// starts the edition's program beside the launcher with the launcher's arguments, and ends.
class Application : public wxApp {
public:
    // `icon`: the edition's icon as PNG bytes, the icon of the launcher's windows; `started`,
    // when given, learns whether the edition's program started.
    Application(std::u16string editionFile, std::vector<std::string> arguments,
                std::span<const uint8_t> icon = {}, bool* started = nullptr);

    // Runs the whole launch and returns false, so that the program ends without an event loop.
    bool OnInit() override;

    // The update offer, then the start of the edition; false, said on the standard error,
    // when the edition's program could not be started.
    bool StartEdition();
    // The check and the dialog it calls for.
    void OfferUpdate();
    // The service call and the version rule; `url` gets the download address of the reply.
    CheckResult CheckForUpdate(std::u16string& url);
    // The edition's program file in the folder.
    std::u16string GetTargetPath(std::u16string_view directory) const;

    // Hands a download address to the desktop's opener, only a web address ("http:" or
    // "https:"): the reply comes from the network and must not name a file or program to run.
    static bool OpenDownload(std::u16string_view url);

private:
    std::u16string editionFile_;
    std::vector<std::string> arguments_;
    std::span<const uint8_t> icon_;
    bool* started_;
};
