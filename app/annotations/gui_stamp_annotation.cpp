#include "app/annotations/gui_stamp_annotation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "app/annotations/annotation_font_values.h"
#include "app/commands/actions/action_helpers.h"
#include "app/panes/properties/weak_owner_binding.h"
#include "app/ribbon/bar/gallery_items.h"
#include "app/ribbon/bar/stamp_info.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/base_document_view.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/fonts/font_resource.h"
#include "engine/forms/stamp_annotation.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/repository.h"

namespace {

constexpr uint32_t kTypeText = 6837;
constexpr uint32_t kAppearanceText = 6820;
constexpr uint32_t kStampText = 6885;
constexpr uint32_t kSubtypeText = 6884;
constexpr uint32_t kCaptionText = 6807;
constexpr uint32_t kFontGroupText = 6836;
constexpr uint32_t kFontText = 6809;
constexpr uint32_t kFontSizeText = 6810;
constexpr uint32_t kFontModifierText = 6838;

// The same in every language.
const std::map<int32_t, std::u16string>& GroupChoices() {
    static const std::map<int32_t, std::u16string> groups = {
        {0, u"Business"}, {1, u"Custom"}, {2, u"Dynamic"}};
    return groups;
}

}  // namespace

GUIStampAnnotation::GUIStampAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation,
                                       Core::Page* page, std::shared_ptr<PageView> pageView,
                                       BaseDocumentView* view)
    : GUIMarkupAnnotation(std::move(annotation), view) {
    page_ = page;
    pageView_ = std::move(pageView);
}

GUIStampAnnotation::~GUIStampAnnotation() {
    subtypeChanged.disconnect_all_slots();
    groupChanged.disconnect_all_slots();
    captionChanged.disconnect_all_slots();
    fontChanged.disconnect_all_slots();
    fontSizeChanged.disconnect_all_slots();
    fontModifierChanged.disconnect_all_slots();
}

StampsGalleryManager* GUIStampAnnotation::GalleryManager() {
    MainFrame* frame = GetMainFrame();
    return frame != nullptr ? frame->GetGalleries().stamps.get() : nullptr;
}

std::shared_ptr<Core::StampAnnotation> GUIStampAnnotation::GetStampAnnotation() const {
    return std::dynamic_pointer_cast<Core::StampAnnotation>(annotation_);
}

bool GUIStampAnnotation::IsDynamic() const {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    return stamp != nullptr && stamp->GetKind() == Core::StampAnnotation::kDynamic;
}

std::shared_ptr<Core::XObjectForm> GUIStampAnnotation::GetAppearanceXObject() const {
    if (annotation_ == nullptr || annotation_->GetAppearance() == nullptr)
        return nullptr;
    return std::dynamic_pointer_cast<Core::XObjectForm>(annotation_->GetAppearance()->GetXObject());
}

Core::Repository* GUIStampAnnotation::GetRepository() const {
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    return document != nullptr ? document->GetRepository() : nullptr;
}

void GUIStampAnnotation::Draw(Graphics::Surface& surface) {
    DrawAppearance(surface);
    DrawPopupCallout(surface);
}

std::u16string GUIStampAnnotation::GetTypeName() const {
    return Localization::LoadText(kStampText);
}

EnumList GUIStampAnnotation::GetGroup() const {
    EnumList list;
    list.choices = GroupChoices();
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    list.value = stamp != nullptr ? stamp->GetKind() : -1;
    return list;
}

bool GUIStampAnnotation::ApplyCustomStamp(int32_t id) {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    StampsGalleryManager* gallery = GalleryManager();
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (stamp == nullptr || gallery == nullptr || document == nullptr)
        return false;
    const StampsGalleryManager::Map<StampInfoUser> stamps = gallery->GetCustomMap();
    const auto found = stamps.find(id);
    if (found == stamps.end() || found->second == nullptr)
        return false;
    StampInfoUser& entry = *found->second;
    // The loader fills the entry's document on its own thread.
    const std::lock_guard<std::recursive_mutex> lock(entry.lock);
    if (entry.document == nullptr)
        return false;
    std::shared_ptr<Core::XObjectForm> form =
        document->CreateFormXObjectFromPage(*entry.document, 0);
    if (form == nullptr)
        return false;
    stamp->SetCustomAppearance(std::move(form));
    return true;
}

