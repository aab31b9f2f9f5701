/*
 * Loads, saves and draws form XObjects, whose content is a sequence of page elements with its own
 * box, matrix and resources. DoLoad parses the stream and puts the result in place; DoSave writes
 * it back out, or returns the existing reference when nothing calls for a rewrite. Draw either
 * paints the sequence directly or goes through a raster that Render makes and DrawRaster places,
 * reused while the scale and the graphics state still match. Content, resources and raster are
 * shared between threads: they are swapped under stateLock_, and users take a shared pointer first
 * and work without the lock.
 */
#include "engine/page/elements/x_object_form.h"

#include <algorithm>
#include <cmath>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/document/structure/optimize_settings.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/surface_state_scope.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/resource_factory.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/filters/stream_makers.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

constexpr float kCacheScaleTolerance = 0.0001f;

// Dropping the translation makes the raster independent of where the form lands, so a mere move
// can reuse it.
Math::Matrix LinearPart(const Math::Matrix& m) {
    return Math::Matrix::MatrixFromCoefficients(m.a(), m.b(), m.c(), m.d(), 0.0f, 0.0f);
}

// The fraction is cut off and 2 added, one pixel for the margin Render leaves and one for the lost
// fraction: 10.3 gives 12, and content from 1 to 11.3 fits. NaN, infinite and negative extents
// give the smallest side, 2. The cap keeps the conversion to an integer defined.
int64_t CacheSide(float extent) {
    if (!std::isfinite(extent) || extent < 0.0f)
        return 2;
    return static_cast<int64_t>(std::min(extent, 1e12f)) + 2;
}

// Being exactly at a limit still passes as small enough; one more pixel makes the form limited,
// and Render then cuts it to the visible area.
bool PassesLimits(int64_t width, int64_t height) {
    return width * height >= XObjectForm::kMaxCachePixels + 1 ||
           width >= XObjectForm::kMaxCacheSide + 1 || height >= XObjectForm::kMaxCacheSide + 1;
}

// The entries a rewritten form gets from its writer; every other entry of the form read
// (the optional content that hides it, its place in the structure tree, private data) goes
// back as the file had it.
constexpr std::string_view kWrittenEntries[] = {"BBox",      "Group",   "Matrix", "Metadata",
                                                "Resources", "Subtype", "Type"};

void KeepOtherEntries(const PDFObjectReference* read, PDFObjectResolver& file,
                      PDFObjectStream& written) {
    // A form that did not come from a file has nothing to carry over.
    if (read == nullptr)
        return;
    const PDFObjectStream* stream = read->AsStream(file);
    if (stream == nullptr)
        return;
    // FormType is not among the written entries, so it returns to the file through this loop;
    // DoSave does not write it from formType.
    for (const auto& [key, value] : stream->GetEntries()) {
        if (value == nullptr || std::find(std::begin(kWrittenEntries), std::end(kWrittenEntries),
                                          std::string_view(key)) != std::end(kWrittenEntries))
            continue;
        written.SetObject(key, *value);
    }
}

// A missing entry and one that is not a boolean both read as false, which is why DoSave can leave
// out flags that are false.
bool BoolEntry(PDFObjectDictionary& dictionary, std::string_view key, PDFObjectResolver& file) {
    PDFObject* entry = dictionary.GetObject(key);
    const PDFObjectBool* value = entry != nullptr ? entry->AsBool(file) : nullptr;
    return value != nullptr && value->GetValue();
}

}  // namespace

XObjectForm::XObjectForm() = default;

XObjectForm::~XObjectForm() = default;

// Returning a shared pointer lets a caller go on drawing the sequence while another thread unloads
// or reloads the form.
std::shared_ptr<PageElementSequence> XObjectForm::GetContent() const {
    std::lock_guard lock(stateLock_);
    return content;
}

void XObjectForm::SetContent(std::shared_ptr<PageElementSequence> sequence) {
    std::lock_guard lock(stateLock_);
    content = std::move(sequence);
}

std::shared_ptr<PageResources> XObjectForm::GetResources() const {
    std::lock_guard lock(stateLock_);
    return resources;
}

void XObjectForm::SetResources(std::shared_ptr<PageResources> table) {
    std::lock_guard lock(stateLock_);
    resources = std::move(table);
}

