#pragma once

#include <memory>
#include <string>

#include "engine/page/elements/page_element.h"
#include "engine/page/elements/page_element_sequence.h"

namespace Core {

class PDFObjectDictionary;

// The properties of DP and BDC: an inline property dictionary (a copy is kept) or the name of
// a property list of the page resources. The dictionary wins when there is one.
class MarkedContentProperties {
public:
    explicit MarkedContentProperties(const PDFObjectDictionary& properties);
    explicit MarkedContentProperties(std::string propertiesName);
    ~MarkedContentProperties();
    MarkedContentProperties(const MarkedContentProperties&) = delete;
    MarkedContentProperties& operator=(const MarkedContentProperties&) = delete;

    // Null when the properties are named.
    PDFObjectDictionary* GetProperties() const noexcept { return properties_.get(); }
    const std::string& GetPropertiesName() const noexcept { return propertiesName_; }
    // The dictionary, or the name as a PDF name; written as stored, nothing enters the page
    // resources.
    void Write(OutputBuffer& out) const;

private:
    std::unique_ptr<PDFObjectDictionary> properties_;
    std::string propertiesName_;
};

// MP: a marked point with its tag (the name without its slash). It draws nothing, has no
// extent and is never hit.
class MPElement final : public PageElement {
public:
    explicit MPElement(std::string tag) : tag_(std::move(tag)) {}

    const std::string& GetTag() const noexcept { return tag_; }

    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    void Draw(DrawContext*, const CancelFlag&) override {}
    Math::Rectangle GetBoundingBox() const override { return {}; }
    int32_t GetType() const override { return kMarkedPoint; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

private:
    std::string tag_;
};

// DP: a marked point with properties.
class DPElement final : public PageElement, public MarkedContentProperties {
public:
    DPElement(std::string tag, const PDFObjectDictionary& properties)
        : MarkedContentProperties(properties), tag_(std::move(tag)) {}
    DPElement(std::string tag, std::string propertiesName)
        : MarkedContentProperties(std::move(propertiesName)), tag_(std::move(tag)) {}

    const std::string& GetTag() const noexcept { return tag_; }

    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    void Draw(DrawContext*, const CancelFlag&) override {}
    Math::Rectangle GetBoundingBox() const override { return {}; }
    int32_t GetType() const override { return kMarkedPointWithProperties; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

private:
    std::string tag_;
};

// BMC ... EMC: the elements between the two, with the tag.
class BMCElement final : public PageElementSequence {
public:
    explicit BMCElement(std::string tag) : tag_(std::move(tag)) {}

    const std::string& GetTag() const noexcept { return tag_; }

    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    int32_t GetType() const override { return kMarkedSequence; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

private:
    std::string tag_;
};

// BDC ... EMC: the elements between the two, with the tag and properties.
class BDCElement final : public PageElementSequence, public MarkedContentProperties {
public:
    BDCElement(std::string tag, const PDFObjectDictionary& properties)
        : MarkedContentProperties(properties), tag_(std::move(tag)) {}
    BDCElement(std::string tag, std::string propertiesName)
        : MarkedContentProperties(std::move(propertiesName)), tag_(std::move(tag)) {}

    const std::string& GetTag() const noexcept { return tag_; }

    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    int32_t GetType() const override { return kMarkedSequenceWithProperties; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

private:
    std::string tag_;
};

}  // namespace Core
