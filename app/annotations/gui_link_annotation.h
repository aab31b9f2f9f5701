#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "app/annotations/gui_annotation.h"

namespace Core {
class LinkAnnotation;
}

// A link on screen, over the engine's link of its page.
class GUILinkAnnotation : public GUIAnnotation {
public:
    GUILinkAnnotation(std::shared_ptr<Core::LinkAnnotation> link, int32_t pageIndex)
        : link_(std::move(link)), pageIndex_(pageIndex) {}

    const std::shared_ptr<Core::LinkAnnotation>& GetLink() const noexcept { return link_; }
    int32_t GetPageIndex() const noexcept { return pageIndex_; }

private:
    std::shared_ptr<Core::LinkAnnotation> link_;
    int32_t pageIndex_;
};
