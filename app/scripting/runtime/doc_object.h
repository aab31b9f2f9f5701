#pragma once

#include <string>

#include <jsapi.h>

#include "engine/document/model/document.h"

namespace Core {
class AcroForm;
class FormField;
}  // namespace Core

namespace JSApi {

class DocumentHost;

// The field's full name as scripts name it: its parents' partial names and its own, each
// decoded as a PDF text string, joined by dots.
std::u16string FullFieldName(const Core::FormField& field);
// Resets every field of the form to its default.
void ResetAllFields(Core::AcroForm& form);

// The one-page document new pages are copied from; opened without asking anyone.
class EmptyTemplateDocument final : public Core::Document {
public:
    bool RequestPassword() override;
};

// The "Doc" class: the global object of every document's context. Its first reserved slot holds
// the document's host; its prototype carries the document methods and inherits the shared
// global values.
bool BuildDocTemplate(JSContext* cx, JS::HandleObject globalTemplate);
// The class of document globals.
const JSClass* GetDocInstanceTemplate();
// A new document global bound to no host, in the shared compartment; null when the classes are
// not built or the engine failed. Its realm has the standard classes.
JSObject* NewDocObject(JSContext* cx);
void ReleaseDocTemplate();

// Binds the document global to the host (null unbinds).
void SetDocHost(JSObject* global, DocumentHost* host);
// The host of a document global; null for any other object or an unbound one.
DocumentHost* GetDocHost(JSObject* object);

}  // namespace JSApi
