#pragma once

#include "engine/page/resources/x_object.h"

namespace Core {

// A PostScript XObject: kept in the file as it stands and never drawn. It is written back as
// its old reference, or left out of the Resources written when it has none.
class XObjectPostScript final : public XObject {
public:
    int32_t GetSubtype() const override { return kPostScript; }

    void DoLoad(PDFObject* object, ResourceContext* context) override;
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    void DoUnload() override;
};

}  // namespace Core
