#pragma once

#include <cstdint>
#include <memory>

namespace Core {

class PDFObject;
class PDFObjectReference;
class ResourceContext;

// Base of everything a Resources dictionary names: it knows its kind and the indirect
// reference it came from or was last saved under, and loads, saves and unloads itself through
// the kind's DoLoad, DoSave and DoUnload. The context (not owned) is the document's resource
// repository, which gives the file and the resources a resource depends on.
class Resource {
public:
    // The kinds, which are also the order of the Resources dictionary's sub-dictionaries.
    enum Kind : int32_t {
        kGraphicsState = 0,
        kColorSpace = 1,
        kPattern = 2,
        kShading = 3,
        kXObject = 4,
        kFont = 5,
        kPropertyList = 6,
    };

    explicit Resource(int32_t kind);
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Unless loaded: a reference is kept and resolved through the context's file, DoLoad reads
    // the object, and the resource is loaded. An exception of DoLoad passes on and leaves the
    // resource unloaded. Without a context a reference cannot be resolved: std::runtime_error.
    virtual void Load(PDFObject* object, ResourceContext* context);
    // DoSave; a reference it answers is kept (replacing the earlier one). The caller owns the
    // answer, which may be none. A resource read from a direct object (a shading or a colour
    // space written inside its Resources dictionary) for which DoSave answers none is saved as
    // a copy of that object, so that the content naming it keeps what it paints.
    virtual std::unique_ptr<PDFObject> Save(ResourceContext* context);
    // When loaded and a reference is kept: DoUnload and not loaded. A resource without a
    // reference stays loaded, since nothing could load it again.
    virtual void Unload();
    // When unloaded with a reference kept: Load from that reference. A std::runtime_error of
    // the load is swallowed and drops the reference, so that later uses do not try again.
    void Reload(ResourceContext* context);

    // Reads the kind's content from a resolved object.
    virtual void DoLoad(PDFObject* object, ResourceContext* context) = 0;
    // Writes the resource, as a rule as a new indirect object, and answers what stands for it
    // in a Resources dictionary.
    virtual std::unique_ptr<PDFObject> DoSave(ResourceContext* context) = 0;
    // Frees what DoLoad built, keeping what is needed to load again.
    virtual void DoUnload() = 0;

    int32_t GetKind() const noexcept { return kind_; }
    bool IsLoaded() const noexcept { return loaded_; }
    bool HasReference() const noexcept { return reference_ != nullptr; }
    // The kept reference, or null.
    const PDFObjectReference* GetReference() const noexcept { return reference_.get(); }
    // Keeps a copy of `object` when it is a reference; anything else drops the kept one.
    void SetReference(const PDFObject* object);

protected:
    void SetLoaded(bool loaded) noexcept { loaded_ = loaded; }

private:
    bool loaded_ = false;
    std::unique_ptr<PDFObjectReference> reference_;
    // The object a resource without a reference was read from.
    std::unique_ptr<PDFObject> direct_;
    int32_t kind_;
};

}  // namespace Core
