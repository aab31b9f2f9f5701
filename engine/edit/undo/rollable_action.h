#pragma once

#include <cstdint>

#include "engine/base/geometry/point.h"

namespace Core {

class Document;

// Page codes of a location: values of the page index below 0.
inline constexpr int32_t NoPage = -1;
inline constexpr int32_t ColontitleAllPages = -3;
inline constexpr int32_t ColontitleOddIndexPages = -4;
inline constexpr int32_t ColontitleEvenIndexPages = -5;

// The point of a change that has no particular point.
inline constexpr Math::Point UndefinedPoint{-9999.0f, -9999.0f};

// Where a change lies, so that the view can bring it into sight after undo and redo.
struct ActionLocation {
    int32_t pageIndex = NoPage;
    Math::Point point = UndefinedPoint;

    // Exact comparison: a point that differs from the undefined one however slightly is real.
    bool HasPoint() const noexcept {
        return !(point.x == UndefinedPoint.x && point.y == UndefinedPoint.y);
    }
};

// The base of every undoable edit. Apply performs the change on the document that holds the
// history, Revert takes it back. Actions that can perform two opposite operations use the
// forward flag to say which one Apply performs.
class RollableAction {
public:
    RollableAction(bool forward, int32_t pageIndex) noexcept
        : forward_(forward), pageIndex_(pageIndex) {}
    virtual ~RollableAction() = default;
    RollableAction(const RollableAction&) = delete;
    RollableAction& operator=(const RollableAction&) = delete;

    virtual void Apply(Document& document) = 0;
    virtual void Revert(Document& document) = 0;
    // The page index with the undefined point.
    virtual ActionLocation GetStartLocation() const;
    virtual ActionLocation GetEndLocation() const;

    bool IsForward() const noexcept { return forward_; }
    int32_t GetPageIndex() const noexcept { return pageIndex_; }
    void SetPageIndex(int32_t pageIndex) noexcept { pageIndex_ = pageIndex; }

protected:
    bool forward_;
    int32_t pageIndex_;
};

// An entry in the history for a command that changed nothing.
class DummyAction final : public RollableAction {
public:
    using RollableAction::RollableAction;

    void Apply(Document&) override {}
    void Revert(Document&) override {}
};

}  // namespace Core