void GUIStampAnnotation::SetGroup(EnumList group) {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    if (stamp == nullptr || GroupChoices().count(group.value) == 0)
        return;
    stamp->SetKind(group.value);
    switch (group.value) {
        case Core::StampAnnotation::kStandard:
            stamp->SelectStandardStamp(0);
            break;
        case Core::StampAnnotation::kCustom:
            if (StampsGalleryManager* gallery = GalleryManager();
                gallery != nullptr && !gallery->GetCustomMap().empty())
                ApplyCustomStamp(gallery->GetCustomMap().begin()->first);
            break;
        default:
            stamp->MakeDynamic();
            break;
    }
    subtypeChanged();
    captionChanged();
    fontChanged();
    fontSizeChanged();
    fontModifierChanged();
    opacityChanged();
    authorChanged();
    subjectChanged();
    ApplyChange();
    groupChanged();
}

EnumList GUIStampAnnotation::GetSubtype() const {
    EnumList list;
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    if (stamp == nullptr)
        return list;
    switch (stamp->GetKind()) {
        case Core::StampAnnotation::kStandard: {
            const auto& names = StampsGalleryManager::BusinessStampNames();
            for (size_t i = 0; i < names.size(); ++i)
                list.choices.emplace(static_cast<int32_t>(i), names[i]);
            list.value = stamp->GetStandardIndex();
            break;
        }
        case Core::StampAnnotation::kCustom: {
            StampsGalleryManager* gallery = GalleryManager();
            if (gallery == nullptr || gallery->GetCustomMap().empty())
                break;
            const StampsGalleryManager::Map<StampInfoUser> stamps = gallery->GetCustomMap();
            list.value = customStampId_ != kNoCustomStamp ? customStampId_ : stamps.begin()->first;
            for (const auto& [id, entry] : stamps) {
                std::u16string name;
                if (entry != nullptr) {
                    const std::lock_guard<std::recursive_mutex> lock(entry->lock);
                    name = entry->name;
                }
                list.choices.emplace(id, std::move(name));
            }
            break;
        }
        default:
            break;
    }
    return list;
}

void GUIStampAnnotation::SetSubtype(EnumList subtype) {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    if (stamp == nullptr || stamp->GetKind() == Core::StampAnnotation::kDynamic)
        return;
    if (stamp->GetKind() == Core::StampAnnotation::kStandard) {
        if (subtype.value < 0 || subtype.value >= 18)
            return;
        stamp->SelectStandardStamp(subtype.value);
    } else if (ApplyCustomStamp(subtype.value)) {
        customStampId_ = subtype.value;
    }
    ApplyChange();
    subtypeChanged();
}

std::u16string GUIStampAnnotation::GetCaption() const {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    return stamp != nullptr ? stamp->GetText() : std::u16string();
}

void GUIStampAnnotation::SetCaption(std::u16string caption) {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    if (stamp == nullptr)
        return;
    stamp->SetText(std::move(caption));
    ApplyChange();
    captionChanged();
}

FontList GUIStampAnnotation::GetFontList() const {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    Core::Repository* repository = GetRepository();
    if (stamp == nullptr || repository == nullptr || stamp->GetFont() == nullptr)
        return {};
    return AnnotationFontValues::ListFonts(*repository, *stamp->GetFont());
}

EnumList GUIStampAnnotation::GetFontModifier() const {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    Core::Repository* repository = GetRepository();
    if (stamp == nullptr || repository == nullptr || stamp->GetFont() == nullptr)
        return {};
    return AnnotationFontValues::ListStyles(*repository, *stamp->GetFont());
}

void GUIStampAnnotation::SetFontList(FontList fonts) {
    Core::Repository* repository = GetRepository();
    if (repository == nullptr)
        return;
    // A family the repository does not list leaves the font as it is.
    AnnotationFontValues::ApplyFontChoice(
        *repository, fonts, GetFontModifier().value, false,
        [this](const Core::FontFamilyHandle& family, int32_t style) { SetFont(family, style); });
}

void GUIStampAnnotation::SetFontModifier(EnumList modifier) {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    if (stamp == nullptr || stamp->GetFont() == nullptr)
        return;
    AnnotationFontValues::ApplyStyleChoice(
        *stamp->GetFont(), modifier,
        [this](const Core::FontFamilyHandle& family, int32_t style) { SetFont(family, style); });
}

