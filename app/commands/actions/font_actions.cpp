/*
 * Carries text formatting commands from a control's value to the active document view. The face,
 * size and colour actions hold the value last chosen, bold and italic hold a checked state, and
 * BuildAttributes gathers these through the registry into one set of attributes that Apply hands
 * to the view. An action must therefore store its new value before it calls BuildAttributes.
 * Growing, shrinking, merging and splitting bypass those attributes and call the view or the
 * document's caret directly. The Update methods derive the enabled state again from the view, its
 * document and the permissions, while the constructors name the registrations to refresh.
 */
#include "app/commands/actions/font_actions.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <sstream>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/select_text_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "common/logger/logger.h"
#include "engine/document/model/document.h"
#include "engine/page/resources/repository.h"

namespace {

constexpr uint32_t kModify = 8;
constexpr uint32_t kTextAttributes = 11;
// The edit mode in which the font controls are enabled; text selection also stays in it instead of
// switching to mode 2.
constexpr int32_t kEditMode = 3;

// Names one registration for AddDependent, which takes both numbers. Registered looks an action up
// by the command number alone.
struct Key {
    uint32_t group;
    uint32_t command;
};

// The registrations the font commands refresh after them, by name.
constexpr Key kFace{2218, 2331};
constexpr Key kBold{2218, 2339};
constexpr Key kItalic{2218, 2340};
// The same colour is offered under three commands. TextColorAction::Execute keeps their values
// equal, because BuildAttributes reads only 2335.
constexpr Key kColors[] = {{2218, 2333}, {2218, 2334}, {2218, 2335}};
constexpr Key kSize{2218, 2332};
constexpr Key kGrow{2218, 2599};
constexpr Key kShrink{2218, 2600};
constexpr Key kHighlights[] = {{2241, 2336}, {2241, 2337}, {2241, 2338}};
constexpr Key kSaveUndoRedo[] = {{2213, 57603}, {2234, 57643}, {2234, 57644}};

void Add(Action& action, const Key& key) {
    action.AddDependent(key.group, key.command);
}
// Taking the array by reference keeps its length, which the range loop needs; a plain pointer
// would lose it.
template <size_t N>
void Add(Action& action, const Key (&keys)[N]) {
    for (const Key& key : keys)
        Add(action, key);
}

// A document that exists but has not finished loading counts as none, so callers need only test
// for null.
Core::Document* LoadedDocument() {
    DocumentView* view = GetActiveDocumentView();
    Core::Document* document = view != nullptr ? view->GetEngineDocument() : nullptr;
    return document != nullptr && document->IsLoaded() ? document : nullptr;
}

// The default source of faces: asks the active document's repository. The four slots of has follow
// the numbering of StyleOf, since BuildAttributes indexes them with its result.
FontAttributesAction::Faces FacesOfDocument(const std::string& family) {
    FontAttributesAction::Faces faces;
    Core::Document* document = LoadedDocument();
    if (document == nullptr || document->GetRepository() == nullptr)
        return faces;
    const Core::FamilyFaces found = document->GetRepository()->FindFamilyFaces(family);
    faces.known = found.known;
    for (int i = 0; i < 4; ++i)
        faces.has[i] = found.faces[i];
    return faces;
}

// The static lives inside the function so that it is set up on first use, whichever of
// SetFacesSource and the readers comes first. It is shared by all font actions.
FontAttributesAction::FacesSource& Source() {
    static FontAttributesAction::FacesSource source = FacesOfDocument;
    return source;
}

// Gives null both for an unknown command and for a slot without an action. Callers must test the
// result, since a control need not be registered.
std::shared_ptr<Action> Registered(uint32_t id) {
    ActionSlot* slot = ActionRegistry::Instance().Find(id);
    return slot != nullptr ? slot->action : nullptr;
}

int StyleOf(bool bold, bool italic) {
    return bold && italic ? Core::kStyleBoldItalic
           : bold         ? Core::kStyleBold
           : italic       ? Core::kStyleItalic
                          : Core::kStyleRegular;
}

}  // namespace

// Null brings back the lookup in the active document.
void FontAttributesAction::SetFacesSource(FacesSource source) {
    Source() = source != nullptr ? source : FacesOfDocument;
}

