#pragma once

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "app/annotations/gui_markup_annotation.h"
#include "app/panes/properties/property_values.h"
#include "engine/fonts/font_family_handle.h"

class StampsGalleryManager;

namespace Core {
class MarkupAnnotation;
class Repository;
class StampAnnotation;
class XObjectForm;
}  // namespace Core

// A rubber stamp on the page: a business stamp of the 18 standard names, a custom stamp of the
// stamps gallery (the first page of its PDF) or a dynamic stamp showing a caption in a font.
// The pane shows Group and Subtype for business and custom stamps, Group, Caption and the
// Font category for dynamic ones.
class GUIStampAnnotation : public GUIMarkupAnnotation {
public:
    static constexpr int32_t kMaxFontSize = 1638;
    static constexpr int32_t kNoCustomStamp = -1;

    GUIStampAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation, Core::Page* page,
                       std::shared_ptr<PageView> pageView, BaseDocumentView* view);
    ~GUIStampAnnotation() override;

    std::shared_ptr<Properties> GetProperties() override;
    void Draw(Graphics::Surface& surface) override;
    // The family and style from the document's repository (its default font for one it does
    // not know).
    virtual void SetFont(const Core::FontFamilyHandle& family, int32_t style);

    std::shared_ptr<Core::StampAnnotation> GetStampAnnotation() const;
    bool IsDynamic() const;
    bool IsDynamicPropertyHidden() const { return !IsDynamic(); }
    std::shared_ptr<Core::XObjectForm> GetAppearanceXObject() const;

    std::u16string GetTypeName() const;
    EnumList GetGroup() const;
    void SetGroup(EnumList group);
    EnumList GetSubtype() const;
    void SetSubtype(EnumList subtype);
    std::u16string GetCaption() const;
    void SetCaption(std::u16string caption);
    FontList GetFontList() const;
    void SetFontList(FontList fonts);
    NumberWithAuto GetFontSize() const;
    void SetFontSize(NumberWithAuto size);
    EnumList GetFontModifier() const;
    void SetFontModifier(EnumList modifier);
    int32_t GetCustomStampId() const noexcept { return customStampId_; }

    // The stamps gallery of the main window; null without one. Tests give their own.
    static StampsGalleryManager* GalleryManager();

    boost::signals2::signal<void()> subtypeChanged;
    boost::signals2::signal<void()> groupChanged;
    boost::signals2::signal<void()> captionChanged;
    boost::signals2::signal<void()> fontChanged;
    boost::signals2::signal<void()> fontSizeChanged;
    boost::signals2::signal<void()> fontModifierChanged;

private:
    // The first page of the custom stamp of the id as this document's form; false (nothing
    // applied) when the gallery lacks it or its file is not loaded.
    bool ApplyCustomStamp(int32_t id);
    Core::Repository* GetRepository() const;

    int32_t customStampId_ = kNoCustomStamp;
};
