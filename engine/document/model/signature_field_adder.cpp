/*
 * Builds a signature field together with its widget and ties them to the form and to a page. The
 * widget's dictionary is made first and registered as an indirect object, then the form creates
 * the field, and the widget loads itself from that dictionary. The widget joins the field and the
 * page's annotations once it has loaded. Failures return null with the reason in `error`.
 */
#include "engine/document/model/signature_field_adder.h"

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/signature_form_field.h"
#include "engine/forms/signature_widget_annotation.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Signatures exist and the file is to be changed only by appending (SigFlags 1 | 2).
constexpr int64_t kSigFlags = 3;
// The widget is printed (F 4).
constexpr int64_t kPrintFlag = 4;

}  // namespace

std::shared_ptr<SignatureFormField> SignatureFieldAdder::Add(int32_t pageIndex,
                                                             const Math::Rectangle& rect,
                                                             std::string name, std::string& error) {
    // Cleared up front so that after a failed Add GetWidget does not return the widget of an
    // earlier one.
    widget_.reset();
    const std::shared_ptr<AcroForm> form = document_.GetAcroForm();
    // The range is checked before the lookup, so a negative or too large index ends in the error
    // below.
    Page* page = pageIndex >= 0 && pageIndex < document_.GetPageCount()
                     ? document_.GetPageRepository().Find(pageIndex)
                     : nullptr;
    // The message counts pages from 1: index 4 is reported as page 5.
    if (form == nullptr || page == nullptr || page->GetPdfPage() == nullptr) {
        error = form == nullptr ? "the document is not loaded"
                                : "there is no page " + std::to_string(pageIndex + 1);
        return nullptr;
    }
    // An empty name skips the search, as it asks for an automatic name and cannot clash.
    if (!name.empty() && form->FindField(name) != nullptr) {
        error = "a field named \"" + name + "\" exists already";
        return nullptr;
    }
    PDFFile& file = document_.GetFile();
    // The widget's dictionary, which the field takes over when the form is saved.
    auto dictionary = std::make_shared<PDFObjectDictionary>();
    dictionary->SetObject("Type", std::make_unique<PDFObjectName>("Annot"));
    dictionary->SetObject("Subtype", std::make_unique<PDFObjectName>("Widget"));
    dictionary->SetObject("Rect", std::make_unique<PDFObjectArray>(rect));
    dictionary->SetObject("F", std::make_unique<PDFObjectInt>(kPrintFlag));
    dictionary->SetObject("P", page->GetPdfPage()->GetOwnReference());
    // Registered before the widget loads, because Load takes the reference along with the
    // dictionary.
    const std::shared_ptr<PDFObjectReference> reference = file.AddIndirectObject(dictionary);
    const auto made =
        std::dynamic_pointer_cast<SignatureFormField>(form->CreateSignatureField(nullptr));
    // Null covers both a form that returned no field and one that returned a field of another
    // type.
    if (made == nullptr) {
        error = "the document's form cannot take the field";
        return nullptr;
    }
    made->SetPartialName(name);
    form->SetSignatureFlags(kSigFlags);
    auto widget = std::make_shared<SignatureWidgetAnnotation>(
        document_.GetRepository(), document_.GetRoot(), rect, document_.GetPredefinedAppStreams());
    // The widget is given its field before Load and the field gets the widget after it, so a
    // widget that does not load is not entered into the field.
    widget->SetFormField(made);
    if (!widget->Load(*dictionary, reference.get())) {
        error = "the field's widget does not load";
        return nullptr;
    }
    made->AddWidget(widget);
    page->GetAnnotationsManager().AddWidget(widget);
    widget->SetModified(true);
    // Stored last, so GetWidget returns a widget only when Add has succeeded.
    widget_ = std::move(widget);
    return made;
}

}  // namespace Core