// The raster is const and replaced as a whole, so the lock is needed for the pointer alone and not
// while the raster is drawn.
std::shared_ptr<const XObjectForm::CachedRaster> XObjectForm::Cached() const {
    std::lock_guard lock(stateLock_);
    return cache_;
}

void XObjectForm::SetCached(std::shared_ptr<const CachedRaster> raster) {
    std::lock_guard lock(stateLock_);
    cache_ = std::move(raster);
}

std::shared_ptr<Graphics::Image> XObjectForm::GetCachedImage() const {
    std::shared_ptr<const CachedRaster> raster = Cached();
    return raster != nullptr ? raster->image : nullptr;
}

// Builds a form from content text instead of a file object. The resources must be in place before
// LoadContentStream, which looks names up in them. The stream is marked as decoded because the
// text is passed in plain.
std::shared_ptr<XObjectForm> XObjectForm::FromContent(Repository* repository,
                                                      const Math::Rectangle& box,
                                                      std::string_view content) {
    auto form = std::make_shared<XObjectForm>();
    form->bbox = box;
    form->SetResources(std::make_shared<PageResources>(repository));
    form->SetContent(std::make_shared<PageElementSequence>());
    PDFObjectStream stream{content};
    stream.SetDataState(StreamDataState::Decoded);
    stream.SetReleasable(false);
    form->GetContent()->LoadContentStream(&stream, *form->GetResources());
    return form;
}

// The box goes through the form's own matrix alone; the transform of the surface it is drawn on
// plays no part.
Math::Tetragon XObjectForm::GetCornerTetragon() const {
    Math::Tetragon corners(bbox);
    matrix.TransformTetragon(corners);
    return corners;
}

// With a matrix that turns by a quarter, a box 10 wide and 4 high gives a rectangle 4 wide and 10
// high.
Math::Rectangle XObjectForm::GetBoundingBox() const {
    return GetCornerTetragon().GetBoundingRectangle();
}

void XObjectForm::ReleaseCache() {
    SetCached(nullptr);
}

// ---- Loading and saving

void XObjectForm::DoLoad(PDFObject* object, ResourceContext* context) {
    // Without an object, a context or a stream the form keeps the values it had.
    if (object == nullptr || context == nullptr)
        return;
    PDFObjectResolver& file = context->GetFile();
    PDFObjectStream* stream = object->AsStream(file);
    if (stream == nullptr)
        return;
    Repository* repository = Repository::FromContext(context);

    // Clamped to the int32_t range before the cast, so an oversized number ends at the nearest
    // limit instead of wrapping.
    if (PDFObject* entry = stream->GetObject("FormType"))
        if (const PDFObjectNumber* number = entry->AsNumber(file))
            formType = static_cast<int32_t>(
                std::clamp<int64_t>(number->GetInteger(), INT32_MIN, INT32_MAX));
    if (PDFObject* entry = stream->GetObject("BBox"))
        if (const PDFObjectArray* array = entry->AsArray(file))
            bbox = array->GetRectangle(file);
    if (PDFObject* entry = stream->GetObject("Matrix")) {
        const PDFObjectArray* array = entry->AsArray(file);
        // A missing Matrix keeps the present one, but an entry of another type throws. That
        // happens before content and resources are replaced, so these two are still the old ones
        // afterwards.
        if (array == nullptr)
            CORE_THROW(CObjects_Exception, 18, "Matrix");
        matrix = array->GetMatrix(file);
    }
    // Cleared first, so that reading a stream without a Group entry does not leave the group of an
    // earlier load.
    group.reset();
    if (PDFObject* entry = stream->GetObject("Group")) {
        if (PDFObjectDictionary* dictionary = entry->AsDictionary(file)) {
            auto loaded = std::make_shared<FormGroup>();
            if (PDFObject* space = dictionary->GetObject("CS"))
                loaded->colorSpace = context->GetColorSpace(space);
            loaded->isolated = BoolEntry(*dictionary, "I", file);
            loaded->knockout = BoolEntry(*dictionary, "K", file);
            group = std::move(loaded);
        }
    }
    metadata.reset();
    if (PDFObject* entry = stream->GetObject("Metadata"))
        if (PDFObjectReference::ClassOf(*entry)) {
            // Just the object and generation numbers are kept; a Metadata entry that is not a
            // reference is passed over.
            const auto* reference = static_cast<const PDFObjectReference*>(entry);
            metadata = std::make_unique<PDFObjectReference>(reference->GetObjectNumber(),
                                                            reference->GetGeneration());
        }

    auto names = std::make_shared<PageResources>(repository);
    PDFObject* own = stream->GetObject("Resources");
    // An entry that is present but does not resolve to a dictionary still counts as the form's
    // own, so names are borrowed only when the entry is missing altogether.
    namesInherited_ = own == nullptr;
    if (own != nullptr)
        names->Load(own->AsDictionary(file));
    else
        names->Load(inheritedNames_.get());
    // Parsed once into a sequence of its own, then put in place whole: a thread drawing the
    // form meanwhile draws what it had.
    auto parsed = std::make_shared<PageElementSequence>();
    // DoSave reads this flag back to decide which graphics state the written stream may assume at
    // its start.
    parsed->SetInheritsState(true);
    if (repository != nullptr)
        repository->GetFactory().LoadContent(*stream, *names, *parsed);
    // Parsing is done by now, so the lock covers no more than the swap. The raster goes in the
    // same step because it shows the old content.
    std::lock_guard lock(stateLock_);
    resources = std::move(names);
    content = std::move(parsed);
    cache_.reset();
}

