#pragma once

#include <memory>
#include <string>

#include <iosfwd>

namespace Core {
class AcroForm;
class FormField;
class WidgetAnnotation;
}  // namespace Core

namespace PdfcoreTool {

// A field's full name as a user reads it: each partial name a PDF text string (UTF-16 after
// the bytes FE FF, else PDFDocEncoding), joined by ".".
std::u16string FieldNameText(const Core::FormField& field);

// The field a user names on the command line, in UTF-8: the one of that full name byte for
// byte, else the terminal field whose name reads so as text; empty when there is none.
std::shared_ptr<Core::FormField> FindNamedField(const Core::AcroForm& form,
                                                const std::string& name);

// After the widget's appearance was built: the letters of its text that no font it tried
// draws, named on `err` with the field's name. False when there were some.
bool TellUndrawable(const Core::WidgetAnnotation& widget, std::ostream& err);

}  // namespace PdfcoreTool
