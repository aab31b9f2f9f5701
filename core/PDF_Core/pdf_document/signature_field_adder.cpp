/*
 * Adds a signature field without a value to an open document. The page and the name are checked
 * before the file is touched; then the form dictionary is made if there is none, the field is
 * written as a new object and registered with the form, and a widget for it is put on the page.
 * Each stage uses the reference or object made by the one before, so the order is fixed. A refusal
 * sets the error text and returns null.
 */
#include "pdf_document/signature_field_adder.h"

#include "document/pdf_page.h"
#include "document/pdf_root.h"
#include "forms/acro_form.h"
#include "forms/annotations_manager.h"
#include "forms/signature_form_field.h"
#include "forms/signature_widget_annotation.h"
#include "objects/pdf_objects.h"
#include "parser/pdf_file.h"
#include "pdf_document/document.h"
#include "pdf_document/page.h"
#include "wrappers/pdf_object_wrapper.h"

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
    // Cleared first, so that after a failed call the adder does not still hold the widget of an
    // earlier one.
    widget_.reset();
    const std::shared_ptr<AcroForm> form = document_.GetAcroForm();
    Page* page = pageIndex >= 0 && pageIndex < document_.GetPageCount()
                     ? document_.GetPageRepository().Find(pageIndex)
                     : nullptr;
    if (form == nullptr || page == nullptr || page->GetPdfPage() == nullptr) {
        // Page indexes count from 0 and the message from 1: index 4 is reported as page 5. A page
        // without a page object is reported the same way.
        error = form == nullptr ? "the document is not loaded"
                                : "there is no page " + std::to_string(pageIndex + 1);
        return nullptr;
    }
    if (name.empty()) {
        // Tries numbers until one is free: with Signature1 and Signature2 taken, the third pass
        // settles on Signature3.
        for (int i = 1; name.empty(); ++i) {
            if (form->FindFieldByName("Signature" + std::to_string(i)) == nullptr)
                name = "Signature" + std::to_string(i);
        }
    } else if (form->FindFieldByName(name) != nullptr) {
        error = "a field named \"" + name + "\" exists already";
        return nullptr;
    }
    PDFFile& file = document_.GetFile();
    if (!form->HasFormDictionary()) {
        auto dictionary = std::make_shared<PDFObjectDictionary>();
        dictionary->SetObject("Fields", std::make_unique<PDFObjectArray>());
        // The dictionary becomes an indirect object so that the document root and the form can
        // both refer to the same one.
        const std::shared_ptr<PDFObjectReference> reference =
            file.AddIndirectObject(std::move(dictionary));
        document_.GetRoot()->SetAcroForm(std::make_unique<CPDF_Dictionary>(*reference));
        form->SetFormDictionary(*reference);
    }
    // Field and widget share one dictionary, as PDF allows for a field with a single widget: FT
    // and T belong to the field, Subtype, Rect, F and P to the widget.
    auto field = std::make_shared<PDFObjectDictionary>();
    field->SetObject("FT", std::make_unique<PDFObjectName>("Sig"));
    field->SetObject("T", std::make_unique<PDFObjectLiteral>(name));
    field->SetObject("Type", std::make_unique<PDFObjectName>("Annot"));
    field->SetObject("Subtype", std::make_unique<PDFObjectName>("Widget"));
    field->SetObject("Rect", std::make_unique<PDFObjectArray>(rect));
    field->SetObject("F", std::make_unique<PDFObjectInt>(kPrintFlag));
    field->SetObject("P", page->GetPdfPage()->GetOwnReference());
    const std::shared_ptr<PDFObjectReference> reference = file.AddIndirectObject(field);
    if (!form->AddField(*reference)) {
        error = "the document's form cannot take the field";
        return nullptr;
    }
    // Looked up by object number, which belongs to this dictionary alone; the cast gives null when
    // the form holds it as another kind of field.
    const auto made = std::dynamic_pointer_cast<SignatureFormField>(
        form->FindFieldByNumber(reference->GetObjectNumber()));
    if (made == nullptr) {
        error = "the new field is not a signature field of the form";
        return nullptr;
    }
    // SigFlags on the form dictionary, which the form holds as a reference.
    if (CPDF_Dictionary* wrapper = document_.GetRoot()->GetAcroForm()) {
        if (PDFObjectDictionary* dictionary = wrapper->Get_Dictionary(file))
            dictionary->SetObject("SigFlags", std::make_unique<PDFObjectInt>(kSigFlags));
    }
    auto widget = std::make_shared<SignatureWidgetAnnotation>(
        document_.GetRepository(), document_.GetRoot(), rect, document_.GetPredefinedAppStreams());
    widget->SetFormField(made);
    if (!widget->Load(*field, reference.get())) {
        error = "the field's widget does not load";
        return nullptr;
    }
    page->GetAnnotationsManager().AddWidget(widget);
    widget->SetModified(true);
    // Stored only after every stage has succeeded, so widget_ is set exactly when a field is
    // returned.
    widget_ = std::move(widget);
    return made;
}

}  // namespace Core
