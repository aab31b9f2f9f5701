/*
 * Edits the bars that a bar set keeps for one inspector. AddBar creates the add-in's own bar and
 * puts it into the set; buttons, states and Show then work on that bar and throw a ComError while
 * there is none. Name and Delete reach any bar of the inspector by index. The set is told of a
 * state change or a removal only when the bar is shown, so a bar can be filled first and announced
 * by Show.
 */
#include "integrations/mail/outlook/addin/display_bars.h"

#include <algorithm>

#include "integrations/mail/outlook/addin/com_error.h"

namespace OutlookAddIn {

DisplayBar::Entry* DisplayBar::Find(const std::u16string& command) {
    for (Entry& entry : entries) {
        // Popups are stored with an empty command, so an empty one must match nothing.
        if (!command.empty() && entry.command == command)
            return &entry;
    }
    return nullptr;
}

const DisplayBar* DisplayBarSet::Shown(Inspector inspector, const std::u16string& name) const {
    const auto found = bars_.find(inspector);
    if (found == bars_.end())
        return nullptr;
    for (const auto& bar : found->second) {
        if (bar->shown && bar->name == name)
            return bar.get();
    }
    return nullptr;
}

int DisplayBars::Count() {
    return static_cast<int>(set_.Of(inspector_).size());
}

std::u16string DisplayBars::Name(int index) {
    auto& bars = set_.Of(inspector_);
    // Indexes count from 1: with two bars, 1 and 2 are valid, while 0 and 3 throw.
    if (index < 1 || index > static_cast<int>(bars.size()))
        throw ComError(ComError::kFail, "There is no bar " + std::to_string(index) + ".");
    return bars[index - 1]->name;
}

void DisplayBars::Delete(int index) {
    auto& bars = set_.Of(inspector_);
    if (index < 1 || index > static_cast<int>(bars.size()))
        throw ComError(ComError::kFail, "There is no bar " + std::to_string(index) + ".");
    // Read first, since the erase may destroy the bar.
    const bool shown = bars[index - 1]->shown;
    bars.erase(bars.begin() + (index - 1));
    if (shown)
        set_.Removed(inspector_);
}

void DisplayBars::AddBar(const std::u16string& name) {
    // Held by the set and by own_ together, so own_ stays valid after Delete has taken the bar out
    // of the set.
    own_ = std::make_shared<DisplayBar>();
    own_->name = name;
    set_.Of(inspector_).push_back(own_);
}

void DisplayBars::AddButton(const std::u16string& command, const std::u16string& tooltip, bool) {
    Own().entries.push_back({command, tooltip});
}

bool DisplayBars::SetPicture(const std::u16string& command, const std::filesystem::path&,
                             const std::filesystem::path&) {
    // The extension draws the button's own picture; the host only checks the entry exists.
    Entry(command);
    return true;
}

void DisplayBars::AddPopup(const std::u16string& caption, const std::u16string&, bool) {
    Own().entries.push_back({u"", caption});
}

void DisplayBars::AddPopupButton(const std::u16string& command, const std::u16string& caption) {
    Own().entries.push_back({command, caption, OfficeCommon::kButtonUp, true});
}

void DisplayBars::SetState(const std::u16string& command, int state) {
    Entry(command).state = state;
    // own_ cannot be null here: Entry would have thrown.
    if (own_->shown)
        set_.Changed(inspector_, *own_);
}

int DisplayBars::State(const std::u16string& command) {
    return Entry(command).state;
}

void DisplayBars::Show() {
    Own().shown = true;
    set_.Changed(inspector_, *own_);
}

void DisplayBars::DeleteBar() {
    if (!own_)
        return;
    auto& bars = set_.Of(inspector_);
    // Delete may have removed the bar already; then own_ is only released and no second removal is
    // reported.
    const auto found = std::find(bars.begin(), bars.end(), own_);
    const bool shown = own_->shown;
    own_.reset();
    if (found == bars.end())
        return;
    bars.erase(found);
    if (shown)
        set_.Removed(inspector_);
}

DisplayBar& DisplayBars::Own() {
    if (!own_)
        throw ComError(ComError::kPointer, "The display has no bar of the add-in.");
    return *own_;
}

DisplayBar::Entry& DisplayBars::Entry(const std::u16string& command) {
    DisplayBar::Entry* entry = Own().Find(command);
    if (!entry)
        throw ComError(ComError::kFail, "The bar has no such button.");
    return *entry;
}

}  // namespace OutlookAddIn
