#pragma once

#include <memory>
#include <vector>

#include "elements/page_element.h"

namespace Core {

class CClipping;
class CPhrase;

// BT ... ET (kind 2): the text runs of one text object, in content order, owned by it, with
// the clipping in force at BT. It carries no graphics state itself: its runs do. Its drawing,
// writing and editing come with the text runs.
class TextObject : public PageElement {
public:
    ~TextObject() override;

    const std::vector<std::unique_ptr<CPhrase>>& GetRuns() const noexcept { return runs_; }
    const std::shared_ptr<CClipping>& GetClipping() const noexcept { return clipping_; }

    int32_t GetType() const override { return kTextObject; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

protected:
    explicit TextObject(std::shared_ptr<CClipping> clipping);

    std::vector<std::unique_ptr<CPhrase>> runs_;
    std::shared_ptr<CClipping> clipping_;
};

}  // namespace Core
