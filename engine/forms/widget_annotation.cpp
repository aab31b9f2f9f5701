/*
 * Reads a widget annotation's dictionary into members, lets setters change them, and writes them
 * back as a dictionary. Load takes the general annotation entries first, then the widget's own,
 * and Save composes the new dictionary over the stored one, treating a widget merged with its
 * field differently from a separate one. Setters that alter the look end in an appearance update
 * and mark the widget modified. Border width and style have two possible sources, the BS style and
 * the annotation's border, and BS wins wherever both exist. Field flags are not held here but read
 * from and written to the form field.
 */
#include "engine/forms/widget_annotation.h"

#include "engine/base/geometry/tetragon.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/forms/border_style.h"
#include "engine/forms/form_field.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// The position in this table is the number kept in highlightMode_. Load and Save both index it, so
// reordering it changes the meaning of stored modes.
constexpr const char* kModeNames[] = {"N", "I", "O", "P", "T"};

// A form XObject stream given by the entry, through the repository; empty for anything else.
std::shared_ptr<XObjectForm> IconOf(const PDFObject& value, Repository& repository) {
    // The entry may be a reference, which is resolved through the file.
    if (value.AsStream(repository.GetFile()) == nullptr)
        return nullptr;
    // The caller's value stays untouched, as the repository gets a temporary copy that ends with
    // this function. Image XObjects are streams too, so it is the cast that turns them into an
    // empty result.
    std::unique_ptr<PDFObject> copy = value.Clone();
    return std::dynamic_pointer_cast<XObjectForm>(repository.GetXObject(copy.get()));
}

// Turns a character code back into a name, so 80 becomes /P. It is the reverse of what LoadIconFit
// does when it keeps a name's first letter.
std::unique_ptr<PDFObject> OneCharacterName(int32_t character) {
    return std::make_unique<PDFObjectName>(std::string(1, static_cast<char>(character)));
}

}  // namespace

// Every slot is filled at construction, which lets loading and saving dereference the entries
// without a null check.
WidgetAnnotation::AdditionalActions::AdditionalActions(CPDF_Root* catalog) {
    for (std::unique_ptr<ActionTreeEntry>& entry : entries)
        entry = std::make_unique<ActionTreeEntry>(catalog);
}

WidgetAnnotation::WidgetAnnotation(Repository* repository, CPDF_Root* catalog)
    : Annotation(repository, kWidget),
      action_(catalog),
      additionalActions_(catalog),
      catalog_(catalog) {}

WidgetAnnotation::~WidgetAnnotation() = default;

// Fails only when the base annotation fails or MK is not a dictionary. Other entries of the wrong
// type are passed over and leave their members as they were.
bool WidgetAnnotation::Load(const PDFObjectDictionary& dictionary,
                            const PDFObjectReference* reference) {
    if (!Annotation::Load(dictionary, reference))
        return false;
    PDFObjectResolver& file = GetRepository()->GetFile();
    // The mode is accepted as a string as well as a name. An unknown one matches nothing in the
    // table and keeps the current mode.
    if (const PDFObject* h = dictionary.GetObject("H")) {
        std::string mode;
        if (PDFObjectName::ClassOf(*h))
            mode = static_cast<const PDFObjectName*>(h)->GetValue();
        else if (PDFObjectString::ClassOf(*h))
            mode = static_cast<const PDFObjectString*>(h)->GetValue();
        for (int32_t i = 0; i < 5; ++i) {
            if (mode == kModeNames[i])
                highlightMode_ = i;
        }
    }
    if (const PDFObject* mk = dictionary.GetObject("MK")) {
        if (!LoadAppearanceCharacteristics(*mk))
            return false;
    }
    if (const PDFObject* a = dictionary.GetObject("A")) {
        // A value that is not a dictionary is skipped here, so a bad action does not make the
        // whole widget fail to load.
        if (a->AsDictionary(file) != nullptr)
            action_.Load(*a, kWrongEntry, "Widget annotations: A not a dictionary");
    }
    if (const PDFObject* aa = dictionary.GetObject("AA"))
        LoadAdditionalActions(*aa);
    // Once this object exists, its width and style take precedence over those of the annotation's
    // border.
    if (const PDFObject* bs = dictionary.GetObject("BS")) {
        if (const PDFObjectDictionary* style = bs->AsDictionary(file)) {
            borderStyle_ = std::make_shared<BorderStyle>();
            borderStyle_->Load(*style, file);
        }
    }
    // Only the raw string is kept at this point; nothing is parsed from it here.
    if (const PDFObject* da = dictionary.GetObject("DA")) {
        if (const PDFObjectString* string = da->AsString(file))
            defaultAppearance_ = string->GetValue();
    }
    // Visibility depends on the colour from MK and the width from BS or the border, so it can be
    // worked out only after all of them are read.
    UpdateBorderVisible();
    return true;
}