void XObjectForm::InheritResources(const std::shared_ptr<PDFObjectDictionary>& names,
                                   ResourceContext* context) {
    // Held across Unload and Reload, hence a lock apart from stateLock_, which unloading and
    // loading take themselves.
    std::lock_guard lock(inheritLock_);
    // The first names offered to a form without its own win, and later painters change nothing. A
    // reference is required because the form is about to be read again from it.
    if (!namesInherited_ || inheritedNames_ != nullptr || names == nullptr || !HasReference())
        return;
    // Set before the reload, since DoLoad takes its names from here when the stream has none.
    inheritedNames_ = names;
    Unload();
    Reload(context);
}

std::unique_ptr<PDFObject> XObjectForm::DoSave(ResourceContext* context) {
    const MetadataOptimizeSettings& metadataSettings = OptimizeSettings::GetMetadataSettings();
    const bool removeMetadata = metadataSettings.IsEnabled() && metadataSettings.GetRemoveForms();
    // A form without resources of its own names those of the content painting it, which a
    // rewrite of that content renames: it is written anew with a Resources entry of its own.
    const bool namesTaken = namesInherited_ && inheritedNames_ != nullptr;
    // Without a reason to rewrite, the object in the file is used again and nothing is serialised.
    if (!removeMetadata && !namesTaken && HasReference())
        return GetReference()->Clone();
    Repository* repository = Repository::FromContext(context);
    if (repository == nullptr)
        return HasReference() ? GetReference()->Clone() : nullptr;
    // Written from what was read: an unloaded form is read again first, and one that cannot
    // be read stays as the file has it.
    if (!IsLoaded())
        Reload(context);
    const std::shared_ptr<PageElementSequence> body = GetContent();
    // Unreadable content of a form from a file ends here; a form without a reference goes on and
    // gets an empty stream.
    if (body == nullptr && HasReference())
        return GetReference()->Clone();

    std::shared_ptr<PageResources> names = GetResources();
    if (names == nullptr) {
        names = std::make_shared<PageResources>(repository);
        SetResources(names);
    }
    // WriteContent fills the table again while it writes, so what the old content named and the
    // new does not is left out.
    names->Clear();
    ContentWriteContext writeContext;
    if (body != nullptr && body->InheritsState()) {
        // The stream starts in the state of whoever draws the form, not in the defaults.
        WrittenState start;
        // Marks all parameters as inherited, so the writer does not omit an operator just because
        // its value equals a default that may not be in force.
        start.params.emplace().inherited = GraphicsParameters::kInheritsAll;
        writeContext.push_back(std::move(start));
    }
    CMemory_Output_Buffer out(1024);
    if (body != nullptr)
        body->WriteContent(out, *names, writeContext, repository->GetPDFFile());
    // Every state the writer saved is restored within the stream.
    while (writeContext.size() > 1) {
        // The bottom entry gets no Q: with three entries left, two are written and one stays.
        out.WriteString("Q\n");
        writeContext.pop_back();
    }
    std::unique_ptr<PDFObjectStream> stream = MakeFlateStreamFromBuffer(out);
    if (stream == nullptr) {
        stream = std::make_unique<PDFObjectStream>();
        stream->SetDataState(StreamDataState::Decoded);
    }

    KeepOtherEntries(GetReference(), context->GetFile(), *stream);
    stream->SetObject("Type", PDFObjectName("XObject"));
    stream->SetObject("Subtype", PDFObjectName("Form"));
    stream->SetObject("BBox", PDFObjectArray(bbox));
    // When there is nothing to name, the form is written without Resources; KeepOtherEntries has
    // not carried the old entry over either.
    if (std::unique_ptr<PDFObjectDictionary> dictionary = names->BuildDictionary())
        stream->SetObject("Resources", *dictionary);
    PDFObjectArray matrixArray;
    for (float value : {matrix.a(), matrix.b(), matrix.c(), matrix.d(), matrix.e(), matrix.f()})
        matrixArray.Add(std::make_unique<PDFObjectReal>(value));
    // The order a, b, c, d, e, f is the one the loader expects back from GetMatrix.
    stream->SetObject("Matrix", matrixArray);
    if (group != nullptr) {
        // The group's space and flags go back with it: they change how the content composites.
        PDFObjectDictionary groupDictionary;
        groupDictionary.SetObject("S", PDFObjectName("Transparency"));
        if (group->colorSpace != nullptr)
            if (std::unique_ptr<PDFObject> space = group->colorSpace->Save(context)) {
                // A colour space saved as an indirect object is registered under its number, tying
                // that number to the space already in memory.
                if (PDFObjectReference::ClassOf(*space))
                    repository->Register(
                        group->colorSpace,
                        static_cast<const PDFObjectReference&>(*space).GetObjectNumber());
                groupDictionary.SetObject("CS", std::move(space));
            }
        if (group->isolated)
            groupDictionary.SetObject("I", PDFObjectBool(true));
        if (group->knockout)
            groupDictionary.SetObject("K", PDFObjectBool(true));
        stream->SetObject("Group", groupDictionary);
    }
    if (metadata != nullptr) {
        stream->SetObject("Metadata", *metadata);
        metadata.reset();
    }
    std::shared_ptr<PDFObjectReference> reference =
        context->AddIndirectObject(std::shared_ptr<PDFObject>(std::move(stream)));
    // Cleared only once the form is really stored. From then on InheritResources leaves it alone
    // and borrowed names no longer force a rewrite.
    if (reference != nullptr)
        namesInherited_ = false;
    return reference != nullptr ? reference->Clone() : nullptr;
}

