#include "services/engine_server/server/tray_icon.h"

#include <fcntl.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>
#include <map>
#include <vector>

#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"
#include "services/engine_server/server/tray_icon_image.h"

namespace {

constexpr char kNotificationsService[] = "org.freedesktop.Notifications";
constexpr char kNotificationsObject[] = "/org/freedesktop/Notifications";

// The icon as a file the notification server can read: the server takes icons by path.
std::string WriteIconFile(std::span<const uint8_t> png) {
    const std::filesystem::path folder = Platform::RuntimeFolder();
    if (folder.empty())
        return {};
    const std::filesystem::path file = folder / "printforge-201.png";
    const std::filesystem::path partial =
        folder / ("printforge-201.png." + std::to_string(::getpid()));
    const int out =
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return {};
    const bool written = ::write(out, png.data(), png.size()) == static_cast<ssize_t>(png.size());
    ::close(out);
    if (!written || ::rename(partial.c_str(), file.c_str()) != 0) {
        ::unlink(partial.c_str());
        return {};
    }
    return file.string();
}

}  // namespace

TrayIcon::TrayIcon() : TrayIcon(&TrayIconImage::Find) {}

TrayIcon::TrayIcon(IconLookup lookup) : lookup_(std::move(lookup)) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Create() {
    const std::span<const uint8_t> icon = lookup_ ? lookup_(kIconId) : std::span<const uint8_t>();
    if (icon.empty())
        return false;
    std::lock_guard<std::mutex> lock(block_);
    iconFile_ = WriteIconFile(icon);
    created_ = true;
    return true;
}

void TrayIcon::AddIcon() {
    std::lock_guard<std::mutex> lock(block_);
    if (created_)
        shown_ = true;
}

bool TrayIcon::ShowBalloon(const std::u16string& text) {
    std::string body;
    Platform::Utf8::Encode(std::u16string_view(text).substr(0, kMaxText), body);
    std::lock_guard<std::mutex> lock(block_);
    if (!shown_)
        return false;
    return Notify(body);
}

bool TrayIcon::Notify(const std::string& body) {
    try {
        if (!connection_) {
            connection_ = sdbus::createSessionBusConnection();
            notifications_ =
                sdbus::createProxy(*connection_, kNotificationsService, kNotificationsObject);
        }
        std::string title;
        Platform::Utf8::Encode(Title(), title);
        const std::vector<std::string> actions;
        const std::map<std::string, sdbus::Variant> hints;
        uint32_t id = 0;
        notifications_->callMethod("Notify")
            .onInterface(kNotificationsService)
            .withArguments(std::string("Vorla PDF"), lastNotification_, iconFile_, title, body,
                           actions, hints, int32_t{-1})
            .storeResultsTo(id);
        lastNotification_ = id;
        return true;
    } catch (const sdbus::Error&) {
        // No notification server: the balloon is not seen, as with no notification area.
        notifications_.reset();
        connection_.reset();
        return false;
    }
}