bool WidgetAnnotation::LoadAppearanceCharacteristics(const PDFObject& value) {
    Repository& repository = *GetRepository();
    PDFObjectResolver& file = repository.GetFile();
    const PDFObjectDictionary* mk = value.AsDictionary(file);
    if (mk == nullptr)
        return false;
    if (const PDFObject* r = mk->GetObject("R")) {
        if (const PDFObjectNumber* number = r->AsNumber(file))
            rotation_ = static_cast<int32_t>(number->GetInteger());
    }
    const auto colour = [&](const char* key) -> std::shared_ptr<Color> {
        const PDFObject* entry = mk->GetObject(key);
        if (entry == nullptr)
            return nullptr;
        // The conversion works on a copy, so the dictionary being loaded is not changed.
        std::unique_ptr<PDFObject> copy = entry->Clone();
        return Color::FromPDFArray(copy.get(), file);
    };
    // The key is tested before the call because the lambda returns null for a missing one, and
    // assigning that would wipe a colour already held. An absent key therefore leaves the member
    // alone.
    if (mk->GetObject("BC") != nullptr)
        borderColor_ = colour("BC");
    if (mk->GetObject("BG") != nullptr)
        backgroundColor_ = colour("BG");
    // An entry that is not a string leaves the caption as it was.
    const auto caption = [&](const char* key, std::u16string& target) {
        if (const PDFObject* entry = mk->GetObject(key)) {
            if (PDFObjectString::ClassOf(*entry))
                target = static_cast<const PDFObjectString*>(entry)->GetText();
        }
    };
    caption("CA", normalCaption_);
    caption("RC", rolloverCaption_);
    caption("AC", downCaption_);
    // Unlike a caption, an icon entry that is present but is no form XObject clears the member,
    // since IconOf returns an empty pointer for it.
    const auto icon = [&](const char* key, std::shared_ptr<XObjectForm>& target) {
        if (const PDFObject* entry = mk->GetObject(key))
            target = IconOf(*entry, repository);
    };
    icon("I", normalIcon_);
    icon("RI", rolloverIcon_);
    icon("IX", downIcon_);
    if (const PDFObject* fit = mk->GetObject("IF"))
        LoadIconFit(*fit);
    if (const PDFObject* tp = mk->GetObject("TP")) {
        // Only an integer is accepted; a real number leaves the position unchanged.
        if (PDFObjectInt::ClassOf(*tp))
            textPosition_ =
                static_cast<int32_t>(static_cast<const PDFObjectInt*>(tp)->GetInteger());
    }
    if (mk->GetObject("BC") == nullptr && GetColor() == nullptr) {
        // No border colour anywhere: no border.
        if (GetBorder() != nullptr)
            GetBorder()->width = 0.0f;
        if (borderStyle_ != nullptr)
            borderStyle_->SetWidth(0.0f);
    }
    return true;
}

