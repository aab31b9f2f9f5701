/*
 * Runs the launch as one straight sequence inside OnInit: font aliases and icon, update check with
 * its dialog, then the start of the edition's program. The dialogs are modal, so the program
 * starts only after the user has answered. No outcome of the check keeps it from starting. OnInit
 * returns false in either case, and the result of the start travels through started_ instead.
 */
#include "launcher/app/application.h"

#include <cstdio>
#include <cstring>

#include "app/dialogs/skin_dialog/ui_fonts.h"
#include "common/logger/logger.h"
#include "common/system/path_helpers.h"
#include "launcher/message/message_dialog.h"
#include "launcher/message/smart_bitmap.h"
#include "launcher/start/process_starter.h"
#include "launcher/texts/localization.h"
#include "launcher/update/update_client.h"
#include "platform/process/start_program.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr int32_t kTextNewVersion = 27;
constexpr int32_t kTextConnectionError = 29;
constexpr int32_t kTextNo = 305;
constexpr int32_t kTextCaption = 2363;
// The numbers of the buttons: Show returns the one that was chosen, and only kDownload leads to an
// action.
constexpr int32_t kDownload = 6;
constexpr int32_t kNo = 7;
constexpr int32_t kClose = 8;
constexpr int32_t kProductId = 1;

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// `icon` is a view and `started` a bare pointer: the bytes and the flag must both live until
// OnInit has used them.
Application::Application(std::u16string editionFile, std::vector<std::string> arguments,
                         std::span<const uint8_t> icon, bool* started)
    : editionFile_(std::move(editionFile)),
      arguments_(std::move(arguments)),
      icon_(icon),
      started_(started) {}

bool Application::OnInit() {
    // The dialog's face "Tahoma" is an alias of the UI font file beside the program, as in the
    // main program; fontconfig must know it before the first font is made.
    if (!UiFonts::LoadFontAliases(UiFonts::DefaultAliasFile())) {
        // Not fatal: the launch goes on with whatever font is found.
        Logger::Instance().WriteLine(u"UI font aliases not found beside the launcher");
    }
    // The edition's icon on the launcher's box, where the desktop shows a program's icon.
    Message::Dialog::SetWindowIcon(SmartBitmap(icon_.data(), icon_.size()));
    const bool started = StartEdition();
    if (started_ != nullptr)
        *started_ = started;
    return false;
}

bool Application::StartEdition() {
    OfferUpdate();
    // The path is built from the launcher's own folder, so the launcher can be started from any
    // working folder.
    const std::u16string target = GetTargetPath(PathHelpers::GetModuleDirectory(nullptr));
    ProcessStarter starter(target, arguments_);
    // The launcher ends either way and does not wait; a program that is not there is no
    // launch, and whoever started the launcher hears why.
    if (starter.Start())
        return true;
    std::string path;
    Platform::Utf8::Encode(target, path);
    std::fprintf(stderr, "%s: cannot start %s: %s\n", GetAppName().utf8_str().data(), path.c_str(),
                 std::strerror(starter.Error()));
    return false;
}

void Application::OfferUpdate() {
    std::u16string url;
    const std::u16string caption = Localization::LoadTextAfterFirstLine(kTextCaption);
    switch (CheckForUpdate(url)) {
        case UpdateAvailable: {
            Message::ButtonList buttons{{u"Download", kDownload},
                                        {Localization::LoadText(kTextNo), kNo}};
            // Any other result, such as that of "No", opens nothing.
            if (Message::Dialog::Show(buttons, Localization::LoadText(kTextNewVersion), caption,
                                      Message::IconQuestion, GetTopWindow()) == kDownload) {
                // The result is not needed: a refused address is logged, and the edition starts
                // all the same.
                OpenDownload(url);
            }
            break;
        }
        case ServiceError:
            Message::Dialog::ShowStandard(kClose, caption,
                                          Localization::LoadText(kTextConnectionError),
                                          Message::IconError, GetTopWindow());
            break;
        case NoUpdate:
            break;
    }
}

CheckResult Application::CheckForUpdate(std::u16string& url) {
    // Cleared first, so the early returns below leave no address from an earlier call.
    url.clear();
    const UpdateClient client = UpdateClient::FromSettings();
    // Without a service address there is nobody to ask.
    if (!client.HasServer()) {
        return NoUpdate;
    }
    std::optional<std::u16string> reply = client.GetVersionInfo(kProductId);
    if (!reply) {
        // A service that is set but gives no reply brings up the error box, whereas a missing
        // service address stays silent.
        return ServiceError;
    }
    return VersionRule::Evaluate(*reply, url);
}

std::u16string Application::GetTargetPath(std::u16string_view directory) const {
    // The leading "::" reaches the free function; without it the name would find this member,
    // which takes one argument.
    return ::GetTargetPath(directory, editionFile_);
}

bool Application::OpenDownload(std::u16string_view url) {
    if (!StartsWithNoCase(url, u"http://") && !StartsWithNoCase(url, u"https://")) {
        Logger::Instance().WriteLine(u"Download address not opened: " + std::u16string(url));
        return false;
    }
    std::string address;
    Platform::Utf8::Encode(url, address);
    return Platform::StartProgram({"xdg-open", address});
}
