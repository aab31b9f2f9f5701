#pragma once

#include <memory>

#include "colour/resource.h"

namespace Core {

class PDFObjectDictionary;

// A font of a Resources dictionary, a resource of kind 5. It keeps a copy of its font
// dictionary; the font classes that decode, measure and draw text derive from it.
class FontResource : public Resource {
public:
    FontResource();
    ~FontResource() override;

    // Keeps a copy of the dictionary; any other object keeps nothing.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The kept reference when the font came from one; otherwise the dictionary made a new
    // indirect object, answered as a reference. None without a dictionary.
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    // Drops the copy; it is read again from the reference on the next load.
    void DoUnload() override;

    // The copy of the font dictionary, or null while there is none.
    const PDFObjectDictionary* GetFontDictionary() const noexcept { return dictionary_.get(); }

private:
    std::unique_ptr<PDFObjectDictionary> dictionary_;
};

}  // namespace Core
