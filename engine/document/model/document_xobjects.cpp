// The XObjects the engine document makes for the GUI: a page of another document as one form
// XObject, a picture as a form XObject, a picture as the whole first page, and a form XObject
// of another document as the first page. The forms answered are loaded, their content built
// into elements; the first page gets elements of its own, which its next save writes.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "engine/base/geometry/matrix.h"
#include "engine/base/runtime/critical_section.h"
#include "engine/document/model/document.h"
#include "engine/document/model/form_xobject_holder.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/external_object_cloner.h"
#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// The size a page gets when it names none.
constexpr Math::Rectangle kDefaultBox(0.0f, 792.0f, 612.0f, 0.0f);
// Page units per inch when one unit is one pixel of a 96 dpi image.
constexpr float kUnitsPerInch = 72.0f;
// The resolution of a picture that states none, as the system's pictures take it.
constexpr float kDefaultResolution = 96.0f;

// A stream in the decoded state, so that the writer compresses it.
std::shared_ptr<PDFObjectStream> DecodedStream(std::string_view bytes) {
    auto stream = std::make_shared<PDFObjectStream>();
    if (!bytes.empty()) {
        auto* data = static_cast<uint8_t*>(std::malloc(bytes.size()));
        if (data == nullptr) {
            throw std::bad_alloc();
        }
        std::memcpy(data, bytes.data(), bytes.size());
        stream->SetData(data, static_cast<uint32_t>(bytes.size()));
        stream->SetDataState(StreamDataState::Decoded);
        // Nothing in a file holds these bytes until the next save.
        stream->SetReleasable(false);
    }
    return stream;
}

// Appends the decoded data of the stream the reference names; a stream that cannot be decoded
// adds nothing. Answers whether it added a stream.
bool AppendDecoded(PDFFile& file, const PDFObjectReference& reference, std::string& out) {
    // Decoded data the source held already may be an edit of its own: it stays.
    const auto* before = DirectAs<PDFObjectStream>(file.LoadObjByRef(reference));
    const bool held = before != nullptr && before->GetDataState() == StreamDataState::Decoded;
    PDFObjectStream* stream = file.Load_Source_Stream(reference);
    if (stream->GetDataState() != StreamDataState::Decoded) {
        return false;
    }
    if (stream->GetDataSize() > 0) {
        out.append(reinterpret_cast<const char*>(stream->GetData()), stream->GetDataSize());
    }
    if (!held) {
        stream->FreeData();
    }
    return true;
}

// The page's content streams one after the other, decoded; false when none could be read.
bool PageContent(PDFFile& file, const PDFObject* contents, std::string& out) {
    if (contents == nullptr) {
        return false;
    }
    const PDFObject* array = contents;
    if (const auto* reference = DirectAs<PDFObjectReference>(contents)) {
        const PDFObject* target = file.LoadObjByRef(*reference);
        if (PDFObjectStream::ClassOf(*target)) {
            return AppendDecoded(file, *reference, out);
        }
        array = target;
    }
    const auto* streams = DirectAs<PDFObjectArray>(array);
    if (streams == nullptr) {
        return false;
    }
    bool any = false;
    for (size_t i = 0; i < streams->GetCount(); ++i) {
        if (const auto* element = DirectAs<PDFObjectReference>(streams->Get(i))) {
            // The division between the streams of an array separates tokens: "12" followed by
            // "3 w" must not become "123 w".
            const size_t before = out.size();
            if (any) {
                out.push_back('\n');
            }
            if (AppendDecoded(file, *element, out)) {
                any = true;
            } else {
                out.resize(before);
            }
        }
    }
    return any;
}

std::unique_ptr<PDFObjectArray> MatrixArray(const Math::Matrix& m) {
    auto array = std::make_unique<PDFObjectArray>();
    for (float value : {m.a(), m.b(), m.c(), m.d(), m.e(), m.f()}) {
        array->Add(PDFObjectReal(value));
    }
    return array;
}

// A box as [left bottom right top].
std::unique_ptr<PDFObjectArray> BoxArray(const Math::Rectangle& box) {
    auto array = std::make_unique<PDFObjectArray>();
    for (float value :
         {box.left, std::min(box.top, box.bottom), box.right, std::max(box.top, box.bottom)}) {
        array->Add(PDFObjectReal(value));
    }
    return array;
}

// The dots per inch of an image, 96 when it names none that can be used.
float Resolution(float dpi) {
    return std::isfinite(dpi) && dpi > 0.0f ? dpi : kDefaultResolution;
}