// Reads the registered actions, not the caller, so the result mixes the new value with what the
// other controls hold. A true flag marks the style the user has just toggled, which must survive
// the search for an existing face. It also has side effects: the bold and italic actions get a new
// enabled and checked state.
Core::FontAttributes FontAttributesAction::BuildAttributes(bool boldToggled, bool italicToggled) {
    Core::FontAttributes attributes;
    attributes.size = 0.0f;
    // Size 0 with no family is the answer when there is nothing to ask. A replaced source does not
    // depend on a document, so with one set the build goes on without it.
    if (LoadedDocument() == nullptr && Source() == FacesOfDocument)
        return attributes;
    // Passing a FontAttributes parameter selects the second branch of TextColorAction::GetValue,
    // which fills in the colour alone, so only that member is taken over.
    if (std::shared_ptr<Action> color = Registered(2335)) {
        Params<Core::FontAttributes> value;
        color->GetValue(value);
        attributes.color = value.value.color;
    }
    if (std::shared_ptr<Action> size = Registered(2332)) {
        Params<float> value;
        size->GetValue(value);
        attributes.size = value.value;
    }
    std::shared_ptr<Action> face = Registered(2331);
    std::shared_ptr<Action> bold = Registered(2339);
    std::shared_ptr<Action> italic = Registered(2340);
    if (face && bold && italic) {
        Params<Core::FontFamilyHandle> family;
        face->GetValue(family);
        const Faces faces = family.value.name.empty() ? Faces{} : Source()(family.value.name);
        // With an empty or unknown family the style and family stay at their defaults and the
        // buttons are left alone; the attributes then carry just colour and size.
        if (!family.value.name.empty() && faces.known) {
            const bool* has = faces.has;
            bold->SetEnabled(FamilyHasFaceFor(true));
            italic->SetEnabled(FamilyHasFaceFor(false));
            // Works on copies until a face is found. Example: a family has regular and bold only,
            // italic is checked and the user turns bold on. Bold italic is missing, bold may not
            // change because it was just toggled, so italic is switched off and the search ends at
            // bold.
            bool isBold = bold->IsChecked();
            bool isItalic = italic->IsChecked();
            bool boldChanged = false;
            bool italicChanged = false;
            // Each flag changes once at most, bold first; the one just toggled never.
            while (!has[StyleOf(isBold, isItalic)]) {
                if (!boldToggled && !boldChanged) {
                    isBold = !isBold;
                    boldChanged = true;
                } else if (!italicToggled && !italicChanged) {
                    isItalic = !isItalic;
                    italicChanged = true;
                } else {
                    break;
                }
            }
            // The style found goes back into the buttons, so they show what is applied and the
            // next toggle starts from there.
            bold->SetChecked(isBold);
            italic->SetChecked(isItalic);
            attributes.style = StyleOf(isBold, isItalic);
            attributes.family = family.value;
        }
    }
    return attributes;
}

void FontAttributesAction::Apply(const Core::FontAttributes& attributes) {
    if (DocumentView* view = GetActiveDocumentView())
        view->ApplyTextFormat(attributes);
}

// With ask the permission is requested through IsAllowed, as when a face, colour or size is
// executed; without it IsEnabled only reports, as the Update methods need. A view without a
// permissions object is not restricted.
bool FontAttributesAction::TextAttributesAllowed(bool ask) {
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    if (permissions == nullptr)
        return true;
    return ask ? permissions->IsAllowed(kTextAttributes, true)
               : permissions->IsEnabled(kTextAttributes);
}

void FontAttributesAction::UpdateEnabledInEditMode() {
    DocumentView* view = GetActiveDocumentView();
    SetEnabled(view != nullptr && TextAttributesAllowed(false) && view->GetEditMode() == kEditMode);
}

// Tells whether the style can be switched both ways: the family needs a face with it and a face
// without it. With only regular and bold present, bold gives true and italic gives false; with
// bold as the only face, bold gives false too, as it could not be switched off. An unknown family
// gives true, so that missing knowledge disables nothing.
bool FontAttributesAction::FamilyHasFaceFor(bool bold) {
    std::shared_ptr<Action> face = Registered(2331);
    if (!face)
        return true;
    Params<Core::FontFamilyHandle> family;
    face->GetValue(family);
    if (family.value.name.empty())
        return true;
    const Faces faces = Source()(family.value.name);
    if (!faces.known)
        return true;
    const bool* has = faces.has;
    return bold ? (has[1] || has[3]) && (has[0] || has[2])
                : (has[2] || has[3]) && (has[0] || has[1]);
}

// Face.

FontFaceAction::FontFaceAction() {
    Add(*this, kBold);
    Add(*this, kItalic);
    Add(*this, kColors);
    Add(*this, kSize);
    Add(*this, kGrow);
    Add(*this, kShrink);
    Add(*this, kHighlights);
    Add(*this, kSaveUndoRedo);
}

