// The XObjects the engine document makes for the GUI: a page of another document as one form
// XObject, a picture as a form XObject, a picture as the whole first page, and a form XObject
// of another document as the first page.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "base/core_exception.h"
#include "document/external_object_cloner.h"
#include "document/object_cast.h"
#include "document/pdf_page.h"
#include "geometry/matrix.h"
#include "geometry/tetragon.h"
#include "images/image1.h"
#include "objects/pdf_objects.h"
#include "pdf_document/document.h"
#include "pdf_document/form_xobject_holder.h"
#include "pdf_document/image_xobject_writer.h"
#include "pdf_document/page.h"
#include "wrappers/pdf_object_wrapper.h"

namespace Core {

namespace {

// The size a page gets when it names none.
constexpr Math::Rectangle kDefaultBox(0.0f, 792.0f, 612.0f, 0.0f);
// Page units per inch when one unit is one pixel of a 96 dpi image.
constexpr float kUnitsPerInch = 96.0f;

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

// The first name of the prefix and a number, counting from the dictionary's size, that the
// dictionary does not hold yet.
std::string FreeName(const PDFObjectDictionary& dictionary, std::string_view prefix) {
    for (size_t n = dictionary.GetCount();; ++n) {
        std::string name = std::string(prefix) + std::to_string(n);
        if (dictionary.GetObject(name) == nullptr) {
            return name;
        }
    }
}

// The dots per inch of an image, 96 when it names none that can be used.
float Resolution(float dpi) {
    return std::isfinite(dpi) && dpi > 0.0f ? dpi : kUnitsPerInch;
}

// "q a b c d e f cm /Name Do Q".
std::string PlacementContent(const Math::Matrix& matrix, const std::string& name) {
    return "q\n" + matrix.ToString() + " cm\n/" + name + " Do\nQ\n";
}

}  // namespace

std::shared_ptr<PDFObjectReference> Document::CreateFormXObjectFromPage(Document& source,
                                                                        int32_t index) {
    if (index < 0 || index >= source.GetPageCount()) {
        return nullptr;
    }
    Page* page = source.GetPageRepository().Find(index);
    const PdfPage* leaf = page->GetPdfPage();
    if (leaf == nullptr) {
        return nullptr;
    }
    PDFFile& sourceFile = source.GetFile();
    PDFFile::AccessGuard access(sourceFile);
    CloneMap map;

    std::string content;
    const bool hasContent = PageContent(sourceFile, leaf->GetContents(), content);
    std::shared_ptr<PDFObjectStream> form =
        hasContent ? DecodedStream(content) : std::make_shared<PDFObjectStream>();
    form->SetObject("Type", PDFObjectName("XObject"));
    form->SetObject("Subtype", PDFObjectName("Form"));

    // The page's resources and media box as the page has them, its own or inherited from the
    // nodes above it: a form has no tree to inherit from.
    if (const CPDF_Dictionary* resources = leaf->GetResources()) {
        std::shared_ptr<PDFObject> copy = resources->Save();
        ExternalObjectCloner(sourceFile, *file_, map).Rewrite(*copy);
        form->SetObject("Resources", *copy);
    }
    const Math::Rectangle box = leaf->GetMediaBox().IsEmpty() ? kDefaultBox : leaf->GetMediaBox();
    form->SetObject("BBox", *BoxArray(box));
    // Shown upright, as the page is.
    Math::Matrix matrix;
    matrix.RotateBox(static_cast<float>(page->GetRotate()), box, false);
    if (!matrix.IsIdentity()) {
        form->SetObject("Matrix", *MatrixArray(matrix));
    }
    return file_->AddIndirectObject(std::move(form));
}

std::shared_ptr<PDFObjectReference> Document::CreateFormXObjectFromImage(
    const std::shared_ptr<Image1>& image) {
    if (image == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<PDFObjectReference> picture = WriteImageXObject(*file_, *image);
    const auto width = static_cast<float>(image->GetWidth());
    const auto height = static_cast<float>(image->GetHeight());

    PDFObjectDictionary xobjects;
    const std::string name = FreeName(xobjects, "X");
    xobjects.SetObject(name, *picture);
    PDFObjectDictionary resources;
    resources.SetObject("XObject", xobjects);

    // The unit image stretched to width x height.
    Math::Matrix matrix;
    matrix.ScalePercentXY(width * 100.0f, height * 100.0f, false);
    std::shared_ptr<PDFObjectStream> form = DecodedStream(PlacementContent(matrix, name));
    form->SetObject("Type", PDFObjectName("XObject"));
    form->SetObject("Subtype", PDFObjectName("Form"));
    form->SetObject("BBox", *BoxArray(Math::Rectangle(0.0f, height, width, 0.0f)));
    form->SetObject("Resources", resources);
    return file_->AddIndirectObject(std::move(form));
}

void Document::SetFirstPageImage(const std::shared_ptr<Image1>& image,
                                 const std::shared_ptr<Image1>& mask) {
    Page* page = GetPage(0);
    if (page == nullptr || page->GetPdfPage() == nullptr || image == nullptr) {
        return;
    }
    PdfPage& leaf = *page->GetPdfPage();
    const std::shared_ptr<PDFObjectReference> picture =
        WriteImageXObject(*file_, *image, mask.get());

    // One page unit per pixel of a 96 dpi image: an image of another resolution keeps its size
    // in inches.
    const float width =
        static_cast<float>(image->GetWidth()) * kUnitsPerInch / Resolution(image->GetXResolution());
    const float height = static_cast<float>(image->GetHeight()) * kUnitsPerInch /
                         Resolution(image->GetYResolution());
    // Turned against the page's rotation, so that the picture is upright as the page is shown.
    Math::Matrix matrix;
    matrix.ScalePercentXY(width * 100.0f, height * 100.0f, false);
    matrix.Rotate(static_cast<float>(page->GetRotate()), false);
    Math::Tetragon corners(Math::Rectangle(0.0f, 1.0f, 1.0f, 0.0f));
    matrix.TransformTetragon(corners);
    // The picture starts at the origin; its bounds are the page's boxes.
    const Math::Rectangle placed = corners.GetBoundingRectangle();
    matrix.Translate(-placed.left, -placed.bottom, false);
    const Math::Rectangle box(0.0f, placed.top - placed.bottom, placed.right - placed.left, 0.0f);

    std::lock_guard content(page->GetContentLock());
    // The image enters the page's resources under a fresh name.
    std::unique_ptr<PDFObject> resources;
    if (CPDF_Dictionary* current = leaf.GetResources()) {
        if (const PDFObjectDictionary* dictionary = current->Get_Dictionary(*file_)) {
            resources = dictionary->Clone();
        }
    }
    auto* dictionary = DirectAs<PDFObjectDictionary>(resources.get());
    if (dictionary == nullptr) {
        resources = std::make_unique<PDFObjectDictionary>();
        dictionary = static_cast<PDFObjectDictionary*>(resources.get());
    }
    std::unique_ptr<PDFObject> xobjects;
    if (const PDFObject* held = ResolvedOrNull(dictionary->GetObject("XObject"), *file_)) {
        if (PDFObjectDictionary::ClassOf(*held)) {
            xobjects = held->Clone();
        }
    }
    if (xobjects == nullptr) {
        xobjects = std::make_unique<PDFObjectDictionary>();
    }
    auto& names = static_cast<PDFObjectDictionary&>(*xobjects);
    const std::string name = FreeName(names, "X");
    names.SetObject(name, *picture);
    dictionary->SetObject("XObject", std::move(xobjects));
    leaf.SetResources(std::make_unique<CPDF_Dictionary>(resources.get(), 49, "Resources"));

    // The picture is drawn after what the page shows already, which is kept in its own
    // graphics state so that it cannot move the picture.
    auto contents = std::make_unique<PDFObjectArray>();
    std::string placement = PlacementContent(matrix, name);
    if (const PDFObject* current = leaf.GetContents()) {
        const PDFObject* resolved = current->Resolve(*file_);
        const auto* list = DirectAs<PDFObjectArray>(resolved);
        if (PDFObjectStream::ClassOf(*resolved) || (list != nullptr && list->GetCount() > 0)) {
            contents->Add(*file_->AddIndirectObject(DecodedStream("q\n")));
            if (list != nullptr) {
                for (size_t i = 0; i < list->GetCount(); ++i) {
                    contents->Add(*list->Get(i));
                }
            } else {
                contents->Add(*current);
            }
            placement = "Q\n" + placement;
        }
    }
    contents->Add(*file_->AddIndirectObject(DecodedStream(placement)));
    leaf.SetContents(std::move(contents));

    leaf.SetMediaBox(box);
    leaf.SetCropBox(box);
    leaf.SetBleedBox(box);
    leaf.SetTrimBox(box);
    leaf.SetArtBox(box);
    page->SetModified(true);
    page->ResetRendering();
}

bool Document::SetFirstPageFromForm(const FormXObjectHolder* holder, Document* source) {
    if (holder == nullptr || source == nullptr) {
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
    // Only a form's content can become a page's.
    {
        PDFFile::AccessGuard access(source->GetFile());
        const auto* named = DirectAs<PDFObjectStream>(source->GetFile().LoadObjByRef(*reference));
        if (named == nullptr) {
            return false;
        }
        const auto* subtype = DirectAs<PDFObjectName>(named->GetObject("Subtype"));
        if (subtype != nullptr && subtype->GetValue() != "Form") {
            return false;
        }
    }
    CloneMap map;
    const std::shared_ptr<PDFObjectReference> copy = CloneExternalObject(*source, *reference, map);
    auto* form = DirectAs<PDFObjectStream>(file_->LoadObjByRef(*copy));
    if (form == nullptr) {
        // Not a stream, or one whose data could not be read.
        return false;
    }
    Math::Rectangle box = kDefaultBox;
    bool hasBox = false;
    if (const auto* bbox =
            DirectAs<PDFObjectArray>(ResolvedOrNull(form->GetObject("BBox"), *file_));
        bbox != nullptr && bbox->GetCount() == 4) {
        box = bbox->GetRectangle(*file_);
        hasBox = !box.IsEmpty();
    }
    std::unique_ptr<PDFObject> resources = form->RemoveObject("Resources");

    // The form's stream becomes the page's content stream: the same data and filters, without
    // the entries that only a form has.
    for (const char* key : {"Type", "Subtype", "FormType", "BBox", "Matrix"}) {
        form->RemoveObject(key);
    }
    PdfPage& leaf = *page->GetPdfPage();
    std::lock_guard content(page->GetContentLock());
    if (resources != nullptr &&
        (PDFObjectDictionary::ClassOf(*resources) || PDFObjectReference::ClassOf(*resources))) {
        leaf.SetResources(std::make_unique<CPDF_Dictionary>(resources.get(), 49, "Resources"));
    } else {
        leaf.SetResources(std::make_unique<CPDF_Dictionary>());
    }
    leaf.SetContents(copy->Clone());
    if (hasBox) {
        leaf.SetMediaBox(box);
        leaf.SetCropBox(box);
        leaf.SetBleedBox(box);
        leaf.SetTrimBox(box);
        leaf.SetArtBox(box);
    }
    page->SetModified(true);
    page->ResetRendering();
    return true;
}

}  // namespace Core
