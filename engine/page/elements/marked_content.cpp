/*
 * Writes marked points and marked sequences back as content operators: the tag first, then the
 * properties where the element has them, then the operator. The two sequence classes also write
 * their children between the opening operator and "EMC", and end the context's clipping at both
 * borders. Properties live in a shared base class that holds either a dictionary or a name.
 */
#include "engine/page/elements/marked_content.h"

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/syntax/objects/pdf_object_dictionary.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

MarkedContentProperties::MarkedContentProperties(const PDFObjectDictionary& properties)
    : properties_(std::make_unique<PDFObjectDictionary>(properties)) {}

// properties_ stays null here, and that alone tells Write to use the name.
MarkedContentProperties::MarkedContentProperties(std::string propertiesName)
    : propertiesName_(std::move(propertiesName)) {}

// Defined where PDFObjectDictionary is complete, as unique_ptr needs to delete it.
MarkedContentProperties::~MarkedContentProperties() = default;

void MarkedContentProperties::Write(OutputBuffer& out) const {
    if (properties_ != nullptr)
        properties_->Save(out);
    else
        WritePDFName(out, propertiesName_);
}

void MPElement::WriteContent(OutputBuffer& out, PageResources&, ContentWriteContext&, PDFFile&) {
    WritePDFName(out, tag_);
    out.WriteString(" MP\n");
}

void MPElement::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitMPElement(*this);
}

void MPElement::Accept(PageElementVisitor& visitor) {
    visitor.VisitMPElement(*this);
}

// With tag "Span" and the properties named "MC0" this gives "/Span /MC0 DP".
void DPElement::WriteContent(OutputBuffer& out, PageResources&, ContentWriteContext&, PDFFile&) {
    WritePDFName(out, tag_);
    out.PutChar(' ');
    Write(out);
    out.WriteString(" DP\n");
}

void DPElement::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitDPElement(*this);
}

void DPElement::Accept(PageElementVisitor& visitor) {
    visitor.VisitDPElement(*this);
}

void BMCElement::WriteContent(OutputBuffer& out, PageResources& resources,
                              ContentWriteContext& context, PDFFile& file) {
    // Clipping still open from earlier elements ends before the sequence begins, so that the two
    // do not overlap.
    context.EndClipping(out);
    WritePDFName(out, tag_);
    out.WriteString(" BMC\n");
    // The qualified call is needed: a plain WriteContent would call this override again without
    // end.
    PageElementSequence::WriteContent(out, resources, context, file);
    // The children may have opened clipping of their own, which must end inside the sequence,
    // before "EMC".
    context.EndClipping(out);
    out.WriteString("EMC\n");
}

void BMCElement::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitBMCElement(*this);
}

void BMCElement::Accept(PageElementVisitor& visitor) {
    visitor.VisitBMCElement(*this);
}

void BDCElement::WriteContent(OutputBuffer& out, PageResources& resources,
                              ContentWriteContext& context, PDFFile& file) {
    context.EndClipping(out);
    WritePDFName(out, tag_);
    out.PutChar(' ');
    Write(out);
    out.WriteString(" BDC\n");
    PageElementSequence::WriteContent(out, resources, context, file);
    context.EndClipping(out);
    // Written even when the sequence has no children, so each "BDC" has its "EMC".
    out.WriteString("EMC\n");
}

void BDCElement::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitBDCElement(*this);
}

void BDCElement::Accept(PageElementVisitor& visitor) {
    visitor.VisitBDCElement(*this);
}

}  // namespace Core