void FontFaceAction::GetValue(ActionParams& parameters) {
    if (auto* family = dynamic_cast<Params<Core::FontFamilyHandle>*>(&parameters))
        family->value = family_;
}

void FontFaceAction::Execute(const ActionParams& parameters) {
    const auto* family = dynamic_cast<const Params<Core::FontFamilyHandle>*>(&parameters);
    if (family != nullptr && HasActiveDocumentView() && TextAttributesAllowed(true)) {
        // Stored first, because BuildAttributes fetches the family back through GetValue of the
        // registered face action.
        family_ = family->value;
        Apply(BuildAttributes(false, false));
    }
    Refresh(parameters);
}

// The gallery is filled whenever there is a view and the permission, even outside the edit mode,
// where the control itself is disabled. The family passed in is remembered in either case.
void FontFaceAction::Update(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view != nullptr && TextAttributesAllowed(false)) {
        if (MainFrame* frame = GetMainFrame())
            frame->FillFontFaceGallery();
        SetEnabled(view->GetEditMode() == kEditMode);
    } else {
        Disable();
    }
    if (const auto* family = dynamic_cast<const Params<Core::FontFamilyHandle>*>(&parameters))
        family_ = family->value;
}

// Bold and italic.

BoldAction::BoldAction() {
    Add(*this, kFace);
    Add(*this, kItalic);
    Add(*this, kColors);
    Add(*this, kSize);
    Add(*this, kGrow);
    Add(*this, kShrink);
    Add(*this, kHighlights);
    Add(*this, kSaveUndoRedo);
}

void BoldAction::Execute(const ActionParams&) {
    if (!HasActiveDocumentView() || !TextAttributesAllowed(false))
        return;
    // The toggle must come before the build, which reads IsChecked. The true argument then keeps
    // the build from reversing it to reach an existing face.
    ToggleChecked();
    Apply(BuildAttributes(true, false));
}

void BoldAction::Update(const ActionParams&) {
    UpdateEnabledInEditMode();
    // A family without the face stays disabled: the refresh after a build must not undo it.
    if (IsEnabled() && !FamilyHasFaceFor(true))
        Disable();
}

ItalicizeAction::ItalicizeAction() {
    Add(*this, kFace);
    Add(*this, kColors);
    Add(*this, kSize);
    Add(*this, kBold);
    Add(*this, kGrow);
    Add(*this, kShrink);
    Add(*this, kHighlights);
    Add(*this, kSaveUndoRedo);
}

void ItalicizeAction::Execute(const ActionParams&) {
    if (!HasActiveDocumentView() || !TextAttributesAllowed(false))
        return;
    ToggleChecked();
    // The mirror of bold: here bold is the flag that may give way when the family lacks the
    // combination.
    Apply(BuildAttributes(false, true));
}

void ItalicizeAction::Update(const ActionParams&) {
    UpdateEnabledInEditMode();
    if (IsEnabled() && !FamilyHasFaceFor(false))
        Disable();
}

// Colour.

TextColorAction::TextColorAction(uint32_t command) {
    Add(*this, kFace);
    Add(*this, kBold);
    Add(*this, kItalic);
    for (const Key& key : kColors) {
        // An action must not be its own dependent, so 2334, for example, gets only 2333 and 2335
        // from this list.
        if (key.command != command)
            Add(*this, key);
    }
    Add(*this, kSize);
    Add(*this, kGrow);
    Add(*this, kShrink);
    Add(*this, kHighlights);
    Add(*this, kSaveUndoRedo);
}

void TextColorAction::GetValue(ActionParams& parameters) {
    if (auto* color = dynamic_cast<Params<ColorRef>*>(&parameters)) {
        color->value.value = color_ | 0xFF000000u;
    } else if (auto* attributes = dynamic_cast<Params<Core::FontAttributes>*>(&parameters)) {
        // The attributes' colour from the reference: red in its lowest byte.
        attributes->value.color = {static_cast<uint8_t>(color_ & 0xFF),
                                   static_cast<uint8_t>(color_ >> 8 & 0xFF),
                                   static_cast<uint8_t>(color_ >> 16 & 0xFF), 0xFF};
    }
}

