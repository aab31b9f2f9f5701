#include "engine/document/model/page.h"

#include <cmath>
#include <exception>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page_element_action.h"
#include "engine/document/model/page_workers.h"
#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/optimize_settings.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/forms/acro_form.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"
#include "engine/render/images/image_conversion.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Inches per point and pixels per inch of the display.
constexpr double kInchesPerPoint = 0.013889;
constexpr float kPixelsPerInch = 96.0f;
constexpr float kMillimetresPerPoint = 0.35278f;

// The screen a page is shown on, for the choice between whole-page and visible-part rasters.
constexpr int32_t kScreenPixels = 1920 * 1080;

float PixelsPerUnit(float userUnit) {
    // Rounded to float after the first product, as every other size of the page is.
    return static_cast<float>(userUnit * kInchesPerPoint) * kPixelsPerInch;
}

Repository* RepositoryOf(Document* document) {
    return document != nullptr ? document->GetRepository() : nullptr;
}

// The PDF syntax of an entry of the page object, empty without one: what the elements were
// built from.
std::string EntryText(const PDFObject* object) {
    if (object == nullptr)
        return {};
    CMemory_Output_Buffer out(64);
    object->Clone()->Save(out);
    return out.GetString();
}

bool IsNamed(const PDFObject* object, PDFObjectResolver& file, std::string_view name) {
    const PDFObjectName* value = object != nullptr ? object->AsName(file) : nullptr;
    return value != nullptr && value->GetValue() == name;
}

// A BDC "Artifact" element whose properties say /Type /Pagination /Subtype /Background.
bool IsBackgroundArtifact(const PageElement& element, PDFObjectResolver& file) {
    if (element.GetType() != PageElement::kMarkedSequenceWithProperties)
        return false;
    const auto& marked = static_cast<const BDCElement&>(element);
    const PDFObjectDictionary* properties = marked.GetProperties();
    return marked.GetTag() == "Artifact" && properties != nullptr &&
           IsNamed(properties->GetObject("Type"), file, "Pagination") &&
           IsNamed(properties->GetObject("Subtype"), file, "Background");
}

// Throws, naming it, when a content stream of the page is one the file has but cannot read:
// the page would otherwise show nothing of it without a word.
void RefuseUnreadableContent(const PDFObject& contents, PDFFile& file) {
    const auto check = [&file](const PDFObject* part) -> const PDFObject* {
        const auto* reference = DirectAs<PDFObjectReference>(part);
        if (reference == nullptr) {
            return part;
        }
        const PDFObject* object = file.LoadObjByRef(*reference);
        if (const std::optional<std::string> broken =
                file.GetObjectStore()->GetBrokenReason(reference->GetObjectNumber())) {
            CORE_THROW(CObjects_Exception, 17,
                       "Content stream " + std::to_string(reference->GetObjectNumber()) + " " +
                           std::to_string(reference->GetGeneration()) +
                           " cannot be read: " + *broken);
        }
        return object;
    };
    if (const auto* array = DirectAs<PDFObjectArray>(check(&contents))) {
        for (size_t i = 0; i < array->GetCount(); ++i) {
            check(array->Get(i));
        }
    }
}

}  // namespace

Page::UsedState::UsedState(Document* document) : resources(RepositoryOf(document)) {}

Page::UsedState::~UsedState() = default;

Page::Page(PdfPage* pdfPage, Document* document) : pdfPage_(pdfPage), document_(document) {
    // The pixels per unit come from the leaf when first asked for: making the pages of a
    // document reads no page dictionary.
    if (pdfPage_ != nullptr) {
        screenPixels_ = kScreenPixels;
    }
}

Page::UsedState& Page::Used() {
    std::call_once(usedOnce_, [this] {
        used_ = std::make_unique<UsedState>(document_);
        usedMade_.store(true, std::memory_order_release);
    });
    return *used_;
}

Page::UsedState* Page::UsedIfAny() const noexcept {
    return usedMade_.load(std::memory_order_acquire) ? used_.get() : nullptr;
}