void WidgetAnnotation::LoadIconFit(const PDFObject& value) {
    PDFObjectResolver& file = GetRepository()->GetFile();
    const PDFObjectDictionary* fit = value.AsDictionary(file);
    if (fit == nullptr)
        return;
    // Keeps the first letter of the name as its code, so /P is stored as 80. A missing entry, a
    // value that is no name or an empty name keeps the current code. The cast to unsigned char
    // keeps bytes above 127 from becoming negative.
    const auto firstCharacter = [&](const char* key, int32_t& target) {
        if (const PDFObject* entry = fit->GetObject(key)) {
            if (const PDFObjectName* name = entry->AsName(file)) {
                if (!name->GetValue().empty())
                    target = static_cast<unsigned char>(name->GetValue()[0]);
            }
        }
    };
    firstCharacter("SW", iconFit_.scaleWhen);
    firstCharacter("S", iconFit_.scaleType);
    if (const PDFObject* a = fit->GetObject("A")) {
        if (const PDFObjectArray* array = a->AsArray(file)) {
            // A shorter array is ignored as a whole, but in a long enough one each coordinate is
            // taken on its own, so one bad element does not discard the other.
            if (array->GetCount() >= 2) {
                const PDFObjectNumber* x = array->Get(0)->AsNumber(file);
                const PDFObjectNumber* y = array->Get(1)->AsNumber(file);
                if (x != nullptr)
                    iconFit_.alignX = static_cast<float>(x->GetReal());
                if (y != nullptr)
                    iconFit_.alignY = static_cast<float>(y->GetReal());
            }
        }
    }
    if (const PDFObject* fb = fit->GetObject("FB")) {
        if (const PDFObjectBool* flag = fb->AsBool(file))
            iconFit_.fitBounds = flag->GetValue();
    }
}

void WidgetAnnotation::LoadAdditionalActions(const PDFObject& value) {
    const PDFObjectDictionary* aa = value.AsDictionary(GetRepository()->GetFile());
    if (aa == nullptr)
        return;
    // The slot index and the key index are the same, here and in BuildAdditionalActions, which
    // keeps each action under its own event.
    for (size_t i = 0; i < AdditionalActions::kCount; ++i) {
        if (const PDFObject* entry = aa->GetObject(AdditionalActions::kKeys[i]))
            additionalActions_.entries[i]->Load(*entry, kWrongAdditionalAction, "");
    }
}

const PDFObjectDictionary* WidgetAnnotation::CompositionBase() const {
    // The file's object as it stands: a field merged with its widget keeps its entries there.
    if (const PDFObjectReference* own = GetReference()) {
        const PDFObject* stored = GetRepository()->GetPDFFile().LoadObjByRef(*own);
        if (stored != nullptr && PDFObjectDictionary::ClassOf(*stored))
            return static_cast<const PDFObjectDictionary*>(stored);
    }
    // Reached by a widget that has no reference yet, or whose stored object is not a dictionary.
    return Annotation::CompositionBase();
}

// Names the entries that Save sets itself, so a key newly written there belongs in this list too.
// Parent is among them, which is why Save has to fetch it from the base dictionary by hand when it
// does not set it.
void WidgetAnnotation::CollectModelledKeys(std::vector<std::string_view>& keys) const {
    Annotation::CollectModelledKeys(keys);
    keys.insert(keys.end(), {"Subtype", "H", "MK", "A", "AA", "BS", "DA", "Parent"});
}

