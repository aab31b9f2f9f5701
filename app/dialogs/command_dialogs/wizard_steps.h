#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// The steps of a wizard in list order: each a group with an id, a caption, enabled and visible
// states; one group may have the keyboard focus. A step is reachable when its group is both
// enabled and visible. Groups live as long as the list and never move.
class WizardSteps {
public:
    class Group {
    public:
        Group(WizardSteps& owner, uint32_t id, std::u16string caption)
            : owner_(owner), id_(id), caption_(std::move(caption)) {}

        uint32_t GetId() const noexcept { return id_; }
        const std::u16string& GetCaption() const noexcept { return caption_; }
        bool IsEnabled() const noexcept { return enabled_; }
        bool IsVisible() const noexcept { return visible_; }
        bool IsReachable() const noexcept { return enabled_ && visible_; }
        void SetEnabled(bool enabled);
        void SetVisible(bool visible);

    private:
        WizardSteps& owner_;
        uint32_t id_;
        std::u16string caption_;
        bool enabled_ = true;
        bool visible_ = true;
    };

    WizardSteps() = default;
    WizardSteps(const WizardSteps&) = delete;
    WizardSteps& operator=(const WizardSteps&) = delete;

    // Appends a group, enabled and visible.
    Group& Add(uint32_t id, std::u16string caption);
    // The first group of the id; null when there is none.
    Group* Find(uint32_t id);
    int32_t GetCount() const noexcept { return static_cast<int32_t>(groups_.size()); }
    // Null outside 0 to count - 1.
    Group* At(int32_t index);
    const Group* At(int32_t index) const;
    int32_t IndexOf(const Group* group) const;

    // -1 while no group has the focus.
    int32_t GetFocused() const noexcept { return focused_; }
    // Gives the group at the index the focus (an index outside the list takes it away); when the
    // focus really moved, the focus listener hears it before this returns.
    void SetFocused(int32_t index);

    // Heard after every change of a group's state, and after every move of the focus.
    void OnChange(std::function<void()> listener) { changed_ = std::move(listener); }
    void OnFocusChange(std::function<void()> listener) { focusChanged_ = std::move(listener); }

private:
    void Changed() const {
        if (changed_)
            changed_();
    }

    std::deque<Group> groups_;
    int32_t focused_ = -1;
    std::function<void()> changed_;
    std::function<void()> focusChanged_;
};

// A place in a wizard's steps: an index in list order, -1 before the first step and -2 past
// the last.
class WizardStepPosition {
public:
    static constexpr int32_t kBeforeFirst = -1;
    static constexpr int32_t kPastLast = -2;

    WizardStepPosition(const WizardSteps& steps, int32_t index) : steps_(&steps), index_(index) {}

    int32_t GetIndex() const noexcept { return index_; }
    void SetIndex(int32_t index) noexcept { index_ = index; }

    // On to the next reachable step; past the last one, -2. Nothing from a negative index.
    void MoveNext();
    // Back to the previous reachable step; before the first one, -1. Nothing from a negative
    // index.
    void MovePrevious();

private:
    bool Reachable() const;

    const WizardSteps* steps_;
    int32_t index_;
};
