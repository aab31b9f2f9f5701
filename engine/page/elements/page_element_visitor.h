#pragma once

namespace Core {

class BDCElement;
class BMCElement;
class CPhrase;
class DPElement;
class InlineImage;
class MPElement;
class PageElementSequence;
class RasterImage;
class ShadingImage;
class TextObject;
class VectorImage;

// A walk over page elements with one operation per element kind. The defaults walk into
// sequences, marked-content groups and text objects and do nothing with the other elements,
// so a visitor overrides only the kinds it looks for. Forms are not entered: a form is drawn
// through the image element that places it.
class PageElementVisitor {
public:
    virtual void VisitShadingImage(ShadingImage& element);
    virtual void VisitRasterImage(RasterImage& element);
    virtual void VisitInlineImage(InlineImage& element);
    virtual void VisitVectorImage(VectorImage& element);
    // VisitSequence on the group.
    virtual void VisitBDCElement(BDCElement& element);
    virtual void VisitBMCElement(BMCElement& element);
    virtual void VisitDPElement(DPElement& element);
    virtual void VisitMPElement(MPElement& element);
    // VisitPhrase for each run, in order.
    virtual void VisitTextObject(TextObject& element);
    virtual void VisitPhrase(CPhrase& element);
    // Accept of each child, in order.
    virtual void VisitSequence(PageElementSequence& element);

protected:
    PageElementVisitor() = default;
    PageElementVisitor(const PageElementVisitor&) = default;
    PageElementVisitor& operator=(const PageElementVisitor&) = default;
    ~PageElementVisitor() = default;
};

// The same walk for visitors that change what they visit; unrelated to PageElementVisitor.
class EditablePageElementVisitor {
public:
    virtual void VisitShadingImage(ShadingImage& element);
    virtual void VisitRasterImage(RasterImage& element);
    virtual void VisitInlineImage(InlineImage& element);
    virtual void VisitVectorImage(VectorImage& element);
    virtual void VisitBDCElement(BDCElement& element);
    virtual void VisitBMCElement(BMCElement& element);
    virtual void VisitDPElement(DPElement& element);
    virtual void VisitMPElement(MPElement& element);
    virtual void VisitTextObject(TextObject& element);
    virtual void VisitPhrase(CPhrase& element);
    virtual void VisitSequence(PageElementSequence& element);

protected:
    EditablePageElementVisitor() = default;
    EditablePageElementVisitor(const EditablePageElementVisitor&) = default;
    EditablePageElementVisitor& operator=(const EditablePageElementVisitor&) = default;
    ~EditablePageElementVisitor() = default;
};

}  // namespace Core
