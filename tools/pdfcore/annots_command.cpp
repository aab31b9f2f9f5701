// pdfcore annots FILE: one line per /Annots entry of every page, as the annotation model reads
// it: page, subtype, Rect, F, NM, Contents, C and M; markups add T, CA, IRT and their pop-up.
#include <memory>
#include <ostream>
#include <string>

#include "base/core_exception.h"
#include "colour/color.h"
#include "document/pdf_page.h"
#include "forms/annotation.h"
#include "forms/markup_annotation.h"
#include "forms/popup_annotation.h"
#include "objects/pdf_date.h"
#include "objects/pdf_objects.h"
#include "pdf_document/page.h"
#include "resources/repository.h"
#include "tools/pdfcore/annotation_listing.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "wrappers/pdf_object_wrapper.h"

namespace PdfcoreTool {

namespace {

// The annotation object for a subtype, as the model knows the kinds so far.
std::shared_ptr<Core::Annotation> MakeAnnotation(Core::Repository* repository,
                                                 const std::string& subtype) {
    using Core::Annotation;
    if (subtype == "Popup")
        return std::make_shared<Core::PopupAnnotation>(repository);
    struct Kind {
        const char* subtype;
        int32_t type;
    };
    static constexpr Kind kMarkups[] = {
        {"Text", Annotation::kText},
        {"Highlight", Annotation::kTextMarkup},
        {"Underline", Annotation::kTextMarkup},
        {"Squiggly", Annotation::kTextMarkup},
        {"StrikeOut", Annotation::kTextMarkup},
        {"Stamp", Annotation::kStamp},
        {"Ink", Annotation::kInk},
        {"Square", Annotation::kSquare},
        {"Circle", Annotation::kCircle},
    };
    for (const Kind& kind : kMarkups) {
        if (subtype == kind.subtype)
            return std::make_shared<Core::MarkupAnnotation>(repository, kind.type);
    }
    if (subtype == "Link")
        return std::make_shared<Annotation>(repository, Annotation::kLink);
    if (subtype == "Widget")
        return std::make_shared<Annotation>(repository, Annotation::kWidget);
    return std::make_shared<Annotation>(repository, Annotation::kOther);
}

void ListEntry(Core::Repository& repository, int32_t page, const Core::PDFObject& entry,
               std::ostream& out) {
    Core::PDFFile& file = repository.GetPDFFile();
    out << page;
    const auto* reference = Core::PDFObjectReference::ClassOf(entry)
                                ? static_cast<const Core::PDFObjectReference*>(&entry)
                                : nullptr;
    if (reference != nullptr)
        out << " " << reference->GetObjectNumber() << "R";
    const Core::PDFObjectDictionary* dictionary = entry.AsDictionary(file);
    if (dictionary == nullptr) {
        out << " skipped: not a dictionary\n";
        return;
    }
    // A copy: the file's cache may drop its object while the annotation reads it.
    const Core::PDFObjectDictionary copy(*dictionary);
    std::string subtype;
    if (const Core::PDFObject* value = copy.GetObject("Subtype")) {
        if (const Core::PDFObjectName* name = value->AsName(file))
            subtype = name->GetValue();
    }
    if (subtype.empty()) {
        out << " skipped: no subtype\n";
        return;
    }
    std::shared_ptr<Core::Annotation> annotation = MakeAnnotation(&repository, subtype);
    try {
        if (!annotation->Load(copy, reference)) {
            out << " " << subtype << " skipped: no Rect array\n";
            return;
        }
    } catch (const std::exception& error) {
        out << " " << subtype << " skipped: " << FirstLine(error.what()) << "\n";
        return;
    }
    out << " " << subtype;
    PrintAnnotationFields(*annotation, out);
    out << "\n";
}

}  // namespace

int RunAnnots(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore annots FILE\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    Core::Repository* repository = document.GetRepository();
    for (int32_t index = 0; index < document.GetPageCount(); ++index) {
        Core::Page* page = document.GetPageRepository().Find(index);
        Core::PdfPage* leaf = page != nullptr ? page->GetPdfPage() : nullptr;
        if (leaf == nullptr || leaf->GetAnnotations() == nullptr)
            continue;
        try {
            const Core::PDFObjectArray* annots = leaf->GetAnnotations()->Get_Array(leaf->GetFile());
            if (annots == nullptr)
                continue;
            // A copy: entries are read one by one through the file's cache.
            const std::unique_ptr<Core::PDFObject> entries = annots->Clone();
            const auto& array = static_cast<const Core::PDFObjectArray&>(*entries);
            for (size_t i = 0; i < array.GetCount(); ++i)
                ListEntry(*repository, index + 1, *array.Get(i), out);
        } catch (const std::exception& error) {
            out << index + 1 << " skipped: " << FirstLine(error.what()) << "\n";
        }
    }
    return 0;
}

}  // namespace PdfcoreTool
