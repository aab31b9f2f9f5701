#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "integrations/mail/outlook/addin/mail_application.h"
#include "integrations/office/common/command_bars.h"

namespace OutlookAddIn {

// One bar on a message display as the host keeps it: its entries in order and the states of
// its option entries. The extension shows the bar as the display's "Vorla PDF" button.
struct DisplayBar {
    struct Entry {
        std::u16string command;  // empty for the options popup
        std::u16string caption;
        int state = OfficeCommon::kButtonUp;
        bool option = false;
    };
    std::u16string name;
    std::vector<Entry> entries;
    bool shown = false;

    Entry* Find(const std::u16string& command);
};

// The bars of every display, and what the extension is told of them.
class DisplayBarSet {
public:
    // Tells the extension of a shown bar (its option states) and of a bar gone.
    using Tell = std::function<void(Inspector, const DisplayBar* shown)>;

    explicit DisplayBarSet(Tell tell) : tell_(std::move(tell)) {}

    std::vector<std::shared_ptr<DisplayBar>>& Of(Inspector inspector) { return bars_[inspector]; }
    // The shown bar of the name on the display; null when there is none.
    const DisplayBar* Shown(Inspector inspector, const std::u16string& name) const;
    void Changed(Inspector inspector, const DisplayBar& bar) { tell_(inspector, &bar); }
    void Removed(Inspector inspector) { tell_(inspector, nullptr); }

private:
    std::map<Inspector, std::vector<std::shared_ptr<DisplayBar>>> bars_;
    Tell tell_;
};

// The command bars of one display, over the set.
class DisplayBars : public OfficeCommon::CommandBars {
public:
    DisplayBars(DisplayBarSet& set, Inspector inspector) : set_(set), inspector_(inspector) {}

    int Count() override;
    std::u16string Name(int index) override;
    void Delete(int index) override;
    void AddBar(const std::u16string& name) override;
    void AddButton(const std::u16string& command, const std::u16string& tooltip,
                   bool beginGroup) override;
    bool SetPicture(const std::u16string& command, const std::filesystem::path& picture,
                    const std::filesystem::path& mask) override;
    void AddPopup(const std::u16string& caption, const std::u16string& tooltip,
                  bool beginGroup) override;
    void AddPopupButton(const std::u16string& command, const std::u16string& caption) override;
    void SetState(const std::u16string& command, int state) override;
    int State(const std::u16string& command) override;
    void Show() override;
    void DeleteBar() override;

private:
    DisplayBar& Own();
    DisplayBar::Entry& Entry(const std::u16string& command);

    DisplayBarSet& set_;
    Inspector inspector_;
    std::shared_ptr<DisplayBar> own_;
};

}  // namespace OutlookAddIn
