#pragma once

#include <memory>

#include "engine/page/elements/page_element.h"

namespace Core {

// Content that the document's optional-content configuration hides: a marked-content group
// (BDC /OC) whose group is off, or an XObject placed by Do whose own /OC is. It is kept to be
// written back as it stands, but it draws nothing, is never hit, has no extent and no visitor
// enters it, so that it is neither shown, printed, found, copied nor converted.
class HiddenContent final : public PageElement {
public:
    explicit HiddenContent(std::unique_ptr<PageElement> content) : content_(std::move(content)) {}

    // The group or the image element, as loaded.
    PageElement& GetContent() const noexcept { return *content_; }

    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    void Draw(DrawContext*, const CancelFlag&) override {}
    Math::Rectangle GetBoundingBox() const override { return {}; }
    int32_t GetType() const override { return kHiddenContent; }
    void Accept(EditablePageElementVisitor&) override {}
    void Accept(PageElementVisitor&) override {}

private:
    std::unique_ptr<PageElement> content_;
};

}  // namespace Core