void GUIStampAnnotation::SetFont(const Core::FontFamilyHandle& family, int32_t style) {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    Core::Repository* repository = GetRepository();
    if (stamp == nullptr || repository == nullptr)
        return;
    stamp->SetFont(repository->GetFontByFamily(family, style));
    ApplyChange();
    fontChanged();
    fontModifierChanged();
}

NumberWithAuto GUIStampAnnotation::GetFontSize() const {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    return NumberWithAuto{stamp != nullptr ? static_cast<int32_t>(std::trunc(stamp->GetFontSize()))
                                           : 0};
}

void GUIStampAnnotation::SetFontSize(NumberWithAuto size) {
    const std::shared_ptr<Core::StampAnnotation> stamp = GetStampAnnotation();
    if (stamp == nullptr)
        return;
    stamp->SetFontSize(static_cast<float>(std::min(size.number, kMaxFontSize)));
    ApplyChange();
    fontSizeChanged();
}

std::shared_ptr<Properties> GUIStampAnnotation::GetProperties() {
    std::shared_ptr<Properties> properties = BuildProperties();
    const WeakOwnerBinding<GUIStampAnnotation> owner(
        std::static_pointer_cast<GUIStampAnnotation>(shared_from_this()));
    const BaseProperty::Predicate dynamic = owner.ReadOnly(&GUIStampAnnotation::IsDynamic);
    const BaseProperty::Predicate notDynamic =
        owner.ReadOnly(&GUIStampAnnotation::IsDynamicPropertyHidden);
    if (const std::shared_ptr<PropertyGroup> type = FindGroup(*properties, kTypeText)) {
        type->AddProperty(MakeReadOnlyProperty<std::u16string>(
            Localization::LoadText(kTypeText), owner.Getter(&GUIStampAnnotation::GetTypeName)));
        type->AddProperty(
            MakeProperty<EnumList>(u"Group", owner.Signal(&GUIStampAnnotation::groupChanged),
                                   owner.Getter(&GUIStampAnnotation::GetGroup),
                                   owner.Setter<EnumList>(&GUIStampAnnotation::SetGroup)));
        type->AddProperty(MakeProperty<EnumList>(
            Localization::LoadText(kSubtypeText), owner.Signal(&GUIStampAnnotation::subtypeChanged),
            owner.Getter(&GUIStampAnnotation::GetSubtype),
            owner.Setter<EnumList>(&GUIStampAnnotation::SetSubtype), dynamic));
    }
    if (const std::shared_ptr<PropertyGroup> appearance = FindGroup(*properties, kAppearanceText))
        appearance->AddProperty(MakeProperty<std::u16string>(
            Localization::LoadText(kCaptionText), owner.Signal(&GUIStampAnnotation::captionChanged),
            owner.Getter(&GUIStampAnnotation::GetCaption),
            owner.Setter<std::u16string>(&GUIStampAnnotation::SetCaption), notDynamic));
    auto font = std::make_shared<PropertyGroup>(Localization::LoadText(kFontGroupText));
    font->AddProperty(MakeProperty<FontList>(
        Localization::LoadText(kFontText), owner.Signal(&GUIStampAnnotation::fontChanged),
        owner.Getter(&GUIStampAnnotation::GetFontList),
        owner.Setter<FontList>(&GUIStampAnnotation::SetFontList), notDynamic));
    font->AddProperty(MakeProperty<NumberWithAuto>(
        Localization::LoadText(kFontSizeText), owner.Signal(&GUIStampAnnotation::fontSizeChanged),
        owner.Getter(&GUIStampAnnotation::GetFontSize),
        owner.Setter<NumberWithAuto>(&GUIStampAnnotation::SetFontSize), notDynamic));
    font->AddProperty(MakeProperty<EnumList>(
        Localization::LoadText(kFontModifierText),
        owner.Signal(&GUIStampAnnotation::fontModifierChanged),
        owner.Getter(&GUIStampAnnotation::GetFontModifier),
        owner.Setter<EnumList>(&GUIStampAnnotation::SetFontModifier), notDynamic));
    if (const std::shared_ptr<PropertyList> list = properties->FindList(0))
        list->AddGroup(font);
    return properties;
}
