#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One host's viewer switch.
class IPreviewerSwitch {
public:
    virtual ~IPreviewerSwitch() = default;
    // True when the host's registration was changed.
    virtual bool SwitchOn() = 0;
    virtual bool SwitchOff() = 0;
    virtual bool IsComponentInstalled() = 0;
};

// A switch acts only while the host's component of the suite is installed and the user's state
// value for the host says that it is due: 0 (or none yet) switches on, anything else off. The
// state lives in the console user's settings store, "Software\Vorla PDF\Settings\Previewers
// Settings", one value per host name; a missing one is made 0, an existing one never changed.
class PreviewerSwitch : public IPreviewerSwitch {
public:
    static constexpr char16_t kStateKey[] = u"Software\\Vorla PDF\\Settings\\Previewers Settings";
    // The value beside a switched registration that holds the one it replaced.
    static constexpr char16_t kKeptValue[] = u"Vorla PDF";

    PreviewerSwitch(std::u16string componentCode, std::u16string hostName);

    bool SwitchOn() override;
    bool SwitchOff() override;
    bool IsComponentInstalled() override;

    virtual bool Apply() = 0;
    virtual bool Restore() = 0;
    // True when the state is non-zero; a state that cannot be read counts as 1.
    virtual bool ReadState();

    const std::u16string& ComponentCode() const noexcept { return componentCode_; }
    const std::u16string& HostName() const noexcept { return hostName_; }

    // Whether the installer lists the component (exactly, letter case included).
    static bool FindInstalledComponent(const std::u16string& componentCode);
    // The installed path of a component of the product named `productName`; empty when none.
    static std::u16string GetProductComponentPath(const std::u16string& productName,
                                                  const std::u16string& componentCode);
    static std::u16string GetInstalledProductName(const std::u16string& productCode);

    // For tests: the console's session in place of the login manager's (nothing puts it back).
    static void SetConsoleSessionForTesting(std::optional<uint32_t> session);

private:
    std::u16string componentCode_;
    std::u16string hostName_;
};