Page::~Page() {
    if (document_ != nullptr) {
        document_->GetPageLoader().Remove(this);
        document_->GetPageRenderer().Remove(this);
        document_->GetThumbRenderer().Remove(this);
    }
    Unload(true);
}

void Page::ResetRendering() {
    if (document_ != nullptr) {
        document_->GetPageRenderer().Remove(this);
    }
    std::lock_guard raster(rasterMutex_);
    if (UsedState* used = UsedIfAny()) {
        used->workRaster.surface.reset();
        used->thumbnailRaster.surface.reset();
    }
}

void Page::DropRasters() {
    if (document_ != nullptr) {
        document_->GetPageRenderer().Remove(this);
        document_->GetThumbRenderer().Remove(this);
    }
    std::lock_guard raster(rasterMutex_);
    std::lock_guard front(frontMutex_);
    if (UsedState* used = UsedIfAny()) {
        used->workRaster = PageRaster();
        used->frontRaster = PageRaster();
        used->thumbnailRaster = PageRaster();
    }
    renderState_.store(RenderPending);
}

Math::Rectangle Page::GetCropBox() {
    if (pdfPage_ == nullptr) {
        return Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (pdfPage_->GetCropBox().IsEmpty()) {
        pdfPage_->SetCropBox(Math::Rectangle(0.0f, 792.0f, 612.0f, 0.0f));
    }
    return pdfPage_->GetCropBox();
}

Math::Size Page::GetCropBoxSize() {
    const Math::Rectangle box = GetCropBox();
    return {box.Width(), box.Height()};
}

int32_t Page::GetRotate() const {
    return pdfPage_ == nullptr ? 0 : pdfPage_->GetRotate();
}

void Page::SetRotate(int32_t rotate) {
    if (pdfPage_ != nullptr) {
        pdfPage_->SetRotate(rotate);
    }
}

bool Page::IsQuarterTurned() const {
    // The remainder keeps its sign: -90 is not a quarter turn here (the page tree has made it
    // 270 already).
    return (GetRotate() / 90) % 2 == 1;
}

Math::Size Page::GetSize() {
    Math::Size size = GetCropBoxSize();
    if (IsQuarterTurned()) {
        std::swap(size.width, size.height);
    }
    const Math::Size perUnit = GetDevicePixelsPerUnit();
    return {size.width * perUnit.width, size.height * perUnit.height};
}

Math::Size Page::GetDevicePixelsPerUnit() const {
    if (pdfPage_ != nullptr && !deviceMetricsSet_) {
        return GetPixelsPerUnit();
    }
    return {pixelsPerUnitX_, pixelsPerUnitY_};
}

Math::Size Page::GetPixelSize(bool keepOrientation) {
    const Math::Size box = GetCropBoxSize();
    const Math::Size perUnit = GetPixelsPerUnit();
    Math::Size size{box.width * perUnit.width, box.height * perUnit.height};
    if (IsQuarterTurned() != keepOrientation) {
        std::swap(size.width, size.height);
    }
    return size;
}

Math::Size Page::GetSizeMm() {
    const Math::Size box = GetCropBoxSize();
    const double width = box.width * 25.4 / 72.0;
    const double height = box.height * 25.4 / 72.0;
    const int32_t rotate = GetRotate();
    if (rotate % 90 == 0) {
        return (rotate / 90) % 2 != 0
                   ? Math::Size(static_cast<float>(height), static_cast<float>(width))
                   : Math::Size(static_cast<float>(width), static_cast<float>(height));
    }
    const double angle = rotate * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {static_cast<float>(std::fabs(width * c - height * s)),
            static_cast<float>(std::fabs(width * s + height * c))};
}

Math::Size Page::GetPixelsPerUnit() const {
    const float perUnit = PixelsPerUnit(pdfPage_ == nullptr ? 1.0f : pdfPage_->GetUserUnit());
    return {perUnit, perUnit};
}

float Page::GetInchesPerUnit() const {
    return static_cast<float>((pdfPage_ == nullptr ? 1.0f : pdfPage_->GetUserUnit()) *
                              kInchesPerPoint);
}

float Page::GetMillimetresPerUnit() const {
    return kMillimetresPerPoint * (pdfPage_ == nullptr ? 1.0f : pdfPage_->GetUserUnit());
}

PDFFile::AccessGuard Page::FileAccess() {
    if (document_ == nullptr) {
        return {};
    }
    return PDFFile::AccessGuard(document_->GetFile());
}

void Page::Load(LoadParts parts) {
    const auto access = FileAccess();
    // Off the loader's queue first; a load in progress on the loader holds the load lock, and
    // this one waits for it.
    if (document_ != nullptr && GetLoadState() == LoadQueued) {
        document_->GetPageLoader().Remove(this);
    }
    {
        std::lock_guard load(loadMutex_);
        if (GetLoadState() == Loaded) {
            return;
        }
        try {
            DoLoad(parts);
        } catch (...) {
            if (GetLoadState() != Loaded) {
                loadState_.store(NotLoaded);
            }
            throw;
        }
    }
    if (document_ != nullptr) {
        if (CoreColontitleMng* colontitles = document_->GetColontitleManager()) {
            colontitles->AfterPageLoaded();
        }
        document_->GetPageRenderer().PageLoaded();
        document_->GetThumbRenderer().PageLoaded();
    }
}

bool Page::TryLoad(LoadParts parts) noexcept {
    try {
        Load(parts);
        return true;
    } catch (...) {
        return false;
    }
}

void Page::RequestLoad() {
    const LoadState state = GetLoadState();
    if (state == Loaded || state == LoadQueued) {
        return;
    }
    if (document_ == nullptr) {
        Load();
        return;
    }
    document_->GetPageLoader().Enqueue(this);
}

void Page::DoLoad(LoadParts parts) {
    // The whole load runs under the content lock: what it reads of the page object (Resources,
    // Contents) and what it builds (resources, elements) are what foreground edits change under
    // that same lock, so an edit never meets a load of the same page half-way, on whichever
    // thread the load runs.
    std::lock_guard content(contentMutex_);
    if (GetLoadState() == Loaded) {
        return;
    }
    LoadResourcesAndContent();
    if (parts == LoadParts::kContentAndAnnotations) {
        std::lock_guard annotations(annotationsMutex_);
        LoadAnnotations();
    }
    if (document_ != nullptr) {
        if (CoreColontitleMng* colontitles = document_->GetColontitleManager()) {
            colontitles->OnPageLoaded(*this);
        }
    }
    loadState_.store(Loaded);
    loadedOnce_.store(true);
}

void Page::LoadResourcesAndContent() {
    if (pdfPage_ == nullptr || document_ == nullptr) {
        return;
    }
    // A page object that could not be read, or one of whose entries is malformed, cannot be
    // shown: its reason reaches the caller, and the page stays unloaded.
    if (const std::exception_ptr failure = pdfPage_->GetLoadFailure()) {
        std::rethrow_exception(failure);
    }
    PDFFile& file = pdfPage_->GetFile();
    // Errors resolving the Resources entry reach the caller; the page stays unloaded.
    if (CPDF_Dictionary* resources = pdfPage_->GetResources()) {
        Used().resources.Load(resources->Get_Dictionary(file));
    }
    loadedFrom_ = LoadedEntries();
    const PDFObject* contents = pdfPage_->GetContents();
    if (contents == nullptr) {
        return;
    }
    RefuseUnreadableContent(*contents, file);
    contentIncomplete_.store(false);
    contentEdited_.store(false);
    // The content belongs to the page object; the parse only reads it.
    std::unique_ptr<PDFObject> copy = contents->Clone();
    try {
        if (Used().content.LoadContentStream(copy.get(), Used().resources) != 0) {
            contentIncomplete_.store(true);
        }
    } catch (const std::runtime_error&) {
        // The page shows what was built before the error.
        contentIncomplete_.store(true);
    }
}

void Page::Unload(bool dropAnnotations) {
    if (document_ != nullptr) {
        document_->GetPageLoader().Remove(this);
    }
    std::lock_guard load(loadMutex_);
    // A raster being drawn finishes before its elements go.
    std::lock_guard raster(rasterMutex_);
    std::lock_guard content(contentMutex_);
    // A page never used has nothing to drop.
    UsedState* used = UsedIfAny();
    if (GetLoadState() == Loaded && used != nullptr) {
        // The blocks point into the runs of the content. Their storage goes too: a long document
        // read page after page would otherwise keep every page's room for blocks.
        std::vector<TextBlock>().swap(used->textBlocks);
        std::vector<std::unique_ptr<TextObject>>().swap(used->formTexts);
        textBlocksBuilt_ = false;
        used->content.Clear();
        used->resources.ReleaseAll();
        // A page of the file also lets its copy of the Resources dictionary go: its next load
        // copies it again from its page object, and a long document read page after page would
        // otherwise keep one of every page. A page made in memory has no page object to read
        // it from.
        if (pdfPage_ != nullptr)
            used->resources.Load(nullptr);
        // What the elements were built from matters only while they stand; the next load
        // writes it again.
        std::string().swap(loadedFrom_);
        loadState_.store(NotLoaded);
    } else if (GetLoadState() == Loaded || GetLoadState() == LoadQueued) {
        loadState_.store(NotLoaded);
    }
    if (dropAnnotations && used != nullptr) {
        std::lock_guard annotations(annotationsMutex_);
        if (used->annotations != nullptr)
            used->annotations->Clear();
    }
}

std::vector<GraphicsObject*> Page::CollectImages() {
    std::vector<GraphicsObject*> images;
    CollectImages(GetContent(), images);
    return images;
}

void Page::CollectImages(PageElement& element, std::vector<GraphicsObject*>& images) {
    switch (element.GetType()) {
        case PageElement::kSequence:
        case PageElement::kMarkedSequence:
        case PageElement::kMarkedSequenceWithProperties:
            for (const std::unique_ptr<PageElement>& child :
                 static_cast<PageElementSequence&>(element).GetChildren())
                CollectImages(*child, images);
            break;
        case PageElement::kInlineImage:
        case PageElement::kRasterImage:
            images.push_back(static_cast<GraphicsObject*>(&element));
            break;
        default:
            break;
    }
}

AnnotationsManager& Page::GetAnnotationsManager() {
    std::lock_guard annotations(annotationsMutex_);
    LoadAnnotations();
    return Annotations();
}

AnnotationsManager& Page::Annotations() {
    UsedState& used = Used();
    if (used.annotations == nullptr) {
        used.annotations = std::make_unique<AnnotationsManager>(
            document_ != nullptr ? document_->GetPredefinedAppStreams() : nullptr);
    }
    return *used.annotations;
}

void Page::LoadAnnotations() {
    AnnotationsManager& manager = Annotations();
    if (manager.IsLoaded()) {
        return;
    }
    CPDF_Array* annots = pdfPage_ != nullptr ? pdfPage_->GetAnnotations() : nullptr;
    if (annots == nullptr || document_ == nullptr || document_->GetRepository() == nullptr) {
        manager.SetLoaded(true);
        return;
    }
    try {
        PDFFile& file = pdfPage_->GetFile();
        const PDFObjectArray* array = annots->Get_Array(file);
        manager.Load(array, annots->GetReference(), document_->GetRoot(),
                     document_->GetRepository(), document_->GetAcroForm().get());
    } catch (const std::runtime_error&) {
        // An /Annots that is no array: the page has no annotations to show.
    }
    manager.SetLoaded(true);
}

void Page::MarkLoaded() noexcept {
    loadState_.store(Loaded);
    loadedOnce_.store(true);
}

void Page::MarkContentEdited() noexcept {
    contentEdited_.store(true);
    SetModified(true);
}

bool Page::HitTest(const Math::Point& point, PageElement*& hit) {
    if (document_ != nullptr) {
        if (CoreColontitleMng* colontitles = document_->GetColontitleManager()) {
            if (colontitles->HitTest(point, hit, *this)) {
                return true;
            }
        }
    }
    std::lock_guard content(contentMutex_);
    return Used().content.HitTest(point, hit);
}

bool Page::IsEmpty() {
    const auto access = FileAccess();
    if (IsLoaded()) {
        std::lock_guard content(contentMutex_);
        return Used().content.empty();
    }
    if (pdfPage_ == nullptr || pdfPage_->GetContents() == nullptr) {
        return true;
    }
    std::lock_guard content(contentMutex_);
    std::unique_ptr<PDFObject> copy = pdfPage_->GetContents()->Clone();
    return PageElementSequence::IsContentEmpty(copy.get(), pdfPage_->GetFile());
}

PageElement* Page::FindBackgroundArtifact(size_t& index) {
    if (pdfPage_ == nullptr) {
        return nullptr;
    }
    std::lock_guard content(contentMutex_);
    for (; index < Used().content.size(); ++index) {
        PageElement* element = Used().content.GetChild(index);
        if (IsBackgroundArtifact(*element, pdfPage_->GetFile())) {
            return element;
        }
    }
    return nullptr;
}

int32_t Page::GetLastBackgroundIndex() {
    int32_t last = -1;
    for (size_t index = 0; FindBackgroundArtifact(index) != nullptr; ++index) {
        last = static_cast<int32_t>(index);
    }
    return last;
}

bool Page::HasBackground() {
    size_t index = 0;
    return FindBackgroundArtifact(index) != nullptr;
}

std::unique_ptr<MultipleAction> Page::BuildBackgroundAction(uint32_t color) {
    auto action = std::make_unique<MultipleAction>();
    const int32_t pageIndex = document_ != nullptr ? document_->GetPageIndex(this) : NoPage;
    // Each removal runs after the ones before it, so its index is counted without them.
    int32_t removed = 0;
    for (size_t index = 0; FindBackgroundArtifact(index) != nullptr; ++index) {
        action->Add(PageElementAction::Removal(pageIndex, static_cast<int32_t>(index) - removed++));
    }

    auto properties = std::make_unique<PDFObjectDictionary>();
    properties->SetObject("Type", PDFObjectName("Pagination"));
    properties->SetObject("Subtype", PDFObjectName("Background"));
    auto artifact = std::make_unique<BDCElement>("Artifact", *properties);
    GraphicsParameters parameters;
    std::shared_ptr<Resource> rgb = Used().resources.Get("DeviceRGB", Resource::kColorSpace);
    if (rgb != nullptr) {
        Used().resources.AddResource(rgb);
        parameters.fillColor =
            std::make_shared<Color>(std::static_pointer_cast<ColorSpace>(rgb), color);
    }
    auto fill = std::make_unique<VectorImage>(parameters);
    fill->SetPaintOperation(3);
    if (pdfPage_ != nullptr) {
        fill->AddRect(pdfPage_->GetMediaBox());
    }
    artifact->Append(std::move(fill));
    action->Add(PageElementAction::Insertion(pageIndex, 0, std::move(artifact)));
    return action;
}

void Page::BringToFront(PageElement* element) {
    std::lock_guard content(contentMutex_);
    if (!Used().content.Contains(element)) {
        return;
    }
    while (Used().content.BringForward(element)) {
    }
    MarkContentEdited();
}

void Page::SendToBack(PageElement* element) {
    const int32_t backgrounds = GetLastBackgroundIndex();
    std::lock_guard content(contentMutex_);
    if (!Used().content.Contains(element)) {
        return;
    }
    PageElementSequence& sequence = Used().content;
    const size_t target = static_cast<size_t>(backgrounds + 1);
    if (target >= sequence.size()) {
        throw std::out_of_range("SendToBack: no place above the backgrounds");
    }
    // Straight to its place: passed back a step at a time, the element would go into each
    // marked-content group on its way, the last background's among them.
    size_t index = 0;
    while (index < sequence.size() && sequence.GetChild(index) != element) {
        ++index;
    }
    if (index < sequence.size() && index <= target) {
        return;
    }
    sequence.Insert(sequence.Remove(element), target);
    MarkContentEdited();
}

namespace {

// A mask as a soft mask must be: 8-bit DeviceGray samples without decode ranges. A mask in
// another form (another space or depth, decode ranges) is converted.
std::shared_ptr<Image1> GreySoftMask(const std::shared_ptr<Image1>& mask) {
    const ColorSpace* space = mask->GetColorSpace().get();
    if (mask->GetBitsPerComponent() == 8 && mask->GetDecodeRanges().empty() && space != nullptr &&
        space->GetSpaceKind() == ColorSpace::kDeviceGray) {
        return mask;
    }
    auto grey = std::make_shared<Image1>(mask->GetWidth(), mask->GetHeight(), 8,
                                         ColorSpaceDeviceGray::GetShared());
    grey->SetResolution(mask->GetXResolution(), mask->GetYResolution());
    ConvertToGray8(*mask, grey->GetData(Image1::kWrite), grey->GetRowBytes());
    return grey;
}

}  // namespace

std::unique_ptr<RasterImage> Page::CreateRasterImage(const std::shared_ptr<Image1>& image,
                                                     const std::shared_ptr<Image1>& mask) {
    if (image == nullptr || image->GetDataSize() < 0) {
        throw std::invalid_argument("CreateRasterImage: an image without samples");
    }
    if (mask != nullptr && mask->GetDataSize() < 0) {
        throw std::invalid_argument("CreateRasterImage: a mask without samples");
    }
    const auto access = FileAccess();
    // The element goes into the content of a loaded page: one inserted before the load would
    // be lost when the content is parsed.
    Load();
    auto xObject = std::make_shared<XObjectImage>(image);
    if (mask != nullptr) {
        // A stencil keeps its meaning (set bits leave the page unpainted) as an explicit mask;
        // any other mask is the picture's alpha.
        if (mask->IsImageMask()) {
            xObject->SetMask(std::make_shared<XObjectImage>(mask));
        } else {
            xObject->SetSoftMask(std::make_shared<XObjectImage>(GreySoftMask(mask)));
        }
    }
    std::string name;
    {
        std::lock_guard content(contentMutex_);
        name = Used().resources.AddResource(xObject);
    }
    // Edited, so that a page whose content did not all parse is written from its elements too,
    // the new one among them.
    MarkContentEdited();
    return std::make_unique<RasterImage>(std::move(name), std::move(xObject), GraphicsParameters());
}

void CollectImageElements(PageElementSequence& sequence, std::vector<PageElement*>& images) {
    for (const std::unique_ptr<PageElement>& child : sequence.GetChildren()) {
        switch (child->GetType()) {
            case PageElement::kSequence:
            case PageElement::kMarkedSequence:
            case PageElement::kMarkedSequenceWithProperties:
                CollectImageElements(static_cast<PageElementSequence&>(*child), images);
                break;
            case PageElement::kInlineImage:
            case PageElement::kRasterImage:
                images.push_back(child.get());
                break;
            default:
                break;
        }
    }
}

void Page::SaveContent() {
    // An optimised save writes unchanged pages too.
    if (!IsModified() && !OptimizeSettings::IsEnabled()) {
        return;
    }
    // A page never loaded has no elements: its content streams are what it shows, and only its
    // page object (a new place in the tree, a new rotation or box) is written back.
    if (!IsLoaded() && !WasLoadedOnce()) {
        CommitPageObject();
        SetModified(false);
        return;
    }
    // Contents or Resources given to the page object since the load are what the page shows
    // now: the elements are built from them before they are written.
    if (IsLoaded() && pdfPage_ != nullptr && LoadedEntries() != loadedFrom_) {
        Unload(false);
        Load();
        SetModified(true);
    }
    // Content that did not parse completely is written back from the elements only when they
    // were edited: otherwise what was not parsed would be lost.
    if (pdfPage_ != nullptr && document_ != nullptr &&
        (IsContentComplete() || contentEdited_.load())) {
        std::lock_guard content(contentMutex_);
        PDFFile& file = pdfPage_->GetFile();
        Used().resources.Clear();
        ContentWriteContext context;
        CMemory_Output_Buffer out(1024);
        Used().content.WriteContent(out, Used().resources, context, file);
        if (CoreColontitleMng* colontitles = document_->GetColontitleManager()) {
            colontitles->WriteToPage(out, Used().resources, context, file, *this);
        }
        context.EndClipping(out);
        const std::string data = out.GetString();
        auto stream = std::make_shared<PDFObjectStream>(std::string_view(data));
        stream->SetDataState(StreamDataState::Decoded);
        stream->SetReleasable(false);
        pdfPage_->SetContents(file.AddIndirectObject(stream)->Clone());
        SaveResources();
    } else {
        CommitPageObject();
    }
    SetModified(false);
}

void Page::SaveResources() {
    // The names in the tables are those the parse met. Content it did not read to its end may
    // use others: the page's own Resources stay, so that nothing it uses is dropped.
    if (pdfPage_ != nullptr && !IsContentComplete() && !contentEdited_.load()) {
        CommitPageObject();
        return;
    }
    if (pdfPage_ != nullptr) {
        if (OptimizeSettings::IsEnabled()) {
            // Downsampling judges an image by the resolution it is shown at on this page.
            std::lock_guard content(contentMutex_);
            for (GraphicsObject* placed : CollectImages()) {
                if (placed->GetType() != PageElement::kRasterImage)
                    continue;
                const std::shared_ptr<XObject>& object =
                    static_cast<RasterImage*>(placed)->GetXObject();
                if (object != nullptr && object->GetSubtype() == XObject::kImage)
                    static_cast<XObjectImage&>(*object).NotePlacement(placed->params.ctm);
            }
        }
        std::unique_ptr<PDFObjectDictionary> dictionary = Used().resources.BuildDictionary();
        // Marked content names its property lists as it found them, and the tables never hold
        // them: the page's own /Properties stays with the names that refer to it.
        if (std::unique_ptr<PDFObject> properties = OriginalProperties()) {
            if (dictionary == nullptr)
                dictionary = std::make_unique<PDFObjectDictionary>();
            if (dictionary->GetObject("Properties") == nullptr)
                dictionary->SetObject("Properties", std::move(properties));
        }
        if (dictionary == nullptr) {
            pdfPage_->SetResources(nullptr);
        } else {
            pdfPage_->SetResources(std::make_unique<CPDF_Dictionary>(
                dictionary.get(), 62, "Page resources are neither a dictionary nor a reference"));
        }
    }
    CommitPageObject();
}

std::string Page::LoadedEntries() const {
    if (pdfPage_ == nullptr)
        return {};
    const CPDF_Dictionary* resources = pdfPage_->GetResources();
    return EntryText(pdfPage_->GetContents()) + "\n" +
           (resources != nullptr ? EntryText(resources->Save().get()) : std::string());
}

std::unique_ptr<PDFObject> Page::OriginalProperties() {
    if (pdfPage_ == nullptr || pdfPage_->GetResources() == nullptr)
        return nullptr;
    PDFFile& file = pdfPage_->GetFile();
    const PDFObjectDictionary* resources = pdfPage_->GetResources()->Get_Dictionary(file);
    const PDFObject* properties =
        resources != nullptr ? resources->GetObject("Properties") : nullptr;
    return properties != nullptr ? properties->Clone() : nullptr;
}

void Page::SaveAnnotations() {
    std::lock_guard annotations(annotationsMutex_);
    // A page never used has read no annotations.
    const UsedState* used = UsedIfAny();
    if (pdfPage_ == nullptr || used == nullptr || used->annotations == nullptr ||
        !used->annotations->IsLoaded()) {
        return;
    }
    const std::unique_ptr<PDFObjectReference> saved = used->annotations->Save(pdfPage_->GetFile());
    if (saved == nullptr) {
        return;
    }
    // A new /Annots array becomes the page's entry.
    const CPDF_Array* current = pdfPage_->GetAnnotations();
    const PDFObjectReference* held = current != nullptr ? current->GetReference() : nullptr;
    if (held == nullptr || held->GetObjectNumber() != saved->GetObjectNumber()) {
        pdfPage_->SetAnnotations(
            std::make_unique<CPDF_Array>(saved.get(), 49, "Page object format error: Annots"));
        CommitPageObject();
    }
}

void Page::CommitPageObject() {
    if (pdfPage_ != nullptr) {
        pdfPage_->WriteBack();
        // What was written is what the elements stand for now.
        if (IsLoaded()) {
            loadedFrom_ = LoadedEntries();
        }
    }
}

}  // namespace Core