void TextColorAction::Execute(const ActionParams& parameters) {
    const auto* color = dynamic_cast<const Params<ColorRef>*>(&parameters);
    if (color != nullptr && HasActiveDocumentView() && TextAttributesAllowed(true)) {
        // Only the low 24 bits are kept, red lowest: 0x0080FF means red 255, green 128, blue 0.
        // The top byte is added again when the value is handed out.
        color_ = color->value.value & 0xFFFFFFu;
        // Every registration shows the colour chosen; the attributes take 2335's.
        for (uint32_t id : {2333u, 2334u, 2335u}) {
            // Without this copy, a colour chosen through 2333 or 2334 would be formatted with the
            // old colour of 2335. The cast skips a registration that holds another type of action.
            if (std::shared_ptr<Action> other = Registered(id); other && other.get() != this) {
                if (auto* sibling = dynamic_cast<TextColorAction*>(other.get()))
                    sibling->color_ = color_;
            }
        }
        Apply(BuildAttributes(false, false));
    }
    Refresh(parameters);
}

void TextColorAction::Update(const ActionParams& parameters) {
    // Accepts a colour reference or the attributes of some text; with other parameters the colour
    // stays and is merely shown again.
    if (const auto* color = dynamic_cast<const Params<ColorRef>*>(&parameters))
        color_ = color->value.value & 0xFFFFFFu;
    else if (const auto* attributes =
                 dynamic_cast<const Params<Core::FontAttributes>*>(&parameters))
        color_ = static_cast<uint32_t>(attributes->value.color.r) |
                 static_cast<uint32_t>(attributes->value.color.g) << 8 |
                 static_cast<uint32_t>(attributes->value.color.b) << 16;
    UpdateEnabledInEditMode();
    // The controls show the colour with the top byte set.
    SetValue(Params<ColorRef>(ColorRef{color_ | 0xFF000000u}));
}

// Size.

TextSizeAction::TextSizeAction() {
    Add(*this, kFace);
    Add(*this, kColors);
    Add(*this, kHighlights);
    Add(*this, kBold);
    Add(*this, kItalic);
    Add(*this, kGrow);
    Add(*this, kShrink);
    Add(*this, kSaveUndoRedo);
}

void TextSizeAction::GetValue(ActionParams& parameters) {
    if (auto* size = dynamic_cast<Params<float>*>(&parameters))
        size->value = size_;
}

// Uses the classic locale, so the decimal sign is a point whatever the user's settings, which is
// what ParseSize reads. Four significant digits remain: 12 gives "12" and 123.456 gives "123.5".
wxString TextSizeAction::FormatSize(float size) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(4);
    text << size;
    return wxString::FromUTF8(text.str());
}

