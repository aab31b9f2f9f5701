#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/window.h>

#include "app/ribbon/bar/ribbon_controls.h"

class CommandImages;

// The row of the application button and the quick access commands in the ribbon's tab row (or,
// moved below the ribbon, the commands alone): small images, each bound to its command.
class QuickAccessBar : public wxWindow {
public:
    static constexpr int kImageSize = 16;
    static constexpr int kNone = -2;
    static constexpr int kAppButton = -1;

    QuickAccessBar(wxWindow* parent, bool withAppButton, const CommandImages& images);
    ~QuickAccessBar() override;

    // The commands, in order; they replace those before.
    void SetCommands(const std::vector<uint32_t>& commands);
    const std::vector<std::unique_ptr<OwnerDrawnControl>>& Controls() const noexcept {
        return controls_;
    }
    std::vector<uint32_t> Commands() const;
    void SetAppCaption(const wxString& caption);
    const wxString& GetAppCaption() const noexcept { return appCaption_; }
    bool HasAppButton() const noexcept { return withAppButton_; }
    // Runs when the application button is clicked.
    void OnAppButton(std::function<void()> handler) { onAppButton_ = std::move(handler); }

    // kAppButton, the index of a command, or kNone.
    int HitTest(const wxPoint& point) const;
    // A click on what lies at the point.
    void ClickAt(const wxPoint& point);
    wxRect ItemRect(int item) const;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    int AppButtonWidth() const;
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

    bool withAppButton_;
    const CommandImages& images_;
    wxString appCaption_;
    std::vector<std::unique_ptr<OwnerDrawnControl>> controls_;
    std::function<void()> onAppButton_;
    int hot_ = kNone;
};
