#include "convert/field_texts.h"

#include <unordered_set>

#include "engine/base/geometry/matrix.h"
#include "engine/document/model/page.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"

namespace Converter {

namespace {

// Forms drawn inside an appearance deeper than this are not read.
constexpr int kMaxFormDepth = 8;

class FieldTextCollector final : public Core::PageElementVisitor {
public:
    explicit FieldTextCollector(std::vector<std::unique_ptr<Core::TextObject>>& texts)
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

    void VisitRasterImage(Core::RasterImage& element) override {
        if (const auto* form = dynamic_cast<const Core::XObjectForm*>(element.GetXObject().get()))
            ReadForm(*form, element.params.ctm * toPage_);
    }

    void VisitTextObject(Core::TextObject& element) override {
        // The appearance's clip is of its own space; the copy is for reading.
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
    std::unordered_set<const Core::XObjectForm*> reading_;
};

}  // namespace

std::vector<std::unique_ptr<Core::TextObject>> CollectFieldTexts(Core::Page& page) {
    std::vector<std::unique_ptr<Core::TextObject>> texts;
    FieldTextCollector collector(texts);
    for (const std::shared_ptr<Core::WidgetAnnotation>& widget :
         page.GetAnnotationsManager().GetWidgets()) {
        if (widget == nullptr || !widget->IsVisible() || widget->IsDeleted())
            continue;
        Math::Matrix placement;
        const std::shared_ptr<Core::RasterImage> appearance = widget->GetAppearance();
        if (appearance == nullptr || !widget->GetAppearancePlacement(placement))
            continue;
        if (const auto* form =
                dynamic_cast<const Core::XObjectForm*>(appearance->GetXObject().get()))
            collector.ReadForm(*form, placement);
    }
    return texts;
}

}  // namespace Converter