void SetAllBoxes(PdfPage& leaf, const Math::Rectangle& box) {
    leaf.SetMediaBox(box);
    leaf.SetCropBox(box);
    leaf.SetBleedBox(box);
    leaf.SetTrimBox(box);
    leaf.SetArtBox(box);
}

// A form XObject over a stream of this document's file, its content built into elements.
std::shared_ptr<XObjectForm> LoadFormXObject(const PDFObjectReference& stream,
                                             Repository& repository) {
    auto form = std::make_shared<XObjectForm>();
    PDFObjectReference reference(stream.GetObjectNumber(), stream.GetGeneration());
    form->Load(&reference, &repository);
    return form;
}

// The page's resource names become the form's: the names its content was built with, and its
// Resources dictionary for the names looked up later (an image given up and reloaded). The
// uses the page's old names held in the repository are given back.
void HandOverResources(PageResources& form, const PDFObjectDictionary* source,
                       PageResources& page) {
    page.ReleaseAll();
    page.Clear();
    page.Load(source);
    page.TakeOver(form);
}

}  // namespace

std::shared_ptr<XObjectForm> Document::CreateFormXObjectFromPage(Document& source, int32_t index) {
    if (index < 0 || index >= source.GetPageCount() || repository_ == nullptr) {
        return nullptr;
    }
    Page* page = source.GetPageRepository().Find(index);
    const PdfPage* leaf = page->GetPdfPage();
    if (leaf == nullptr) {
        return nullptr;
    }
    PDFFile& sourceFile = source.GetFile();
    // Reading the streams decodes them in the source's objects, and frees them again: not while
    // the source's workers load or draw pages that share them.
    const Locker sourceWorkersOut(source.GetFileLock());
    PDFFile::AccessGuard access(sourceFile);
    std::lock_guard sourceContent(page->GetContentLock());
    CloneMap map;

    std::string content;
    const bool hasContent = PageContent(sourceFile, leaf->GetContents(), content);
    std::shared_ptr<PDFObjectStream> stream =
        hasContent ? DecodedStream(content) : std::make_shared<PDFObjectStream>();
    stream->SetObject("Type", PDFObjectName("XObject"));
    stream->SetObject("Subtype", PDFObjectName("Form"));

    // The page's resources and media box as the page has them, its own or inherited from the
    // nodes above it: a form has no tree to inherit from.
    if (const CPDF_Dictionary* resources = leaf->GetResources()) {
        std::shared_ptr<PDFObject> copy = resources->Save();
        ExternalObjectCloner(sourceFile, *file_, map).Rewrite(*copy);
        stream->SetObject("Resources", *copy);
    }
    const Math::Rectangle box = leaf->GetMediaBox().IsEmpty() ? kDefaultBox : leaf->GetMediaBox();
    stream->SetObject("BBox", *BoxArray(box));
    // Shown upright, as the page is.
    Math::Matrix matrix;
    matrix.RotateBox(static_cast<float>(page->GetRotate()), box, false);
    if (!matrix.IsIdentity()) {
        stream->SetObject("Matrix", *MatrixArray(matrix));
    }
    // The form keeps the stream as its reference: saved unchanged, it writes the page's content
    // as it was copied, whatever its elements make of it.
    return LoadFormXObject(*file_->AddIndirectObject(std::move(stream)), *repository_);
}

std::shared_ptr<XObjectForm> Document::CreateFormXObjectFromImage(
    const std::shared_ptr<Image1>& image) {
    if (image == nullptr || repository_ == nullptr) {
        return nullptr;
    }
    auto picture = std::make_shared<XObjectImage>(image);
    const auto width = static_cast<float>(image->GetWidth());
    const auto height = static_cast<float>(image->GetHeight());

    auto form = std::make_shared<XObjectForm>();
    form->bbox = Math::Rectangle(0.0f, height, width, 0.0f);
    form->SetResources(std::make_shared<PageResources>(repository_.get()));
    const std::string name = form->GetResources()->AddResource(picture);
    // The unit image stretched to width x height.
    GraphicsParameters parameters;
    parameters.ctm.ScalePercentXY(width * 100.0f, height * 100.0f, false);
    auto content = std::make_shared<PageElementSequence>();
    content->Append(std::make_unique<RasterImage>(name, picture, parameters));
    form->SetContent(std::move(content));
    return form;
}