void XObjectForm::DoUnload() {
    // What the content named goes with it: an image or a form nested in this one unloads once
    // no other content uses it.
    std::shared_ptr<PageResources> names;
    {
        // The table is taken out under the lock but released after it, so unloading nested forms
        // and images does not run while this form's state is locked.
        std::lock_guard lock(stateLock_);
        names = std::move(resources);
        resources.reset();
        content.reset();
        cache_.reset();
    }
    if (names != nullptr)
        names->ReleaseAll();
    // inheritedNames_ must survive this method: InheritResources sets it, unloads, and counts on
    // the following load to find it.
    group.reset();
}

// ---- Drawing

XObjectForm::CacheGeometry XObjectForm::ComputeCacheGeometry(
    const Math::Matrix& surfaceTransform) const {
    // The box is measured in device pixels from the form's device origin. A 100 by 50 box at scale
    // 2 gives 200 by 100, and so a raster of 202 by 102.
    CacheGeometry geometry;
    geometry.toDevice = matrix * surfaceTransform;
    Math::Tetragon corners(bbox);
    LinearPart(geometry.toDevice).TransformTetragon(corners);
    geometry.box = corners.GetBoundingRectangle();
    geometry.width = CacheSide(geometry.box.Width());
    geometry.height = CacheSide(geometry.box.Height());
    geometry.limited = PassesLimits(geometry.width, geometry.height);
    return geometry;
}