// Builds the modelled entries, composes them with the existing dictionary, corrects the entries
// shared with the field, and then stores the result. The unnamed parameter is ignored.
std::unique_ptr<PDFObjectReference> WidgetAnnotation::Save(PDFObjectArray* annots,
                                                           const PDFObjectReference* /*unused*/) {
    std::unique_ptr<PDFObjectDictionary> built = BuildDictionary();
    // Has to run before defaultAppearance_ is written as DA further down.
    StoreDefaultAppearance();
    built->SetObject("Subtype", std::make_unique<PDFObjectName>("Widget"));
    // Invert is the default for H, so it needs no entry. The range test protects the table lookup,
    // as SetHighlightMode accepts any number.
    if (highlightMode_ != kInvert && highlightMode_ >= 0 && highlightMode_ < 5)
        built->SetObject("H", std::make_unique<PDFObjectName>(kModeNames[highlightMode_]));
    std::unique_ptr<PDFObjectDictionary> mk = BuildAppearanceCharacteristics();
    if (mk->GetCount() != 0)
        built->SetObject("MK", std::move(mk));
    if (std::unique_ptr<PDFObject> action = action_.Save())
        built->SetObject("A", std::move(action));
    std::unique_ptr<PDFObjectDictionary> aa = BuildAdditionalActions();
    if (aa->GetCount() != 0)
        built->SetObject("AA", std::move(aa));
    if (borderStyle_ != nullptr)
        built->SetObject("BS", borderStyle_->ToDictionary());
    if (!defaultAppearance_.empty())
        built->SetObject("DA", std::make_unique<PDFObjectLiteral>(defaultAppearance_));
    const std::shared_ptr<FormField> field = GetFormField();
    // Field and widget are merged when they are one object in the file. If both have object number
    // 12 they share a dictionary, and a Parent set to the field would make that dictionary its own
    // parent.
    const bool merged = field != nullptr && GetReference() != nullptr &&
                        field->GetObjectNumber() == GetReference()->GetObjectNumber();
    if (field != nullptr && !merged)
        built->SetObject("Parent", field->GetReference());
    // A widget merged with its field keeps Parent as the field has it, and one whose field is
    // not known here keeps the Parent the file gives it.
    std::shared_ptr<PDFObjectDictionary> dictionary = ComposeDictionary(std::move(built));
    // A widget that shared its field's dictionary and now has a field of its own keeps none
    // of the field's entries, which would make it a field of its own.
    if (field != nullptr && !merged) {
        // These keys describe a field rather than a widget. They are removed only when the field
        // is a separate object; in a merged dictionary they are the field's own data and must
        // stay.
        for (const char* key :
             {"T", "TU", "TM", "FT", "Ff", "V", "DV", "Kids", "Opt", "TI", "I", "MaxLen"})
            dictionary->RemoveObject(key);
    }
    if (merged || field == nullptr) {
        // Copied from the base dictionary because composing does not carry Parent over. If the
        // base has none, none is added.
        if (const PDFObjectDictionary* base = CompositionBase()) {
            if (const PDFObject* parent = base->GetObject("Parent"))
                dictionary->SetObject("Parent", *parent);
        }
    }
    StoreDictionary(dictionary);
    if (field != nullptr)
        field->MarkChanged(true);
    AppendReference(annots);
    const PDFObjectReference* own = GetReference();
    // The caller receives a reference object of its own with the same number and generation; the
    // annotation keeps the one it has.
    return std::make_unique<PDFObjectReference>(own->GetObjectNumber(), own->GetGeneration());
}

// Mirrors LoadAppearanceCharacteristics key by key, so a change to one usually needs the other.
// The result is never null, but it may be empty, in which case Save leaves MK out.
std::unique_ptr<PDFObjectDictionary> WidgetAnnotation::BuildAppearanceCharacteristics() {
    auto mk = std::make_unique<PDFObjectDictionary>();
    if (rotation_ != 0)
        mk->SetObject("R", std::make_unique<PDFObjectInt>(rotation_));
    // A border colour is written only while the border shows. With width 0 the colour stays in
    // memory but does not reach the file.
    if (borderVisible_ && borderColor_ != nullptr)
        mk->SetObject("BC", borderColor_->ToPDFArray());
    if (backgroundColor_ != nullptr)
        mk->SetObject("BG", backgroundColor_->ToPDFArray());
    const auto caption = [&](const char* key, const std::u16string& text) {
        if (!text.empty())
            mk->SetObject(key, std::make_unique<PDFObjectLiteral>(std::u16string_view(text)));
    };
    caption("CA", normalCaption_);
    caption("RC", rolloverCaption_);
    caption("AC", downCaption_);
    const auto icon = [&](const char* key, const std::shared_ptr<XObjectForm>& form) {
        if (form == nullptr)
            return;
        // Saving may yield nothing, and then the key is left out rather than set to null.
        if (std::unique_ptr<PDFObject> saved = form->Save(GetRepository()))
            mk->SetObject(key, std::move(saved));
    };
    icon("I", normalIcon_);
    icon("RI", rolloverIcon_);
    icon("IX", downIcon_);
    if (std::unique_ptr<PDFObjectDictionary> fit = BuildIconFit())
        mk->SetObject("IF", std::move(fit));
    if (textPosition_ != 0)
        mk->SetObject("TP", std::make_unique<PDFObjectInt>(textPosition_));
    return mk;
}

