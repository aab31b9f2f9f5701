#pragma once

#include <wx/string.h>

class SignatureCertificates;
class wxWindow;

namespace Core {
class Document;
}

// What a row's editor may need beyond its value: the document an event's actions belong to,
// the window that owns the dialogs and the certificate list of the certificate rows.
struct PropertyItemContext {
    Core::Document* document = nullptr;
    wxWindow* owner = nullptr;
    SignatureCertificates* certificates = nullptr;
};

// The side of a grid row that the pane talks to, whatever its value type. A row knows no
// property: the binding (PropertyItemView) overrides WriteBack to give the row's value to it.
class PropertyItem {
public:
    virtual ~PropertyItem() = default;

    // The grid has taken a value typed or chosen in the row. Most rows just write it back; a
    // row whose choices are commands (the certificate row's "New...") acts on it first.
    virtual void OnGridChanged() { WriteBack(); }
    virtual void SetContext(const PropertyItemContext& context) { context_ = context; }
    const PropertyItemContext& GetContext() const noexcept { return context_; }

    // The row's value as the binding reads it is written to the property.
    virtual void WriteBack() {}

protected:
    PropertyItem() = default;

private:
    PropertyItemContext context_;
};
