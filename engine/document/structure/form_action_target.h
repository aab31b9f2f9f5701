#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Core {

class FdfDocument;
class PDFObjectReference;

// One element of the Fields list of a ResetForm or SubmitForm action: a field given by the
// reference to its dictionary, or by its fully qualified name.
struct FormFieldEntry {
    std::shared_ptr<const PDFObjectReference> reference;
    std::string name;
    bool byName = false;
};

// What the form actions do with the document's interactive form. The form model implements
// it, so that the actions need nothing of the form above this interface.
//
// A root field is selected when `include` equals whether some entry lists it: by name when the
// names are equal byte for byte, by reference when the object numbers are equal. Descendants
// go with their root.
class FormActionTarget {
public:
    // Resets the selected fields to their default values.
    virtual void ResetFields(const std::vector<FormFieldEntry>& fields, bool include) = 0;
    // "name=value&" for every selected field with a value (the value URL-escaped); empty when
    // a required field is empty, which the form has then told the user.
    virtual std::string ExportUrlEncoded(const std::vector<FormFieldEntry>& fields,
                                         bool include) = 0;
    // A new FDF document with the values of the selected fields; none on the same refusal.
    virtual std::unique_ptr<FdfDocument> ExportFDF(const std::vector<FormFieldEntry>& fields,
                                                   bool include) = 0;
    // Sets the fields named in the document to its values.
    virtual void ImportFDF(const FdfDocument& document) = 0;

protected:
    FormActionTarget() = default;
    FormActionTarget(const FormActionTarget&) = default;
    FormActionTarget& operator=(const FormActionTarget&) = default;
    ~FormActionTarget() = default;
};

}  // namespace Core