// Tries the cached raster first, renders a new one if that is stale, and paints the content
// directly when caching is off or the colours are locked.
void XObjectForm::Draw(DrawContext* context, const GraphicsParameters& params,
                       const std::atomic<bool>& cancel) {
    if (context == nullptr || context->surface == nullptr ||
        cancel.load(std::memory_order_relaxed) || !context->CanNest())
        return;
    // Held until the end of the draw, so the sequence lives on even if the form is unloaded
    // meanwhile.
    const std::shared_ptr<PageElementSequence> body = GetContent();
    if (body == nullptr || body->empty())
        return;
    Graphics::Surface& surface = *context->surface;
    // The state the content starts from: the drawing element's, itself completed by the state
    // in force where an enclosing form is drawn.
    const GraphicsParameters inForce = params.InForce(context->callerState);
    // A raster has no locked colours to take: under the lock the content is drawn directly.
    if (context->useFormCache && !surface.colorLock) {
        const Math::Matrix transform = surface.GetTransform();
        const std::array<float, 4> linear{transform.a(), transform.b(), transform.c(),
                                          transform.d()};
        std::shared_ptr<const CachedRaster> raster = Cached();
        // The content may take colours and other settings from its caller, so a raster made under
        // another state cannot be reused.
        bool stale = raster == nullptr || !raster->state.PaintsAlike(inForce);
        // The surface's scale and rotation are compared, not the form's own matrix; code that
        // changes matrix must drop the raster itself, as DoLoad does.
        for (size_t i = 0; i < linear.size() && !stale; ++i)
            stale = std::fabs(linear[i] - raster->linear[i]) >= kCacheScaleTolerance;
        // A raster cut to the visible area shows another part after a scroll.
        const Math::Matrix toDevice = matrix * transform;
        // A full raster merely moves with the form. A limited one holds a cut-out, so even a
        // scroll by 3 pixels, which changes the origin by 3, makes it stale.
        if (!stale && raster->limited)
            stale = std::fabs(toDevice.e() - raster->origin.x) >= kCacheScaleTolerance ||
                    std::fabs(toDevice.f() - raster->origin.y) >= kCacheScaleTolerance;
        if (stale) {
            raster = Render(context, *body, inForce, cancel);
            // Render hands back its raster even when it was interrupted, so the flag is read again
            // here: a half painted raster must be neither drawn nor kept.
            if (raster != nullptr && cancel.load(std::memory_order_relaxed)) {
                ReleaseCache();
                return;
            }
            if (raster != nullptr)
                SetCached(raster);
        }
        if (raster != nullptr) {
            DrawRaster(context, *raster);
            return;
        }
    }
    SurfaceStateScope state(surface);
    // The form's matrix applies first and the surface's after it. The clip below has to follow
    // this line, as bbox is given in form space.
    surface.Transform() = matrix * surface.GetTransform();
    DrawContext inner = context->Nested();
    inner.area = bbox;
    // Points at a local, which is fine because it outlives the Draw call below; the nested context
    // must not be kept any longer.
    inner.callerState = &inForce;
    surface.SetClip(Graphics::CairoRegion(bbox), Graphics::CombineMode::Intersect);
    body->Draw(&inner, cancel);
}

// Renders anew whatever the cache holds and leaves the result there for GetCachedImage and
// DrawCachedImage. Empty content returns false and keeps the earlier raster.
bool XObjectForm::RenderToImage(DrawContext* context, const GraphicsParameters& params,
                                const std::atomic<bool>& cancel) {
    if (context == nullptr || context->surface == nullptr)
        return false;
    const std::shared_ptr<PageElementSequence> body = GetContent();
    if (body == nullptr || body->empty())
        return false;
    std::shared_ptr<const CachedRaster> raster =
        Render(context, *body, params.InForce(context->callerState), cancel);
    SetCached(raster);
    return raster != nullptr;
}

