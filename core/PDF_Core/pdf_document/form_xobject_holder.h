#pragma once

#include <memory>

namespace Core {

class PDFFile;
class PDFObject;

// Something that stands for a form XObject of a document (a stamp, a button icon) and can tell
// where that form's stream lives in a given document's file.
class FormXObjectHolder {
public:
    virtual ~FormXObjectHolder() = default;

    // What names the form's stream in `file`: a reference to it when the holder has one there;
    // anything else (or nothing) when it has none.
    virtual std::shared_ptr<const PDFObject> GetFormReference(PDFFile& file) const = 0;

protected:
    FormXObjectHolder() = default;
    FormXObjectHolder(const FormXObjectHolder&) = default;
    FormXObjectHolder& operator=(const FormXObjectHolder&) = default;
};

}  // namespace Core