std::unique_ptr<PDFObjectDictionary> WidgetAnnotation::BuildIconFit() const {
    auto fit = std::make_unique<PDFObjectDictionary>();
    if (iconFit_.scaleWhen != 'N')
        fit->SetObject("SW", OneCharacterName(iconFit_.scaleWhen));
    if (iconFit_.scaleType != 'P')
        fit->SetObject("S", OneCharacterName(iconFit_.scaleType));
    // The pair is written whole as soon as one value differs from the centre: x 0 with y 0.5 gives
    // [0 0.5]. Both at 0.5 need no entry.
    if (iconFit_.alignX != 0.5f || iconFit_.alignY != 0.5f) {
        auto align = std::make_unique<PDFObjectArray>();
        align->Add(std::make_unique<PDFObjectReal>(iconFit_.alignX));
        align->Add(std::make_unique<PDFObjectReal>(iconFit_.alignY));
        fit->SetObject("A", std::move(align));
    }
    if (iconFit_.fitBounds)
        fit->SetObject("FB", std::make_unique<PDFObjectBool>(true));
    // Null tells the caller to write no IF entry at all.
    if (fit->GetCount() == 0)
        return nullptr;
    return fit;
}

std::unique_ptr<PDFObjectDictionary> WidgetAnnotation::BuildAdditionalActions() {
    auto aa = std::make_unique<PDFObjectDictionary>();
    for (size_t i = 0; i < AdditionalActions::kCount; ++i) {
        // A slot without a saved action adds no key, so a widget without additional actions yields
        // an empty dictionary, and Save then omits AA.
        if (std::unique_ptr<PDFObject> actions = additionalActions_.entries[i]->Save())
            aa->SetObject(AdditionalActions::kKeys[i], std::move(actions));
    }
    return aa;
}

void WidgetAnnotation::SetRect(const Math::Rectangle& rect) {
    // Taken before the base class overwrites the rectangle, as the size comparison below needs the
    // old one.
    const Math::Rectangle old = GetRect();
    Annotation::SetRect(rect);
    // Without a field the rectangle changes but the appearance is not rebuilt.
    if (GetFormField() == nullptr)
        return;
    const auto moved = [](float before, float after) {
        // Differences under 0.05 count as rounding: a width going from 100 to 100.04 keeps the
        // appearance, while 100 to 100.1 rebuilds it. Moving the widget without resizing it also
        // keeps the appearance.
        return before <= after - 0.05f || before >= after + 0.05f;
    };
    if (moved(old.Width(), rect.Width()) || moved(old.Height(), rect.Height())) {
        ResetAppearance();
        UpdateAppearance();
    }
}

void WidgetAnnotation::DrawAppearance(DrawContext& context, bool force) {
    Annotation::DrawAppearance(context, force);
    // The inversion works on what is already on the surface, so it must follow the base class's
    // drawing. A forced draw skips it.
    if (!force && GetAppearanceMode() == 2 && highlightMode_ == kInvert &&
        context.surface != nullptr)
        context.surface->InvertTetragon(Math::Tetragon(GetRect()), Math::Matrix());
}

bool WidgetAnnotation::IsReadOnly() const {
    // A widget without a field has nothing to edit and so counts as read-only.
    return GetFormField() == nullptr || HasFieldFlag(kReadOnly);
}

bool WidgetAnnotation::HasFieldFlag(uint32_t flag) const {
    const std::shared_ptr<FormField> field = GetFormField();
    return field != nullptr && (field->GetFlags() & flag) != 0;
}

// The flag belongs to the field, so a change shows in every widget of that field. With flags 5,
// switching flag 4 off gives 5 & ~4 = 1, and the other bits stay. The appearance is not rebuilt
// here.
void WidgetAnnotation::SetFieldFlag(uint32_t flag, bool on) {
    const std::shared_ptr<FormField> field = GetFormField();
    if (field == nullptr)
        return;
    const uint32_t flags = field->GetFlags();
    field->SetFlags(on ? flags | flag : flags & ~flag);
    SetModified(true);
}

// The shared ending of the setters below that change the look. The old appearance is dropped
// before the new one is built, and members must already hold their new values when this is called.
void WidgetAnnotation::Rebuild() {
    ResetAppearance();
    UpdateAppearance();
    SetModified(true);
}

