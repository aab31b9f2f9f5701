#pragma once

#include <cstdint>
#include <memory>

namespace Core {

class ColorSpace;
class PDFObject;
class PDFObjectReference;
class PDFObjectResolver;

// What resources need of their document while they load and save: its file, the document's
// colour spaces for the spaces nested in others, new indirect objects and the optimised-save
// choice about embedded profile metadata. The document's resource repository implements it, so
// that resources never depend on the repository.
class ResourceContext {
public:
    // Resolves references and brings stream data into memory.
    virtual PDFObjectResolver& GetFile() = 0;
    // The colour space an object stands for (a name, an array or a reference to one), shared
    // through the document's colour-space repository; empty when it names none.
    virtual std::shared_ptr<ColorSpace> GetColorSpace(PDFObject* object) = 0;
    // Makes the object a new indirect object of the file, written at the next save; answers a
    // reference to it.
    virtual std::shared_ptr<PDFObjectReference> AddIndirectObject(
        std::shared_ptr<PDFObject> object) = 0;
    // The object is written again at the next save.
    virtual void MarkObjectChanged(uint32_t objectNumber) = 0;
    // Whether the save under way drops the Metadata of embedded colour profiles.
    virtual bool ShouldRemoveProfileMetadata() = 0;

protected:
    ResourceContext() = default;
    ResourceContext(const ResourceContext&) = default;
    ResourceContext& operator=(const ResourceContext&) = default;
    ~ResourceContext() = default;
};

}  // namespace Core
