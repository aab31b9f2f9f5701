#pragma once

#include "engine/document/model/page.h"

namespace Core {

// The pseudo page of one header, footer or background: a page without a page object, born
// loaded, whose content the header or footer fills.
class ColontitlePage : public Page {
public:
    // `item` is the header, footer or background shown (not owned; may be null).
    ColontitlePage(const void* item, Document* document);
    ~ColontitlePage() override;

    void ResetRendering() override;
    const void* GetItem() const noexcept { return item_; }

private:
    const void* item_;
};

}  // namespace Core
