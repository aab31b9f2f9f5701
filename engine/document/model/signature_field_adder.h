#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/geometry/rectangle.h"

namespace Core {

class Document;
class SignatureFormField;
class SignatureWidgetAnnotation;

// Adds visible signature fields to a document: a field merged with its one widget on a page,
// entered into the form (made when the catalog has none, with SigFlags 3) and into the page's
// annotations, its widget showing the built-in logo. The field is signed after the next save
// once it has a digital ID (SignatureFormField::SetCertificate).
class SignatureFieldAdder {
public:
    explicit SignatureFieldAdder(Document& document) : document_(document) {}

    // The field on the page (from 0) at the rectangle in page units, named `name` or, when that
    // is empty, "Signature1", "Signature2" ... (the first that is free). Empty with `error` set
    // for a page that is not there, a name in use or a document without a form.
    std::shared_ptr<SignatureFormField> Add(int32_t pageIndex, const Math::Rectangle& rect,
                                            std::string name, std::string& error);
    // The widget of the field Add made last.
    const std::shared_ptr<SignatureWidgetAnnotation>& GetWidget() const noexcept { return widget_; }

private:
    Document& document_;
    std::shared_ptr<SignatureWidgetAnnotation> widget_;
};

}  // namespace Core