namespace {

// The leading decimal number of the text; none for a text that starts with no number.
std::optional<double> ParseSize(const wxString& text) {
    const std::string bytes = text.utf8_string();
    size_t start = bytes.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::nullopt;
    const char* first = bytes.data() + start;
    // std::from_chars skips no blanks and takes no plus sign, so both are passed over by hand; a
    // minus sign it reads itself. Text after the number is ignored: "14pt" gives 14.
    if (*first == '+')
        ++first;
    double value = 0.0;
    if (std::from_chars(first, bytes.data() + bytes.size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

}  // namespace

// Three outcomes for typed text: "abc" falls back to 14, "-3" is refused and the former size is
// shown again, and "0.2" is raised to the minimum of 0.5.
void TextSizeAction::Execute(const ActionParams& parameters) {
    const auto* text = dynamic_cast<const Params<wxString>*>(&parameters);
    if (text != nullptr && HasActiveDocumentView() && TextAttributesAllowed(true)) {
        const std::optional<double> number = ParseSize(text->value);
        if (!number) {
            size_ = 14.0f;
            Apply(BuildAttributes(false, false));
        } else if (*number < 0.0) {
            // The box shows the size before; the size itself stays as it was, not as its
            // shorter text reads.
            const float kept = size_;
            // When this refresh reaches Update, the shortened text is parsed into size_: 123.456
            // would become 123.5. Hence the copy taken before and put back after.
            Refresh(Params<wxString>(FormatSize(size_)));
            size_ = kept;
            return;
        } else {
            size_ = static_cast<float>(std::max(*number, 0.5));
            Apply(BuildAttributes(false, false));
        }
    }
    Refresh(parameters);
}

void TextSizeAction::Update(const ActionParams& parameters) {
    UpdateEnabledInEditMode();
    // The box's number, under the rules of the box: a refresh with the text typed must not
    // undo the least size, nor take a negative one.
    if (const auto* text = dynamic_cast<const Params<wxString>*>(&parameters)) {
        // Text without a number leaves the size alone here, unlike in Execute, where it resets the
        // size to 14.
        if (const std::optional<double> number = ParseSize(text->value); number && *number >= 0.0)
            size_ = static_cast<float>(std::max(*number, 0.5));
    }
}

// Grow and shrink.

FontSizeIncreaseAction::FontSizeIncreaseAction(bool grow) : grow_(grow) {
    Add(*this, kFace);
    Add(*this, kBold);
    Add(*this, kItalic);
    Add(*this, kColors);
    Add(*this, kSize);
    Add(*this, kHighlights);
    Add(*this, kSaveUndoRedo);
    // Each of the pair refreshes the other, not itself.
    Add(*this, grow ? kShrink : kGrow);
}

void FontSizeIncreaseAction::ChangeSize(DocumentView& view) {
    view.ChangeFontSize(grow_);
}

// The view changes the size itself, so no attributes are built. The caret is placed anew after the
// change, as the text around it may have moved. A refused permission still ends in the refresh.
void FontSizeIncreaseAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    if (permissions == nullptr || permissions->IsAllowed(kTextAttributes, true)) {
        ChangeSize(*view);
        view->Refresh();
        view->UpdateCaretPosition();
    }
    Refresh(parameters);
}

void FontSizeIncreaseAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    Core::Document* document = LoadedDocument();
    // Unlike the face, size and colour controls, these need selected text as well as the edit
    // mode.
    const bool selected = document != nullptr && document->GetCaret().HasSelection();
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    SetEnabled(view != nullptr &&
               (permissions == nullptr || permissions->IsEnabled(kTextAttributes)) && selected &&
               view->GetEditMode() == kEditMode);
}

// Merge and split.

TextBlockAction::TextBlockAction(bool merge) : merge_(merge) {
    Add(*this, kSaveUndoRedo);
}

void TextBlockAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    Core::Document* document = LoadedDocument();
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    // Merging and splitting ask for the modify permission, not the one for text attributes.
    if (view == nullptr || document == nullptr ||
        (permissions != nullptr && !permissions->IsAllowed(kModify, true)))
        return;
    if (merge_)
        document->GetCaret().MergeTextBlocksCommand();
    else
        document->GetCaret().SplitTextBlockCommand();
    // The caret command changes the document only, so the view's edited page, text transformer and
    // caret position are brought up to date afterwards.
    view->RefreshEditedPage();
    view->RefreshTextTransformer();
    view->Refresh();
    view->UpdateCaretPosition();
}

void TextBlockAction::Update(const ActionParams&) {
    Core::Document* document = LoadedDocument();
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    const bool allowed = permissions == nullptr || permissions->IsEnabled(kModify);
    // The document check stands first because the caret is reached through it; the caret then
    // decides whether its present position or selection permits the command.
    SetEnabled(document != nullptr && allowed &&
               (merge_ ? document->GetCaret().CanMergeTextBlocks()
                       : document->GetCaret().CanSplitTextBlock()));
}

// Select text.

SelectTextAction::SelectTextAction() {
    Add(*this, kFace);
    Add(*this, kColors);
    Add(*this, kBold);
    Add(*this, kItalic);
    Add(*this, kGrow);
    Add(*this, kShrink);
    AddDependent(2241, 2378);
    AddDependent(2234, 57634);
    AddDependent(2212, 2306);
    AddDependent(2212, 2308);
}

void SelectTextAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    Core::Document* document = view->GetEngineDocument();
    const int32_t pageCount = document != nullptr ? document->GetPageCount() : 0;
    if (pageCount <= 0)
        return;
    // The view counts its pages from 1, the dialog from 0.
    SelectTextDialog dialog(pageCount, view->GetCurrentPage() - 1, GetMainFrame());
    // A cancelled dialog changes neither the mode nor the selection.
    if (dialog.ShowModal() != Message::kOk) {
        Refresh(parameters);
        return;
    }
    // Both mode 2 and the edit mode are kept as they are; from any other mode the view switches to
    // 2 before the selection is made.
    if (view->GetEditMode() != 2 && view->GetEditMode() != kEditMode)
        view->SetEditMode(2);
    view->SelectTextInPages(dialog.GetPageList());
}

void SelectTextAction::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView());
}

// The message bar.

void MessageBarAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // The bar tells what this view reports: a missing glyph or a page not fully read.
    if (view->IsMessageBarShown())
        SetValue(Params<std::u16string>(view->GetMessageBarText()));
    // The text is set before this test because it can change while the bar stays shown. The quick
    // access area is rebuilt only when the visibility really changes, not at each update.
    if (view->IsMessageBarShown() == IsVisible())
        return;
    SetVisible(view->IsMessageBarShown());
    RibbonBuilder::Instance().RebuildQuickAccess();
}
