/*
 * Operands gather in a memory buffer and reach the output stream when End adds the operator, so a
 * line is passed on whole. Real, Name and Object append one operand with a trailing space, and the
 * other methods call them in the order PDF syntax wants and finish with End. An operation that
 * skipped End would leave its operands at the front of the next line.
 */
#include "tools/pdfcore/content_printer.h"

#include <string>

#include "engine/syntax/objects/pdf_object_array.h"
#include "engine/syntax/objects/pdf_object_dictionary.h"
#include "engine/syntax/objects/pdf_object_string.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace PdfcoreTool {

void ContentPrinter::Real(float value) {
    line_->WriteReal(value);
    line_->PutChar(' ');
}

void ContentPrinter::Name(std::string_view name) {
    Core::WritePDFName(*line_, name);
    line_->PutChar(' ');
}

void ContentPrinter::Object(Core::PDFObject& object) {
    object.Save(*line_);
    line_->PutChar(' ');
}

void ContentPrinter::End(const char* op) {
    line_->WriteString(op);
    line_->PutChar('\n');
    out_ << line_->GetString();
    // A fresh buffer empties the line; without it the next operation would repeat everything
    // already written.
    line_ = std::make_unique<Core::CMemory_Output_Buffer>();
    ++count_;
}

void ContentPrinter::Reals(const std::vector<float>& values, const char* op) {
    // An empty vector leaves the operator alone on its line.
    for (float value : values) {
        Real(value);
    }
    End(op);
}

void ContentPrinter::Integer(int32_t value, const char* op) {
    Core::WritePDFInteger(*line_, value);
    line_->PutChar(' ');
    End(op);
}

void ContentPrinter::Names(std::initializer_list<std::string_view> names, const char* op) {
    for (std::string_view name : names) {
        Name(name);
    }
    End(op);
}

void ContentPrinter::Pattern(const std::vector<float>& components, std::string_view name,
                             const char* op) {
    // The pattern's name must follow the components, which are the underlying colour of an
    // uncoloured pattern and may be empty.
    for (float value : components) {
        Real(value);
    }
    Name(name);
    End(op);
}

void ContentPrinter::SetDash(Core::PDFObjectArray& array, float phase) {
    Object(array);
    Real(phase);
    End("d");
}

void ContentPrinter::SetFont(std::string_view name, double size) {
    Name(name);
    // The size narrows from double to float here, as Real takes a float.
    Real(size);
    End("Tf");
}

void ContentPrinter::ShowText(Core::PDFObjectString& text) {
    Object(text);
    End("Tj");
}

void ContentPrinter::NextLineShowText(Core::PDFObjectString& text) {
    Object(text);
    End("'");
}

void ContentPrinter::SetSpacingNextLineShowText(double wordSpacing, double charSpacing,
                                                Core::PDFObjectString& text) {
    Real(wordSpacing);
    Real(charSpacing);
    Object(text);
    End("\"");
}

void ContentPrinter::ShowTextArray(Core::PDFObjectArray& array) {
    Object(array);
    End("TJ");
}

void ContentPrinter::DrawInlineImage(Core::PDFObjectDictionary& dictionary,
                                     std::span<const uint8_t> data) {
    line_->WriteString("BI ");
    // The entries are written without the << >> that Object would put around a dictionary, as
    // inline image syntax requires.
    for (const auto& [key, value] : dictionary.GetEntries()) {
        Name(key);
        Object(*value);
    }
    line_->WriteString("ID <");
    // The count stands in for the raw bytes, which could contain line breaks; 32 bytes of data
    // give "ID <32 bytes> EI".
    line_->WriteString(std::to_string(data.size()));
    line_->WriteString(" bytes> ");
    End("EI");
}

void ContentPrinter::MarkPointWithProperties(std::string_view tag,
                                             Core::PDFObjectDictionary& properties) {
    Name(tag);
    Object(properties);
    End("DP");
}

void ContentPrinter::BeginMarkedContentWithProperties(std::string_view tag,
                                                      Core::PDFObjectDictionary& properties) {
    Name(tag);
    Object(properties);
    End("BDC");
}

}  // namespace PdfcoreTool
