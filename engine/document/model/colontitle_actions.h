#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class Colontitle;
class CoreColontitleMng;
class PageElement;
class PageElementSequence;

// The edits of header and footer sets. The manager records them wrapped (see
// ColontitleActionWrapper), so that the set's pages follow every step.

// Creates a set at a position in the manager's list (forward) or removes it. The set belongs
// to the list while it is in it and to the action while it is out. The list changes through
// the manager, under its lock.
class CreateColontitleAction final : public RollableAction {
public:
    // `owned` is the set when the action creates it (it is put into the list by Apply); null
    // with `colontitle` naming a set of the list for a removal.
    CreateColontitleAction(bool forward, int32_t position, std::unique_ptr<Colontitle> owned,
                           Colontitle* colontitle, CoreColontitleMng& manager);
    ~CreateColontitleAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    bool OwnsColontitle() const noexcept { return owned_ != nullptr; }
    Colontitle* GetColontitle() const noexcept { return colontitle_; }

private:
    // A negative position inserts nothing; at least the length appends.
    void Insert();
    void Remove();

    int32_t position_;
    Colontitle* colontitle_;
    std::unique_ptr<Colontitle> owned_;
    CoreColontitleMng& manager_;
};

// Builds the text blocks of a set's page; nothing to take back.
class CreateColontitleTextBlocksAction final : public RollableAction {
public:
    explicit CreateColontitleTextBlocksAction(Colontitle& colontitle);

    void Apply(Document& document) override;
    void Revert(Document&) override {}

private:
    Colontitle& colontitle_;
};

// Moves an image from a page's content into a set's images, and back.
class ColontitleAddImageAction final : public RollableAction {
public:
    // `index` becomes the image's last position in the container, or its length.
    ColontitleAddImageAction(int32_t pageIndex, PageElementSequence& container,
                             PageElement& element, Colontitle& colontitle);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    int32_t GetIndex() const noexcept { return index_; }

private:
    PageElementSequence& container_;
    PageElement& element_;
    Colontitle& colontitle_;
    int32_t index_;
};

// Removes an image from a set; the action owns it until the removal is undone, when it goes
// back at `position` (the end for -1 or a position at least the length).
class ColontitleDelImageAction final : public RollableAction {
public:
    ColontitleDelImageAction(Colontitle& colontitle, PageElement& element, int32_t position);
    ~ColontitleDelImageAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    // -2 with the image's centre.
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override { return GetStartLocation(); }

    bool OwnsElement() const noexcept { return owned_ != nullptr; }

private:
    Colontitle& colontitle_;
    PageElement& element_;
    int32_t position_;
    std::unique_ptr<PageElement> owned_;
};

// Moves an image one step later (direction true) or earlier in the set's images.
class ColontitleMoveImageAction final : public RollableAction {
public:
    ColontitleMoveImageAction(Colontitle& colontitle, PageElement& element, bool later);

    void Apply(Document&) override { Reposition(newPosition_); }
    void Revert(Document&) override { Reposition(oldPosition_); }
    // -10 with the image's centre.
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override { return GetStartLocation(); }

    int32_t GetOldPosition() const noexcept { return oldPosition_; }
    int32_t GetNewPosition() const noexcept { return newPosition_; }

private:
    void Reposition(int32_t position);

    Colontitle& colontitle_;
    PageElement& element_;
    int32_t newPosition_;
    int32_t oldPosition_;
};

}  // namespace Core
