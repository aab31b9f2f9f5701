#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "engine/base/geometry/rectangle.h"

// One page of a view's last layout pass, in client pixels (y down): the whole page and the part
// of it inside the client area, which hit tests use. Painting, tools and annotation managers
// keep shared copies while they work.
class PageView {
public:
    virtual ~PageView() = default;

    // False for the null rectangle (all four coordinates 0).
    virtual bool IsPlaced() const = 0;
    virtual const Math::Rectangle& PageRectangle() const = 0;
    virtual const Math::Rectangle& VisibleRectangle() const = 0;
    virtual void SetVisibleRectangle(const Math::Rectangle& rectangle) = 0;
    virtual int32_t PageIndex() const = 0;
    virtual void MoveVertically(float dy) = 0;
};

using PageViewList = std::list<std::shared_ptr<PageView>>;

class PageInfo final : public PageView {
public:
    // Both rectangles equal.
    PageInfo(int32_t pageIndex, const Math::Rectangle& rectangle)
        : pageIndex_(pageIndex), visible_(rectangle), page_(rectangle) {}
    PageInfo(int32_t pageIndex, const Math::Rectangle& page, const Math::Rectangle& visible)
        : pageIndex_(pageIndex), visible_(visible), page_(page) {}

    bool IsPlaced() const override {
        return page_.left != 0.0f || page_.top != 0.0f || page_.right != 0.0f ||
               page_.bottom != 0.0f;
    }
    const Math::Rectangle& PageRectangle() const override { return page_; }
    const Math::Rectangle& VisibleRectangle() const override { return visible_; }
    void SetVisibleRectangle(const Math::Rectangle& rectangle) override { visible_ = rectangle; }
    int32_t PageIndex() const override { return pageIndex_; }
    void MoveVertically(float dy) override {
        page_.top += dy;
        page_.bottom += dy;
    }

private:
    int32_t pageIndex_;
    Math::Rectangle visible_;
    Math::Rectangle page_;
};
