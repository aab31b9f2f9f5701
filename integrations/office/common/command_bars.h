#pragma once

#include <filesystem>
#include <string>

namespace OfficeCommon {

// The host's toolbars as the add-in's own toolbar uses them. Bars are counted from 1; a failing
// host call throws. Buttons and option entries are named by their command.
class CommandBars {
public:
    virtual ~CommandBars() = default;

    virtual int Count() = 0;
    virtual std::u16string Name(int index) = 0;
    virtual void Delete(int index) = 0;
    // A new bar docked at the top; the calls below fill and show it.
    virtual void AddBar(const std::u16string& name) = 0;
    virtual void AddButton(const std::u16string& command, const std::u16string& tooltip,
                           bool beginGroup) = 0;
    // False when the picture does not load (the button then stays without one).
    virtual bool SetPicture(const std::u16string& command, const std::filesystem::path& picture,
                            const std::filesystem::path& mask) = 0;
    virtual void AddPopup(const std::u16string& caption, const std::u16string& tooltip,
                          bool beginGroup) = 0;
    virtual void AddPopupButton(const std::u16string& command, const std::u16string& caption) = 0;
    // Down (-1) or up (0).
    virtual void SetState(const std::u16string& command, int state) = 0;
    virtual int State(const std::u16string& command) = 0;
    virtual void Show() = 0;
    // Deletes the bar that AddBar made.
    virtual void DeleteBar() = 0;
};

// A button of the bar, as its click handler gets it.
class CommandBarButton {
public:
    CommandBarButton(CommandBars& bars, std::u16string command)
        : bars_(bars), command_(std::move(command)) {}
    const std::u16string& Command() const { return command_; }
    void SetState(int state) { bars_.SetState(command_, state); }
    int State() const { return bars_.State(command_); }

private:
    CommandBars& bars_;
    std::u16string command_;
};

inline constexpr int kButtonDown = -1;
inline constexpr int kButtonUp = 0;

}  // namespace OfficeCommon
