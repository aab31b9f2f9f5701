/*
 * Supplies the default walk for two unrelated visitor interfaces through one pair of templates. A
 * sequence calls Accept on its children, which hands control back to the visitor, so nested groups
 * are walked by recursion. The kinds with empty bodies end the descent.
 */
#include "engine/page/elements/page_element_visitor.h"

#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {

namespace {

// The defaults that walk into elements, shared by both visitor interfaces.
template <class Visitor>
void VisitChildren(Visitor& visitor, PageElementSequence& sequence) {
    // The loop holds iterators into the sequence's own child list while the visitor runs, so an
    // override that adds or removes children of this same sequence can invalidate the walk.
    for (const std::unique_ptr<PageElement>& child : sequence.GetChildren())
        child->Accept(visitor);
}

template <class Visitor>
void VisitRuns(Visitor& visitor, TextObject& text) {
    for (const std::unique_ptr<CPhrase>& run : text.GetRuns())
        visitor.VisitPhrase(*run);
}

}  // namespace

void PageElementVisitor::VisitShadingImage(ShadingImage&) {}
void PageElementVisitor::VisitRasterImage(RasterImage&) {}
void PageElementVisitor::VisitInlineImage(InlineImage&) {}
void PageElementVisitor::VisitVectorImage(VectorImage&) {}
// Goes through the virtual VisitSequence, so a visitor that overrides only VisitSequence also
// receives these groups. An override here that still needs the contents has to call VisitSequence
// itself.
void PageElementVisitor::VisitBDCElement(BDCElement& element) {
    VisitSequence(element);
}
void PageElementVisitor::VisitBMCElement(BMCElement& element) {
    VisitSequence(element);
}
void PageElementVisitor::VisitDPElement(DPElement&) {}
void PageElementVisitor::VisitMPElement(MPElement&) {}
void PageElementVisitor::VisitTextObject(TextObject& element) {
    VisitRuns(*this, element);
}
void PageElementVisitor::VisitPhrase(CPhrase&) {}
void PageElementVisitor::VisitSequence(PageElementSequence& element) {
    VisitChildren(*this, element);
}

void EditablePageElementVisitor::VisitShadingImage(ShadingImage&) {}
void EditablePageElementVisitor::VisitRasterImage(RasterImage&) {}
void EditablePageElementVisitor::VisitInlineImage(InlineImage&) {}
void EditablePageElementVisitor::VisitVectorImage(VectorImage&) {}
void EditablePageElementVisitor::VisitBDCElement(BDCElement& element) {
    VisitSequence(element);
}
void EditablePageElementVisitor::VisitBMCElement(BMCElement& element) {
    VisitSequence(element);
}
void EditablePageElementVisitor::VisitDPElement(DPElement&) {}
void EditablePageElementVisitor::VisitMPElement(MPElement&) {}
// Passing *this keeps the call virtual: each run reaches the derived class's VisitPhrase. An
// override that does not call this default stops the runs from being visited.
void EditablePageElementVisitor::VisitTextObject(TextObject& element) {
    VisitRuns(*this, element);
}
void EditablePageElementVisitor::VisitPhrase(CPhrase&) {}
void EditablePageElementVisitor::VisitSequence(PageElementSequence& element) {
    VisitChildren(*this, element);
}

}  // namespace Core
