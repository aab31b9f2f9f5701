#pragma once

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "app/annotations/gui_annotation.h"
#include "app/panes/properties/property_values.h"
#include "engine/render/graphics/surface.h"

namespace Core {
class LinkAnnotation;
}

// A link on screen: its appearance, else its border (solid, dashed or an underline in its
// colour and width); the inverted feedback while it is pressed; its six properties.
class GUILinkAnnotation : public GUIAnnotation {
public:
    GUILinkAnnotation(std::shared_ptr<Core::LinkAnnotation> link, Core::Page* page,
                      std::shared_ptr<PageView> pageView, BaseDocumentView* view);
    ~GUILinkAnnotation() override;

    std::shared_ptr<Properties> GetProperties() override;
    // Takes the record when the document has the page of its index.
    void SetPageView(std::shared_ptr<PageView> pageView) override;
    void Draw(Graphics::Surface& surface) override;
    bool Delete() override;
    void Activate() override {}

    // The pressed feedback by the link's highlight mode: Invert and Push invert the box,
    // Outline inverts a frame as wide as the border, None draws nothing.
    void DrawPressed(Graphics::Surface& surface);
    // The pen of the border for the surface; null when the border is not drawn (width 0).
    Graphics::PenPtr MakeBorderPen(Graphics::Surface& surface) const;

    std::shared_ptr<Core::LinkAnnotation> GetLink() const;
    std::u16string GetTypeText() const;
    EnumList GetHighlightMode() const;
    void SetHighlightMode(const EnumList& mode);
    // The border width cut toward zero.
    int32_t GetBorderWidth() const;
    // Widths above 3 become 3.
    void SetBorderWidth(int32_t width);
    EnumList GetBorderStyle() const;
    // A link without a border style first gets one of its border width.
    void SetBorderStyle(const EnumList& style);
    EventDialog GetAction() const;
    // The action editor changed the shared tree in place: only the signal fires.
    void NotifyActionChanged(const EventDialog& action);
    bool IsPropertyReadOnly() const { return IsReadOnly(); }

    boost::signals2::signal<void()> highlightChanged;
    boost::signals2::signal<void()> borderWidthChanged;
    boost::signals2::signal<void()> borderStyleChanged;
    boost::signals2::signal<void()> actionChanged;
};