void WidgetAnnotation::SetHighlightMode(int32_t mode) {
    if (mode == highlightMode_)
        return;
    highlightMode_ = mode;
    Rebuild();
}

void WidgetAnnotation::SetRotation(int32_t rotation) {
    if (rotation == rotation_)
        return;
    rotation_ = rotation;
    Rebuild();
}

void WidgetAnnotation::SetBorderColor(std::shared_ptr<Color> color) {
    // Null is ignored, so a border colour cannot be removed this way. The comparison is by
    // pointer: an equal colour in another object still causes a rebuild.
    if (color == nullptr || color == borderColor_)
        return;
    borderColor_ = std::move(color);
    // A first colour can make a border of nonzero width visible, so the flag is refreshed before
    // the appearance is rebuilt.
    UpdateBorderVisible();
    Rebuild();
}

void WidgetAnnotation::SetBackgroundColor(std::shared_ptr<Color> color) {
    // Null is accepted here and removes the background, after which no BG is written.
    backgroundColor_ = std::move(color);
    Rebuild();
}

void WidgetAnnotation::SetNormalCaption(std::u16string caption) {
    if (caption == normalCaption_)
        return;
    normalCaption_ = std::move(caption);
    Rebuild();
}

const std::shared_ptr<XObjectForm>& WidgetAnnotation::GetIcon(int32_t kind) const {
    // Any kind other than 1 or 2 gives the normal icon, whereas SetIcon ignores a kind it does not
    // know.
    return kind == 1 ? rolloverIcon_ : kind == 2 ? downIcon_ : normalIcon_;
}

void WidgetAnnotation::SetIcon(int32_t kind, std::shared_ptr<XObjectForm> icon) {
    std::shared_ptr<XObjectForm>* target = kind == 0   ? &normalIcon_
                                           : kind == 1 ? &rolloverIcon_
                                           : kind == 2 ? &downIcon_
                                                       : nullptr;
    // Passing null for a kind that holds an icon removes it.
    if (target == nullptr || *target == icon)
        return;
    *target = std::move(icon);
    Rebuild();
}

void WidgetAnnotation::SetScaleWhen(int32_t when) {
    // The code is a character, the first letter of the name as LoadIconFit stores it, and
    // BuildIconFit writes it back as a one-letter name.
    if (when == iconFit_.scaleWhen)
        return;
    iconFit_.scaleWhen = when;
    Rebuild();
}

void WidgetAnnotation::SetScaleType(int32_t type) {
    if (type == iconFit_.scaleType)
        return;
    iconFit_.scaleType = type;
    Rebuild();
}

void WidgetAnnotation::SetIconAlignX(float x) {
    // An exact comparison, so even the smallest change rebuilds. The value is not limited to a
    // range here.
    if (x == iconFit_.alignX)
        return;
    iconFit_.alignX = x;
    Rebuild();
}

void WidgetAnnotation::SetIconAlignY(float y) {
    if (y == iconFit_.alignY)
        return;
    iconFit_.alignY = y;
    Rebuild();
}

void WidgetAnnotation::SetFitBounds(bool fit) {
    if (fit == iconFit_.fitBounds)
        return;
    iconFit_.fitBounds = fit;
    Rebuild();
}

void WidgetAnnotation::SetTextPosition(int32_t position) {
    if (position == textPosition_)
        return;
    textPosition_ = position;
    Rebuild();
}

// The BS style comes first, then the annotation's border, and 0 if there is neither.
// SetBorderWidth writes in the same order, so what it sets is what this returns.
float WidgetAnnotation::GetEffectiveBorderWidth() const {
    if (borderStyle_ != nullptr)
        return borderStyle_->GetWidth();
    if (GetBorder() != nullptr)
        return GetBorder()->width;
    return 0.0f;
}

void WidgetAnnotation::SetBorderWidth(float width) {
    const float old = GetEffectiveBorderWidth();
    if (borderStyle_ != nullptr)
        borderStyle_->SetWidth(width);
    else if (GetBorder() != nullptr)
        GetBorder()->width = width;
    else
        borderStyle_ = std::make_shared<BorderStyle>(width);
    // Runs before the rebuild because a width of 0 hides the border and a nonzero one can bring it
    // back.
    UpdateBorderVisible();
    if (width != old)
        Rebuild();
}

