#pragma once

#include <memory>

namespace Core {

class PDFObject;
class Repository;

// Something that stands for a form XObject (a stamp, a button icon) and can tell where that
// form's stream lives among the objects of the document a resource repository serves.
class FormXObjectHolder {
public:
    virtual ~FormXObjectHolder() = default;

    // What names the form's stream in the repository's document: a reference to it when the
    // holder has one there; anything else (or nothing) when it has none.
    virtual std::shared_ptr<const PDFObject> GetFormReference(Repository& repository) const = 0;

protected:
    FormXObjectHolder() = default;
    FormXObjectHolder(const FormXObjectHolder&) = default;
    FormXObjectHolder& operator=(const FormXObjectHolder&) = default;
};

}  // namespace Core
