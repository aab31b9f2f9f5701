/*
 * Translates between form fields and the names users read and type. FieldNameText builds the
 * readable name from a field's chain of parents, and FindNamedField compares those names with the
 * typed one when the exact lookup finds nothing. TellUndrawable uses the same readable name in its
 * warning, so a user can type back what was printed.
 */
#include "tools/pdfcore/field_names.h"

#include <ostream>
#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "engine/syntax/objects/pdf_text_string.h"
#include "tools/pdfcore/document_support.h"

namespace PdfcoreTool {

namespace {

// Searches depth first and gives the first match. A field with kids is never the answer itself,
// even when its own name matches.
std::shared_ptr<Core::FormField> FindByText(const std::shared_ptr<Core::FormField>& field,
                                            const std::u16string& name) {
    if (field->GetKids().empty())
        return FieldNameText(*field) == name ? field : nullptr;
    for (const std::shared_ptr<Core::FormField>& kid : field->GetKids()) {
        if (std::shared_ptr<Core::FormField> found = FindByText(kid, name))
            return found;
    }
    return nullptr;
}

}  // namespace

std::u16string FieldNameText(const Core::FormField& field) {
    std::vector<const Core::FormField*> chain;
    // The reader keeps the tree shallow; the bound only guards the walk.
    for (const Core::FormField* at = &field; at != nullptr && chain.size() < 1000;
         at = at->GetParent())
        chain.push_back(at);
    std::u16string name;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The dot depends on the position, not on the text so far: an unnamed root above "a" gives
        // ".a".
        if (!name.empty() || it != chain.rbegin())
            name += u'.';
        name += Core::DecodeTextString((*it)->GetPartialName());
    }
    return name;
}

std::shared_ptr<Core::FormField> FindNamedField(const Core::AcroForm& form,
                                                const std::string& name) {
    if (std::shared_ptr<Core::FormField> field = form.FindField(name))
        return field;
    // The bytes can differ while the text agrees: "é" is C3 A9 as typed in UTF-8 but E9 in a
    // PDFDocEncoding name. Both sides are therefore compared as UTF-16.
    const std::u16string text = StringHelpers::FromUtf8(name);
    for (const std::shared_ptr<Core::FormField>& root : form.GetFields()) {
        if (std::shared_ptr<Core::FormField> found = FindByText(root, text))
            return found;
    }
    return nullptr;
}

bool TellUndrawable(const Core::WidgetAnnotation& widget, std::ostream& err) {
    const std::u16string& letters = widget.GetUndrawable();
    if (letters.empty())
        return true;
    const std::shared_ptr<Core::FormField> field = widget.GetFormField();
    err << "pdfcore: no font draws \"" << Utf8(letters) << "\" in field \""
        << (field != nullptr ? Utf8(FieldNameText(*field)) : std::string("?"))
        << "\"; its appearance cannot show them\n";
    return false;
}

}  // namespace PdfcoreTool
