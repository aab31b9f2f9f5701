#include "convert/field_texts.h"

#include <unordered_set>

#include "convert/textless_form.h"
#include "engine/base/geometry/matrix.h"
#include "engine/document/model/page.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/soft_mask.h"
#include "engine/render/colour/color.h"

namespace Converter {

namespace {

// Forms drawn inside one another as deep as a drawing goes are read: the text of every form
// the picture draws without it.
constexpr int kMaxFormDepth = Core::DrawContext::kMaxNesting;

// The text objects of a form's content and of the forms drawn in it, copied onto the page, and
// whether anything else is drawn there.
class FormTextCollector final : public Core::PageElementVisitor {
public:
    explicit FormTextCollector(std::vector<std::unique_ptr<Core::TextObject>>& texts)
        : texts_(texts) {}

    // The form's content, drawn by `ctm` at its Do.
    void ReadForm(const Core::XObjectForm& form, const Math::Matrix& ctm) {
        if (form.GetContent() == nullptr || depth_ >= kMaxFormDepth ||
            !reading_.insert(&form).second)
            return;
        const Math::Matrix outer = toPage_;
        toPage_ = form.matrix * ctm;
        ++depth_;
        try {
            form.GetContent()->Accept(*this);
        } catch (...) {
            --depth_;
            toPage_ = outer;
            reading_.erase(&form);
            throw;
        }
        --depth_;
        toPage_ = outer;
        reading_.erase(&form);
    }

    bool DrawsGraphics() const noexcept { return graphics_; }

    void VisitRasterImage(Core::RasterImage& element) override {
        if (const auto* form = dynamic_cast<const Core::XObjectForm*>(element.GetXObject().get()))
            ReadForm(*form, element.params.ctm * toPage_);
        else
            graphics_ = true;
    }
    void VisitInlineImage(Core::InlineImage&) override { graphics_ = true; }
    void VisitShadingImage(Core::ShadingImage&) override { graphics_ = true; }
    void VisitVectorImage(Core::VectorImage&) override { graphics_ = true; }

    void VisitTextObject(Core::TextObject& element) override {
        // The form's clip is of its own space; the copy is for reading.
        auto copy = std::make_unique<Core::TextObject>(nullptr);
        copy->SetReadOnly(true);
        for (const std::unique_ptr<Core::CPhrase>& run : element.GetRuns()) {
            auto placed = std::make_unique<Core::CPhrase>(*run);
            placed->SetTextObject(copy.get());
            placed->params.ctm = run->params.ctm * toPage_;
            placed->params.clipping = nullptr;
            placed->RefreshGeometry();
            copy->Append(std::move(placed));
        }
        if (!copy->GetRuns().empty())
            texts_.push_back(std::move(copy));
    }

private:
    std::vector<std::unique_ptr<Core::TextObject>>& texts_;
    Math::Matrix toPage_;
    int depth_ = 0;
    bool graphics_ = false;
    std::unordered_set<const Core::XObjectForm*> reading_;
};

}  // namespace

namespace {

FormContent SplitForm(const std::string& resourceName, std::shared_ptr<Core::XObject> form,
                      const Core::GraphicsParameters& parameters, bool withoutText) {
    FormContent content;
    const auto* drawn = dynamic_cast<const Core::XObjectForm*>(form.get());
    if (drawn == nullptr)
        return content;
    FormTextCollector collector(content.texts);
    collector.ReadForm(*drawn, parameters.ctm);
    if ((withoutText || !content.texts.empty()) && collector.DrawsGraphics())
        content.picture = std::make_unique<TextlessForm>(resourceName, std::move(form), parameters);
    return content;
}

}  // namespace

FormContent SplitFormContent(const std::string& resourceName, std::shared_ptr<Core::XObject> form,
                             const Core::GraphicsParameters& parameters) {
    return SplitForm(resourceName, std::move(form), parameters, false);
}

std::vector<std::unique_ptr<Core::TextObject>> ReadMaskText(const Core::SoftMask& mask) {
    std::vector<std::unique_ptr<Core::TextObject>> texts;
    const auto* group = dynamic_cast<const Core::XObjectForm*>(mask.group.get());
    if (group == nullptr || mask.transfer != nullptr)
        return texts;
    // A luminosity mask lets through what its group paints light over the backdrop: black
    // unless the mask names another.
    if (mask.luminosity && mask.backdrop != nullptr && (mask.backdrop->ToRGB(0) & 0xFFFFFF) != 0)
        return texts;
    FormTextCollector collector(texts);
    collector.ReadForm(*group, mask.matrix);
    if (collector.DrawsGraphics())
        texts.clear();
    return texts;
}

std::vector<FormContent> CollectFieldContent(Core::Page& page) {
    std::vector<FormContent> fields;
    for (const std::shared_ptr<Core::WidgetAnnotation>& widget :
         page.GetAnnotationsManager().GetWidgets()) {
        if (widget == nullptr || !widget->IsVisible() || widget->IsDeleted())
            continue;
        Math::Matrix placement;
        const std::shared_ptr<Core::RasterImage> appearance = widget->GetAppearance();
        if (appearance == nullptr || !widget->GetAppearancePlacement(placement))
            continue;
        Core::GraphicsParameters parameters = appearance->params;
        parameters.ctm = placement;
        // A field without text shows its value all the same: a chosen button, a check.
        FormContent content =
            SplitForm(appearance->GetResourceName(), appearance->GetXObject(), parameters, true);
        if (content.picture != nullptr || !content.texts.empty())
            fields.push_back(std::move(content));
    }
    return fields;
}

}  // namespace Converter
