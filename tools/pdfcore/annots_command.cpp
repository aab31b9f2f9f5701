// pdfcore annots FILE: one line per /Annots entry of every page, as the annotation model reads
// it: page, subtype, Rect, F, NM, Contents, C and M; markups add T, CA, IRT and their pop-up.
#include <memory>
#include <ostream>
#include <string>

#include "base/core_exception.h"
#include "colour/color.h"
#include "document/pdf_page.h"
#include "forms/acro_form.h"
#include "forms/annotation.h"
#include "forms/form_field.h"
#include "forms/link_annotation.h"
#include "forms/markup_annotation.h"
#include "forms/popup_annotation.h"
#include "forms/predefined_app_streams_man.h"
#include "forms/stamp_annotation.h"
#include "forms/text_annotation.h"
#include "forms/text_markup_annotation.h"
#include "forms/widget_annotation.h"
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

// The annotation object for a subtype, as the model knows the kinds so far; a widget is the one
// its field makes (the model's own when it has none).
std::shared_ptr<Core::Annotation> MakeAnnotation(ToolDocument& document,
                                                 const std::string& subtype) {
    using Core::Annotation;
    Core::Repository* repository = document.GetRepository();
    if (subtype == "Popup")
        return std::make_shared<Core::PopupAnnotation>(repository);
    Core::PredefinedAppStreamsMan* predefined = document.GetPredefinedAppStreams();
    if (subtype == "Text")
        return std::make_shared<Core::TextAnnotation>(repository, predefined);
    if (subtype == "Highlight" || subtype == "Underline" || subtype == "Squiggly" ||
        subtype == "StrikeOut")
        return std::make_shared<Core::TextMarkupAnnotation>(repository);
    if (subtype == "Stamp")
        return std::make_shared<Core::StampAnnotation>(repository, predefined);
    struct Kind {
        const char* subtype;
        int32_t type;
    };
    static constexpr Kind kMarkups[] = {
        {"Ink", Annotation::kInk},
        {"Square", Annotation::kSquare},
        {"Circle", Annotation::kCircle},
    };
    for (const Kind& kind : kMarkups) {
        if (subtype == kind.subtype)
            return std::make_shared<Core::MarkupAnnotation>(repository, kind.type);
    }
    if (subtype == "Link")
        return std::make_shared<Core::LinkAnnotation>(repository, document.GetRoot());
    if (subtype == "Widget")
        return std::make_shared<Core::WidgetAnnotation>(repository, document.GetRoot());
    return std::make_shared<Annotation>(repository, Annotation::kOther);
}

// Loads the entry: a widget through its field when the form has one for it.
bool LoadEntry(ToolDocument& document, std::shared_ptr<Core::Annotation>& annotation,
               const Core::PDFObjectDictionary& dictionary,
               const Core::PDFObjectReference* reference) {
    if (annotation->GetType() == Core::Annotation::kWidget && reference != nullptr &&
        document.GetAcroForm() != nullptr) {
        if (std::shared_ptr<Core::FormField> field =
                document.GetAcroForm()->FindFieldOfWidget(*reference)) {
            std::shared_ptr<Core::WidgetAnnotation> widget = field->FindWidget(*reference);
            if (widget == nullptr)
                widget = field->CreateWidget(dictionary, *reference, document.GetRoot());
            if (widget == nullptr)
                return false;
            annotation = widget;
            return true;
        }
    }
    return annotation->Load(dictionary, reference);
}

void ListEntry(ToolDocument& document, int32_t page, const Core::PDFObject& entry,
               std::ostream& out) {
    Core::PDFFile& file = document.GetFile();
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
    std::shared_ptr<Core::Annotation> annotation = MakeAnnotation(document, subtype);
    try {
        if (!LoadEntry(document, annotation, copy, reference)) {
            out << " " << subtype << " skipped: no Rect array\n";
            return;
        }
    } catch (const std::exception& error) {
        out << " " << subtype << " skipped: " << FirstLine(error.what()) << "\n";
        return;
    }
    out << " " << subtype;
    PrintAnnotationFields(*annotation, out);
    PrintTargetFields(document, *annotation, out);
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
                ListEntry(document, index + 1, *array.Get(i), out);
        } catch (const std::exception& error) {
            out << index + 1 << " skipped: " << FirstLine(error.what()) << "\n";
        }
    }
    return 0;
}

}  // namespace PdfcoreTool
