#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/document/model/text_location.h"
#include "engine/edit/undo/rollable_action.h"

namespace Core {

class CPhrase;
class PageRepository;
class TextBlock;

// Lays the block of the location out again, so that its runs move to their places, and marks
// the page changed. A relayout that had to widen the block remembers the width before, and the
// next relayout restores it first. One-sided (forward), it lays out on Revert only; the
// inverted form lays out on Apply, and one-sided on Apply only.
class UpdateTextBlockAction : public RollableAction {
public:
    UpdateTextBlockAction(bool oneSided, const TextLocation& location);

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    ActionLocation GetStartLocation() const override { return {pageIndex_, center_}; }
    ActionLocation GetEndLocation() const override { return {pageIndex_, center_}; }

    float GetSavedWidth() const noexcept { return savedWidth_; }

protected:
    void Relayout();

private:
    TextLocation location_;
    Math::Point center_{0.0f, 0.0f};
    float savedWidth_ = -1.0f;
};

class UpdateTextBlockActionInv final : public UpdateTextBlockAction {
public:
    using UpdateTextBlockAction::UpdateTextBlockAction;

    void Apply(Document& document) override;
    void Revert(Document& document) override;
};

// The base of the actions that change one block of a page by its index.
class TextBlockGeometryAction : public RollableAction {
protected:
    TextBlockGeometryAction(PageRepository* repository, int32_t pageIndex, int32_t blockIndex);

    // The block, looked up afresh; std::out_of_range outside the page's blocks.
    TextBlock& Block() const;
    // The block's centre on the page now.
    ActionLocation CentreLocation() const;
    // Runs the change on the block under the page's content lock; nothing without the page.
    template <class Change>
    void UnderLock(Document& document, Change&& change);

    PageRepository* repository_;
    int32_t blockIndex_;
};

// Moves the block's origin.
class MoveTextBlockAction final : public TextBlockGeometryAction {
public:
    MoveTextBlockAction(PageRepository* repository, int32_t pageIndex, int32_t blockIndex,
                        const Math::Point& newOrigin);

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    ActionLocation GetStartLocation() const override { return CentreLocation(); }
    ActionLocation GetEndLocation() const override { return CentreLocation(); }

private:
    void Set(Document& document, bool apply);

    Math::Point newOrigin_;
    Math::Point oldOrigin_{0.0f, 0.0f};
};

// Moves the block and every run of it by a distance, without a new layout: text pushed out of
// the way of an edit keeps its lines and word places as they stand. Revert gives every run its
// matrix back exactly.
class ShiftTextBlockAction final : public TextBlockGeometryAction {
public:
    ShiftTextBlockAction(PageRepository* repository, int32_t pageIndex, int32_t blockIndex,
                         const Math::Point& offset);

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    ActionLocation GetStartLocation() const override { return CentreLocation(); }
    ActionLocation GetEndLocation() const override { return CentreLocation(); }

private:
    Math::Point offset_;
    Math::Point oldOrigin_{0.0f, 0.0f};
    std::vector<std::pair<CPhrase*, Math::Matrix>> saved_;
};

// Turns the block to a new angle and back; the turn says which of its runs turn with it.
class TextBlockAngleAction : public TextBlockGeometryAction {
public:
    void Apply(Document& document) final;
    void Revert(Document& document) final;

protected:
    TextBlockAngleAction(PageRepository* repository, int32_t pageIndex, int32_t blockIndex,
                         float newAngle);

    // Gives the block the angle, turning the runs that this kind of turn takes along.
    virtual void Turn(TextBlock& block, float angle) const = 0;

private:
    float newAngle_;
    float oldAngle_ = 0.0f;
};

// Turns the block and the runs it shows in the page content (the rotate handle).
class RotateTextBlockAction final : public TextBlockAngleAction {
public:
    RotateTextBlockAction(PageRepository* repository, int32_t pageIndex, int32_t blockIndex,
                          float newAngle);

    ActionLocation GetStartLocation() const override { return CentreLocation(); }
    ActionLocation GetEndLocation() const override { return CentreLocation(); }

protected:
    void Turn(TextBlock& block, float angle) const override;
};

// Turns the block and every run of it, the runs that spaces own included (joining blocks).
class ChangeTextBlockRotate final : public TextBlockAngleAction {
public:
    ChangeTextBlockRotate(PageRepository* repository, int32_t pageIndex, int32_t blockIndex,
                          float newAngle);

protected:
    void Turn(TextBlock& block, float angle) const override;
};

// Gives the block a width and, when asked, the right indents that fit it (computed once).
class ChangeTextBlockWidth final : public TextBlockGeometryAction {
public:
    ChangeTextBlockWidth(PageRepository* repository, int32_t pageIndex, int32_t blockIndex,
                         float newWidth, bool adjustIndents);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    const std::vector<float>& GetOldRightIndents() const noexcept { return oldRightIndents_; }
    const std::vector<float>& GetNewRightIndents() const noexcept { return newRightIndents_; }

private:
    float newWidth_;
    float oldWidth_ = 0.0f;
    bool adjustIndents_;
    std::vector<float> oldRightIndents_;
    std::vector<float> newRightIndents_;
};

}  // namespace Core
