// pdfcore annots FILE: the annotations of every page as the page's annotation list holds them,
// a line each: markups with their pop-ups and replies indented below them, links, widgets, the
// other annotations, then the entries written back as they are ("kept") that no line above
// listed; an annotation that is both loaded and kept is listed once, with "role=kept".
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/forms/annotation.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "tools/pdfcore/annotation_listing.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {

namespace {

// The object numbers of a page's kept entries, and those listed as annotations already.
struct KeptNumbers {
    std::set<int64_t> kept;
    std::set<int64_t> listed;
};

void ListAnnotation(ToolDocument& document, int32_t page, const Core::Annotation& annotation,
                    const std::string& subtype, int depth, KeptNumbers& numbers,
                    std::ostream& out) {
    out << page << " ";
    const Core::PDFObjectReference* own = annotation.GetReference();
    if (own != nullptr)
        out << own->GetObjectNumber() << "R";
    else
        out << "-";
    out << std::string(1 + 2 * depth, ' ') << subtype;
    PrintAnnotationFields(annotation, out);
    PrintTargetFields(document, annotation, out);
    if (annotation.IsDeleted())
        out << " deleted";
    if (own != nullptr && numbers.kept.count(own->GetObjectNumber()) != 0) {
        out << " role=kept";
        numbers.listed.insert(own->GetObjectNumber());
    }
    out << "\n";
}

// The subtype the annotation was read with, or the one its class writes.
std::string SubtypeOf(const Core::Annotation& annotation, Core::PDFFile& file) {
    if (const Core::PDFObjectDictionary* loaded = annotation.GetLoadedDictionary()) {
        if (const Core::PDFObject* subtype = loaded->GetObject("Subtype")) {
            if (const Core::PDFObjectName* name = subtype->AsName(file))
                return name->GetValue();
        }
    }
    static constexpr const char* kNames[] = {"Text",   "Highlight", "Link",      "Popup",
                                             "Widget", "Stamp",     "Ink",       "Square",
                                             "Circle", "TrapNet",   "Annotation"};
    const int32_t type = annotation.GetType();
    return type >= 0 && type <= 10 ? kNames[type] : "Annotation";
}

void ListMarkup(ToolDocument& document, int32_t page, const Core::MarkupAnnotation& markup,
                int depth, KeptNumbers& numbers, std::ostream& out) {
    Core::PDFFile& file = document.GetFile();
    ListAnnotation(document, page, markup, SubtypeOf(markup, file), depth, numbers, out);
    if (const auto& popup = markup.GetPopup())
        ListAnnotation(document, page, *popup, "Popup", depth + 1, numbers, out);
    for (const auto& reply : markup.GetReplies())
        ListMarkup(document, page, *reply, depth + 1, numbers, out);
}

void ListKept(ToolDocument& document, int32_t page, const Core::PDFObject& entry,
              std::ostream& out) {
    Core::PDFFile& file = document.GetFile();
    out << page << " ";
    if (Core::PDFObjectReference::ClassOf(entry))
        out << static_cast<const Core::PDFObjectReference&>(entry).GetObjectNumber() << "R";
    else
        out << "-";
    out << " kept:";
    const Core::PDFObjectDictionary* dictionary = entry.AsDictionary(file);
    const Core::PDFObject* subtype =
        dictionary != nullptr ? dictionary->GetObject("Subtype") : nullptr;
    const Core::PDFObjectName* name = subtype != nullptr ? subtype->AsName(file) : nullptr;
    if (dictionary == nullptr)
        out << " not a dictionary";
    else if (name == nullptr)
        out << " no subtype";
    else
        out << " " << name->GetValue();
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
    Core::PDFFile& file = document.GetFile();
    for (int32_t index = 0; index < document.GetPageCount(); ++index) {
        Core::Page* page = document.GetPageRepository().Find(index);
        if (page == nullptr)
            continue;
        try {
            Core::AnnotationsManager& annotations = page->GetAnnotationsManager();
            KeptNumbers numbers;
            for (const auto& kept : annotations.GetKeptEntries()) {
                if (Core::PDFObjectReference::ClassOf(*kept))
                    numbers.kept.insert(
                        static_cast<const Core::PDFObjectReference&>(*kept).GetObjectNumber());
            }
            for (const auto& markup : annotations.GetMarkups())
                ListMarkup(document, index + 1, *markup, 0, numbers, out);
            for (const auto& link : annotations.GetLinks())
                ListAnnotation(document, index + 1, *link, "Link", 0, numbers, out);
            for (const auto& widget : annotations.GetWidgets())
                ListAnnotation(document, index + 1, *widget, "Widget", 0, numbers, out);
            for (const auto& other : annotations.GetOtherAnnotations())
                ListAnnotation(document, index + 1, *other, SubtypeOf(*other, file), 0, numbers,
                               out);
            for (const auto& kept : annotations.GetKeptEntries()) {
                if (Core::PDFObjectReference::ClassOf(*kept) &&
                    numbers.listed.count(
                        static_cast<const Core::PDFObjectReference&>(*kept).GetObjectNumber()) != 0)
                    continue;
                ListKept(document, index + 1, *kept, out);
            }
        } catch (const std::exception& error) {
            out << index + 1 << " - kept: " << FirstLine(error.what()) << "\n";
        }
    }
    return 0;
}

}  // namespace PdfcoreTool