int32_t WidgetAnnotation::GetBorderStyleCode() const {
    if (borderStyle_ != nullptr)
        return borderStyle_->GetStyle();
    // Without a BS style, a dash pattern in the annotation's border is the only sign of a style
    // other than solid.
    if (GetBorder() != nullptr && !GetBorder()->dash.empty())
        return BorderStyle::Dashed;
    return BorderStyle::Solid;
}

void WidgetAnnotation::SetBorderStyleCode(int32_t code) {
    const int32_t old = GetBorderStyleCode();
    if (borderStyle_ == nullptr) {
        borderStyle_ = std::make_shared<BorderStyle>();
        // The new object will take precedence over the annotation's border, so it takes over that
        // width first. A border of width 3 stays 3 when only its style is changed.
        if (GetBorder() != nullptr)
            borderStyle_->SetWidth(GetBorder()->width);
    }
    borderStyle_->SetStyle(code);
    if (code != old)
        Rebuild();
}

void WidgetAnnotation::UpdateBorderVisible() {
    // Both conditions are needed. Anything that changes the width or the colour must call this
    // again, as the result is stored and not worked out on reading.
    borderVisible_ = GetEffectiveBorderWidth() != 0.0f && borderColor_ != nullptr;
}

void WidgetAnnotation::SetAction(std::shared_ptr<PDFActionTree> action) {
    // An action has no effect on the look, so the widget is marked without a rebuild.
    action_.SetTree(std::move(action));
    SetModified(true);
}

void WidgetAnnotation::SetTextColor(uint32_t color) {
    // Red is in the lowest byte and blue in the third. For 0xFF8000 red is 0, green is 128 / 255,
    // about 0.5, and blue is 1.
    textGraphics_.fillColor = Color::MakeRgb(static_cast<float>(color & 0xFF) / 255.0f,
                                             static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                                             static_cast<float>((color >> 16) & 0xFF) / 255.0f);
    // The flag marks the text settings as decided, here by the caller, and is set before the
    // appearance is updated with them.
    defaultAppearanceResolved_ = true;
    UpdateAppearance();
    SetModified(true);
}

uint32_t WidgetAnnotation::GetTextColor() const {
    // Without a fill colour, text counts as opaque black.
    return textGraphics_.fillColor != nullptr ? textGraphics_.fillColor->ToRGB(0) : 0xFF000000u;
}

void WidgetAnnotation::SetFontSize(float size) {
    if (size == textState_.font.size)
        return;
    textState_.font.size = size;
    defaultAppearanceResolved_ = true;
    UpdateAppearance();
    SetModified(true);
}

void WidgetAnnotation::SetFont(std::shared_ptr<FontResource> font) {
    // Compared by pointer, so the same font loaded as another resource still counts as a change.
    if (font == textState_.font.font)
        return;
    textState_.font.font = std::move(font);
    defaultAppearanceResolved_ = true;
    UpdateAppearance();
    SetModified(true);
}

// Drops the appearance without building another; Rebuild and SetRect follow it with
// UpdateAppearance.
void WidgetAnnotation::ResetAppearance() {
    SetAppearance(nullptr);
    SetModified(true);
}

// The milder counterpart of ResetAppearance: the form stays and only its cache is released, and
// the widget is not marked modified. This suits changes such as a moved caret, which alter nothing
// that is saved. Without an appearance, or with one that is not a form, nothing happens.
void WidgetAnnotation::InvalidateAppearance() {
    const std::shared_ptr<RasterImage> appearance = GetAppearance();
    if (appearance == nullptr)
        return;
    if (auto form = std::dynamic_pointer_cast<XObjectForm>(appearance->GetXObject()))
        form->ReleaseCache();
}

void WidgetAnnotation::DrawFrame(Graphics::Surface& surface) {
    // Uses the annotation's own rectangle and an identity matrix, so it needs no appearance to
    // outline the widget.
    surface.DrawRectangle(GetRect(), surface.CreatePen(0xFF000000u, 0.0f), Math::Matrix());
}

}  // namespace Core
