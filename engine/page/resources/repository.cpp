/*
 * Keeps one shared instance of each resource of a document, by passing requests on to a typed
 * repository for each kind. The getters for a given class go straight to their repository, while
 * use counting and registration start from a plain resource and pick the repository by its kind
 * code. The typed repositories share one lock and refer back to this object, through which nested
 * loads are counted and limited. Changes to objects are passed on to the file, and the
 * optional-content configuration is cached under a lock of its own.
 */
#include "engine/page/resources/repository.h"

#include "engine/base/runtime/core_exception.h"
#include "engine/page/resources/optional_content.h"
#include "engine/page/resources/resource_factory.h"
#include "engine/render/colour/resource.h"
#include "engine/syntax/objects/pdf_object_reference.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {

// The typed repositories receive references to this object and to its lock. The lock is declared
// before them in the class, so it is built first and destroyed after them; keep that order when
// adding members.
Repository::Repository(PDFFile& file, std::shared_ptr<ResourceFactory> factory)
    : file_(file),
      factory_(factory != nullptr ? std::move(factory) : std::make_shared<ResourceFactory>()),
      fonts_(*this, lock_),
      colorSpaces_(*this, lock_),
      graphicsStates_(*this, lock_),
      xObjects_(*this, lock_),
      shadings_(*this, lock_),
      patterns_(*this, lock_) {}

Repository::~Repository() = default;

std::shared_ptr<const OptionalContent> Repository::GetOptionalContent() {
    std::lock_guard lock(optionalContentLock_);
    const CPDF_Xref_Table* table = file_.GetXrefTable();
    // The configuration is tied to the address of the cross-reference table: a different table, or
    // the first call, builds a new one. Callers that still hold the previous configuration keep it
    // alive through their shared pointer.
    if (optionalContent_ == nullptr || optionalContentTable_ != table) {
        optionalContentTable_ = table;
        optionalContent_ = std::make_shared<const OptionalContent>(
            table != nullptr ? table->GetRoot() : nullptr, file_);
    }
    return optionalContent_;
}

// Null is answered here, so the typed repository is never asked about a null object. The getters
// below keep the same rule.
std::shared_ptr<ColorSpace> Repository::GetColorSpace(PDFObject* object) {
    return object == nullptr ? nullptr : colorSpaces_.GetResource(object);
}

std::shared_ptr<CGraphics_State> Repository::GetGraphicsState(PDFObject* object) {
    return object == nullptr ? nullptr : graphicsStates_.GetResource(object);
}

std::shared_ptr<FontResource> Repository::GetFont(PDFObject* object) {
    return object == nullptr ? nullptr : fonts_.GetResource(object);
}

std::shared_ptr<XObject> Repository::GetXObject(PDFObject* object) {
    return object == nullptr ? nullptr : xObjects_.GetResource(object);
}

std::shared_ptr<Shading> Repository::GetShading(PDFObject* object) {
    return object == nullptr ? nullptr : shadings_.GetResource(object);
}

std::shared_ptr<Pattern> Repository::GetPattern(PDFObject* object) {
    return object == nullptr ? nullptr : patterns_.GetResource(object);
}

// Gives the member repository through its base class, which is enough for counting uses. Property
// lists and unknown codes give null, so callers must test the result.
ResourceRepositoryBase* Repository::RepositoryOf(int32_t kind) {
    switch (kind) {
        case Resource::kGraphicsState:
            return &graphicsStates_;
        case Resource::kColorSpace:
            return &colorSpaces_;
        case Resource::kPattern:
            return &patterns_;
        case Resource::kShading:
            return &shadings_;
        case Resource::kXObject:
            return &xObjects_;
        case Resource::kFont:
            return &fonts_;
        default:
            return nullptr;
    }
}

const ResourceRepositoryBase* Repository::RepositoryOf(int32_t kind) const {
    // The cast reuses the switch above; the lookup changes nothing and the result is const again.
    return const_cast<Repository*>(this)->RepositoryOf(kind);
}

// Adding and releasing a use find the repository by the same kind code, so a resource must keep
// its kind between the two for the count to balance.
void Repository::AddUse(const std::shared_ptr<Resource>& resource) {
    if (resource == nullptr)
        return;
    if (ResourceRepositoryBase* repository = RepositoryOf(resource->GetKind()))
        repository->AddUse(resource.get());
}

void Repository::ReleaseUse(const std::shared_ptr<Resource>& resource) {
    if (resource == nullptr)
        return;
    if (ResourceRepositoryBase* repository = RepositoryOf(resource->GetKind()))
        repository->ReleaseUse(resource.get());
}

int32_t Repository::GetUseCount(const Resource* resource) const {
    if (resource == nullptr)
        return -1;
    const ResourceRepositoryBase* repository = RepositoryOf(resource->GetKind());
    // -1 differs from 0: a resource whose uses were all given back still has its entry and answers
    // 0.
    return repository == nullptr ? -1 : repository->GetUseCount(resource);
}

// When the class does not match the kind code, the cast gives an empty pointer, and that is what
// the typed repository receives with the object number.
bool Repository::Register(const std::shared_ptr<Resource>& resource, uint32_t objectNumber) {
    if (resource == nullptr)
        return false;
    // The kind code alone does not prove the class, so the typed entry is made by a checked
    // cast.
    switch (resource->GetKind()) {
        case Resource::kGraphicsState:
            return graphicsStates_.Register(objectNumber,
                                            std::dynamic_pointer_cast<CGraphics_State>(resource));
        case Resource::kColorSpace:
            return colorSpaces_.Register(objectNumber,
                                         std::dynamic_pointer_cast<ColorSpace>(resource));
        case Resource::kPattern:
            return patterns_.Register(objectNumber, std::dynamic_pointer_cast<Pattern>(resource));
        case Resource::kShading:
            return shadings_.Register(objectNumber, std::dynamic_pointer_cast<Shading>(resource));
        case Resource::kXObject:
            return xObjects_.Register(objectNumber, std::dynamic_pointer_cast<XObject>(resource));
        case Resource::kFont:
            return fonts_.Register(objectNumber, std::dynamic_pointer_cast<FontResource>(resource));
        default:
            return false;
    }
}

PDFObjectResolver& Repository::GetFile() {
    return file_;
}

std::shared_ptr<PDFObjectReference> Repository::AddIndirectObject(
    std::shared_ptr<PDFObject> object) {
    return file_.AddIndirectObject(std::move(object));
}

void Repository::MarkObjectChanged(uint32_t objectNumber) {
    file_.MarkObjectChanged(objectNumber);
}

// The check comes before the increment: the 64th nested level takes the depth from 63 to 64, and
// the 65th throws with the depth still 64. An EnterLoad that threw must therefore not be paired
// with LeaveLoad. The depth is a plain integer, so two threads must not change it at the same
// time.
void Repository::EnterLoad() {
    if (loadDepth_ >= kMaxLoadDepth)
        CORE_THROW(CResources_Exception, 18, "Resources nested too deeply");
    ++loadDepth_;
}

}  // namespace Core
