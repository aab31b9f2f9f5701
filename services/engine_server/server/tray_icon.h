#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace sdbus {
class IConnection;
class IProxy;
}  // namespace sdbus

// The engine server's one icon and its balloon, as desktop notifications on the session bus:
// application "Vorla PDF", the balloon title as summary, the text as body, the server's own
// time-out. Each balloon replaces the one before, as on the one icon. Until the icon has been
// added, a balloon that only modifies it is not seen.
class TrayIcon {
public:
    static constexpr uint32_t kIconId = 201;
    // The longest balloon text, in UTF-16 units.
    static constexpr std::size_t kMaxText = 255;

    using IconLookup = std::function<std::span<const uint8_t>(uint32_t)>;

    TrayIcon();
    // With another source of icons, for tests.
    explicit TrayIcon(IconLookup lookup);
    virtual ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Loads icon 201 and prepares the notification block; false without the icon.
    bool Create();
    // Shows the icon; showing it again changes nothing.
    void AddIcon();
    // The text cut to 255 units under the title "Vorla PDF Printer". Answers whether the
    // notification server took it; no caller needs to know.
    bool ShowBalloon(const std::u16string& text);

    static const char16_t* Title() noexcept { return u"Vorla PDF Printer"; }

private:
    bool Notify(const std::string& body);

    IconLookup lookup_;
    // The one notification block and the bus behind it, written by every balloon.
    std::mutex block_;
    bool created_ = false;
    bool shown_ = false;
    uint32_t lastNotification_ = 0;
    std::string iconFile_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IProxy> notifications_;
};