// Leaves cache_ alone; whether the result is stored is up to the caller.
std::shared_ptr<const XObjectForm::CachedRaster> XObjectForm::Render(
    DrawContext* context, PageElementSequence& body, const GraphicsParameters& inForce,
    const std::atomic<bool>& cancel) const {
    Graphics::Surface& surface = *context->surface;
    const Math::Matrix transform = surface.GetTransform();
    CacheGeometry geometry = ComputeCacheGeometry(transform);
    if (geometry.limited) {
        // Only what can be seen is rendered: the area (the whole surface without one) in
        // device pixels, relative to the form's device origin.
        Math::Rectangle visible;
        if (!context->area.IsEmpty()) {
            Math::Tetragon corners(context->area);
            transform.TransformTetragon(corners);
            visible = corners.GetBoundingRectangle();
        } else {
            const Math::Size size = surface.GetPixelSize();
            visible = Math::Rectangle(0.0f, size.height, size.width, 0.0f);
        }
        // Shifted by the form's device origin, because geometry.box was computed without the
        // translation and the two must share an origin before they are intersected.
        visible.Offset(-geometry.toDevice.e(), -geometry.toDevice.f());
        // When nothing is visible, the box shrinks to a point and CacheSide turns it into a raster
        // of 2 by 2 pixels.
        if (!geometry.box.Intersect(visible))
            geometry.box = Math::Rectangle(geometry.box.left, geometry.box.bottom,
                                           geometry.box.left, geometry.box.bottom);
        geometry.width = CacheSide(geometry.box.Width());
        geometry.height = CacheSide(geometry.box.Height());
        // A visible area that is itself beyond the limits is cut further.
        geometry.width = std::min<int64_t>(geometry.width, kMaxCacheSide);
        geometry.height = std::min<int64_t>(geometry.height, kMaxCacheSide);
        // The height gets what the width leaves of the pixel limit; the division rounds down, so
        // the product stays within it.
        geometry.height = std::min<int64_t>(geometry.height, kMaxCachePixels / geometry.width);
    }
    auto image = std::make_shared<Graphics::CairoImage>(static_cast<uint32_t>(geometry.width),
                                                        static_cast<uint32_t>(geometry.height),
                                                        Graphics::kImageFormatArgb32);
    auto raster = std::make_shared<CachedRaster>();
    raster->image = image;
    // Stored in the form Draw compares: the surface's linear part without the form's matrix,
    // whereas origin below comes from the combined matrix.
    raster->linear = {transform.a(), transform.b(), transform.c(), transform.d()};
    raster->limited = geometry.limited;
    raster->box = geometry.box;
    raster->origin = Math::Point(geometry.toDevice.e(), geometry.toDevice.f());
    raster->state = inForce;
    Graphics::CairoSurface target(*image);
    // The alpha byte is zero, so pixels the content leaves untouched stay transparent when the
    // raster is drawn.
    target.Clear(0x00FFFFFFu);
    // The content lands one pixel in from the raster's corner.
    const Math::Matrix& m = geometry.toDevice;
    // The translation is replaced rather than added to: with box.left at -20 it becomes 21, and
    // the box's left edge lands on -20 + 21 = 1.
    target.Transform() = Math::Matrix::MatrixFromCoefficients(
        m.a(), m.b(), m.c(), m.d(), 1.0f - geometry.box.left, 1.0f - geometry.box.bottom);
    target.SetClip(Graphics::CairoRegion(bbox), Graphics::CombineMode::Intersect);
    DrawContext inner = context->Nested();
    inner.surface = &target;
    inner.area = bbox;
    // Nested forms paint straight into this raster instead of making rasters of their own.
    inner.useFormCache = false;
    // Uses the raster's own copy of the state, which lives as long as the raster does.
    inner.callerState = &raster->state;
    body.Draw(&inner, cancel);
    return raster;
}

// Draws whatever raster is there without checking that it matches the present scale or state, and
// draws nothing if there is none.
void XObjectForm::DrawCachedImage(DrawContext* context, const GraphicsParameters&) {
    if (context == nullptr || context->surface == nullptr)
        return;
    if (std::shared_ptr<const CachedRaster> raster = Cached())
        DrawRaster(context, *raster);
}

void XObjectForm::DrawRaster(DrawContext* context, const CachedRaster& raster) const {
    Graphics::Surface& surface = *context->surface;
    const Math::Matrix toDevice = matrix * surface.GetTransform();
    // A pure translation, since scale and rotation are already in the pixels. The - 1 undoes the
    // margin Render left: with the origin at 100 and box.left at -20 the raster starts at 79, and
    // its pixel 1 falls on 80.
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(
        1.0f, 0.0f, 0.0f, 1.0f, toDevice.e() + raster.box.left - 1.0f,
        toDevice.f() + raster.box.bottom - 1.0f);
    surface.SetAntialiasing(true);
    surface.SetHighQualityInterpolation(false);
    surface.DrawImage(raster.image);
}

}  // namespace Core