void Document::SetFirstPageImage(const std::shared_ptr<Image1>& image,
                                 const std::shared_ptr<Image1>& mask, int32_t filterKind,
                                 std::vector<uint8_t> jpeg) {
    Page* page = GetPage(0);
    if (page == nullptr || page->GetPdfPage() == nullptr || image == nullptr) {
        return;
    }
    // The page makes the picture's element after loading what it shows, so that the picture
    // goes after the page's elements.
    std::unique_ptr<RasterImage> element = page->CreateRasterImage(image, mask);
    auto& picture = static_cast<XObjectImage&>(*element->GetXObject());
    if (filterKind != 0)
        picture.SetFilterKind(filterKind);
    if (!jpeg.empty())
        picture.SetSourceData(std::move(jpeg));

    // The picture keeps its size in inches: its pixels over its resolution, at 72 page units
    // to the inch.
    const float width =
        static_cast<float>(image->GetWidth()) * kUnitsPerInch / Resolution(image->GetXResolution());
    const float height = static_cast<float>(image->GetHeight()) * kUnitsPerInch /
                         Resolution(image->GetYResolution());
    // Turned against the page's rotation, so that the picture is upright as the page is shown.
    element->params.ctm.ScalePercentXY(width * 100.0f, height * 100.0f, false);
    element->params.ctm.Rotate(static_cast<float>(page->GetRotate()), false);

    std::unique_lock content(page->GetContentLock());
    // The picture starts at the origin; its bounds are the page's boxes. Every element
    // carries its whole graphics state, so nothing the page's content set before (a matrix,
    // a clip) moves or cuts the picture when the page is written.
    const Math::Rectangle placed = element->GetBoundingBox();
    element->params.ctm.Translate(-placed.left, -placed.bottom, false);
    const Math::Rectangle box = element->GetBoundingBox();
    page->GetContent().Append(std::move(element));
    SetAllBoxes(*page->GetPdfPage(), box);
    // The raster lock comes before the content lock: the drawing is reset without it.
    content.unlock();
    page->ResetRendering();
}

bool Document::SetFirstPageFromForm(const FormXObjectHolder* holder, Document* source) {
    if (holder == nullptr || source == nullptr || repository_ == nullptr) {
        return false;
    }
    Repository* repository = source->GetRepository();
    if (repository == nullptr) {
        return false;
    }
    const std::shared_ptr<const PDFObject> named = holder->GetFormReference(*repository);
    const auto* reference = DirectAs<PDFObjectReference>(named.get());
    if (reference == nullptr) {
        return false;
    }
    Page* page = GetPage(0);
    if (page == nullptr || page->GetPdfPage() == nullptr) {
        return false;
    }
    // The source's workers stay out while its objects are read and copied.
    const Locker sourceWorkersOut(source->GetFileLock());
    // Only a form's content can become a page's: not a page dictionary, not an image.
    {
        PDFFile::AccessGuard access(source->GetFile());
        const auto* stream = DirectAs<PDFObjectStream>(source->GetFile().LoadObjByRef(*reference));
        if (stream == nullptr) {
            return false;
        }
        const auto* subtype = DirectAs<PDFObjectName>(stream->GetObject("Subtype"));
        if (subtype != nullptr && subtype->GetValue() != "Form") {
            return false;
        }
    }
    CloneMap map;
    const std::shared_ptr<PDFObjectReference> copy = CloneExternalObject(*source, *reference, map);
    const auto* stream = DirectAs<PDFObjectStream>(file_->LoadObjByRef(*copy));
    if (stream == nullptr) {
        // A stream whose data could not be read.
        return false;
    }
    const PDFObjectDictionary* resources = nullptr;
    if (const PDFObject* entry = stream->GetObject("Resources")) {
        resources = entry->As<PDFObjectDictionary>(*file_);
    }
    // Errors building the form's elements pass before the page is touched.
    const std::shared_ptr<XObjectForm> form = LoadFormXObject(*copy, *repository_);

    // Loaded first, so that a load still to come cannot parse the old content over the form's.
    page->Load();
    std::unique_lock content(page->GetContentLock());
    if (form->GetResources() != nullptr) {
        HandOverResources(*form->GetResources(), resources, page->GetResources());
    }
    PageElementSequence& elements = page->GetContent();
    elements.Clear();
    if (const std::shared_ptr<PageElementSequence>& moved = form->GetContent()) {
        while (!moved->empty()) {
            elements.Append(moved->Release(0));
        }
    }
    if (!form->GetBBox().IsEmpty()) {
        SetAllBoxes(*page->GetPdfPage(), form->GetBBox());
    }
    page->MarkContentEdited();
    content.unlock();
    page->ResetRendering();
    return true;
}

}  // namespace Core
