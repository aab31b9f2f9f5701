/*
 * Builds the drop-down rows and the "..." button rows of the pane and moves values between them
 * and the grid. The drop-down rows go through four shared helpers, which translate between a
 * choice's value, its position and its label and treat an unknown value as nothing chosen. In the
 * dialog rows a button event reaches OnInplaceButtonDown, which runs a dialog and, once it is
 * confirmed, calls ValueChanged to show the new text and write it back. Choices have to be set
 * before a value is selected, because the selection is looked up in them.
 */
#include "app/panes/properties_pane/item_list_views.h"

#include <algorithm>
#include <cwctype>

#include <wx/filedlg.h>
#include <wx/propgrid/propgrid.h>

#include "app/dialogs/command_dialogs/button_icon_dialog.h"
#include "app/dialogs/command_dialogs/value_list_dlg.h"
#include "app/dialogs/skin_dialog/wx_strings.h"

namespace {

// Chooses the choice of the value, or nothing when no choice has it.
void SelectValue(wxEnumProperty& property, long value) {
    // The lookup goes by the choice's value, not its position: with keys 3 and 7, a value of 7 is
    // found at position 1, and a value of 1 is not found.
    if (property.GetChoices().Index(static_cast<int>(value)) == wxNOT_FOUND) {
        property.SetValueToUnspecified();
        return;
    }
    property.SetValue(value);
}

// The chosen choice's value, or -1 when nothing is chosen.
long ChosenValue(const wxEnumProperty& property) {
    // Three cases read as nothing chosen: an unspecified property, a variant that holds no long,
    // and a number that no choice carries. The type is checked first because GetLong expects a
    // long variant.
    if (property.IsValueUnspecified())
        return -1;
    const wxVariant value = property.GetValue();
    if (value.GetType() != wxPG_VARIANT_TYPE_LONG)
        return -1;
    return property.GetChoices().Index(static_cast<int>(value.GetLong())) == wxNOT_FOUND
               ? -1
               : value.GetLong();
}

// Finds the label's position, then sets the value stored at that position, since the property is
// set by value. If two choices share a label, the first one is taken. A text that is no label
// clears the row instead of leaving the old choice in place.
void SelectLabel(wxEnumProperty& property, const std::u16string& text) {
    const int index = property.GetChoices().Index(ToWxString(text));
    if (index == wxNOT_FOUND) {
        property.SetValueToUnspecified();
        return;
    }
    property.SetValue(static_cast<long>(property.GetChoices().GetValue(index)));
}

// Goes back from the chosen value to its label. A negative value counts as no choice, which suits
// the callers here: their choices are numbered from 0. No choice gives an empty string.
std::u16string ChosenLabel(const wxEnumProperty& property) {
    const long value = ChosenValue(property);
    if (value < 0)
        return {};
    const int index = property.GetChoices().Index(static_cast<int>(value));
    return index == wxNOT_FOUND ? std::u16string()
                                : FromWxString(property.GetChoices().GetLabel(index));
}

// The size check has to come first: with a text shorter than the suffix, the start of the
// comparison would lie before the text.
bool EndsWithNoCase(const std::u16string& text, std::u16string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
                      [](char16_t a, char16_t b) { return std::towlower(a) == std::towlower(b); });
}

}  // namespace

// Gives the choices their list positions as values, so "A", "B" become 0 and 1, and then selects
// by text. A starting text that is not in the list leaves the row unspecified.
ItemStringListView::ItemStringListView(const wxString& caption, const StringList& value)
    : wxEnumProperty(caption, wxPG_LABEL) {
    wxPGChoices choices;
    for (size_t i = 0; i < value.items.size(); ++i)
        choices.Add(ToWxString(value.items[i]), static_cast<int>(i));
    SetChoices(choices);
    SetText(value.value);
}

void ItemStringListView::SetText(const std::u16string& text) {
    SelectLabel(*this, text);
}

std::u16string ItemStringListView::GetText() const {
    return ChosenLabel(*this);
}

ItemFontListView::ItemFontListView(const wxString& caption, const FontList& value)
    : wxEnumProperty(caption, wxPG_LABEL) {
    // The choices' values are positions: two families can share a tag.
    wxPGChoices choices;
    // tags_ grows in step with the choices, so a choice's value is also the index of its tag.
    // GetFontList relies on this; adding to one without the other would pair families with wrong
    // tags.
    for (size_t i = 0; i < value.families.size(); ++i) {
        choices.Add(ToWxString(value.families[i].first), static_cast<int>(i));
        tags_.push_back(value.families[i].second);
    }
    SetChoices(choices);
    SetText(value.selected);
}

void ItemFontListView::SetText(const std::u16string& text) {
    SelectLabel(*this, text);
}

// Reads the family from the chosen label and the tag from the chosen position. With nothing chosen
// the family is empty and selectedTag keeps the value it has in a new FontList.
FontList ItemFontListView::GetFontList() const {
    FontList list;
    list.selected = ChosenLabel(*this);
    const long position = ChosenValue(*this);
    if (position >= 0 && static_cast<size_t>(position) < tags_.size())
        list.selectedTag = tags_[static_cast<size_t>(position)];
    return list;
}

ItemEnumListView::ItemEnumListView(const wxString& caption, const EnumList& value)
    : wxEnumProperty(caption, wxPG_LABEL) {
    SetEnumList(value);
}

// Here the choices carry the map's keys as their values, unlike the string and font rows, so the
// chosen value needs no translation in GetKey.
void ItemEnumListView::FillChoices(const EnumList& value) {
    wxPGChoices choices;
    // The map is in ascending key order.
    for (const auto& [key, text] : value.choices)
        choices.Add(ToWxString(text), key);
    SetChoices(choices);
}

// The choices are replaced first, so the key is looked up among the new ones; in the other order a
// key found only in the new map would clear the row.
void ItemEnumListView::SetEnumList(const EnumList& value) {
    FillChoices(value);
    SelectValue(*this, value.value);
}

int32_t ItemEnumListView::GetKey() const {
    return static_cast<int32_t>(ChosenValue(*this));
}

// The order is part of the data: a stamp's index is its position here, so index 2 is "Not
// Approved". Reordering or inserting names would change what stored indexes mean.
const std::array<const char*, 18>& ItemStampSubtypeView::Names() {
    static const std::array<const char*, 18> names = {"Approved",
                                                      "Experimental",
                                                      "Not Approved",
                                                      "As Is",
                                                      "Expired",
                                                      "Not For Public Release",
                                                      "Confidential",
                                                      "Final",
                                                      "Sold",
                                                      "Departmental",
                                                      "For Comment",
                                                      "Top Secret",
                                                      "Draft",
                                                      "For Public Release",
                                                      "Completed",
                                                      "Information Only",
                                                      "Preliminary Results",
                                                      "Void"};
    return names;
}

// Keeps a copy of the whole value beside the grid's choice, so that a later change replaces the
// index alone.
ItemStampSubtypeView::ItemStampSubtypeView(const wxString& caption, const StampSubtype& value)
    : wxEnumProperty(caption, wxPG_LABEL), value_(value) {
    FillSubtypes();
    SelectValue(*this, value.index);
}

void ItemStampSubtypeView::FillSubtypes() {
    wxPGChoices choices;
    for (size_t i = 0; i < Names().size(); ++i)
        choices.Add(Names()[i], static_cast<int>(i));
    SetChoices(choices);
}

void ItemStampSubtypeView::SetStampSubtype(const StampSubtype& value) {
    value_ = value;
    FillSubtypes();
    // The row shows the new subtype too.
    SelectValue(*this, value.index);
}

// Carries the grid's choice into value_ before writing back, because GetStampSubtype answers from
// value_ and not from the grid. With nothing chosen the old index stays and nothing is written.
void ItemStampSubtypeView::OnGridChanged() {
    const long chosen = ChosenValue(*this);
    if (chosen < 0)
        return;
    value_.index = static_cast<int32_t>(chosen);
    WriteBack();
}

DialogItemProperty::DialogItemProperty(const wxString& caption, const wxString& text)
    : wxStringProperty(caption, wxPG_LABEL, text) {
    SetEditor(wxPGEditor_TextCtrlAndButton);
    // The button alone edits the value.
    SetFlag(wxPG_PROP_NOEDITOR);
}

// Events other than a button press are left to the grid. The dialog runs inside this call, so the
// row has already been updated when it returns.
bool DialogItemProperty::OnEvent(wxPropertyGrid*, wxWindow*, wxEvent& event) {
    if (event.GetEventType() != wxEVT_BUTTON)
        return false;
    OnInplaceButtonDown();
    // The value went to the property already; the grid takes nothing from its editor.
    return false;
}

// The row's text is set before WriteBack, and the callers store their new value_ before calling
// here, so the write-back finds both up to date. GetGrid gives null while the row is in no grid;
// then only the repaint is skipped.
void DialogItemProperty::ValueChanged(const wxString& text) {
    SetValue(text);
    if (wxPropertyGrid* grid = GetGrid())
        grid->RefreshProperty(this);
    WriteBack();
}

// The text is made from the parameter because the base is constructed before value_ exists.
ItemStringPairListView::ItemStringPairListView(const wxString& caption, const StringPairList& value)
    : DialogItemProperty(caption, ToWxString(value.JoinTexts())), value_(value) {}

void ItemStringPairListView::SetStringPairList(const StringPairList& value) {
    value_ = value;
    SetValue(ToWxString(value_.JoinTexts()));
}

void ItemStringPairListView::OnInplaceButtonDown() {
    // The value list dialog edits a copy; nothing changes until it is confirmed.
    ValueListDlg dialog(value_, nullptr);
    if (dialog.ShowModal() != wxID_OK)
        return;
    value_ = dialog.GetResult();
    ValueChanged(ToWxString(value_.JoinTexts()));
}

ItemIconDialogView::ItemIconDialogView(const wxString& caption, const IconDialog& value)
    : DialogItemProperty(caption, TextOf(value)), value_(value) {}

wxString ItemIconDialogView::TextOf(const IconDialog& value) {
    return value.icon == nullptr ? wxString() : wxString("...");
}

void ItemIconDialogView::SetIconDialog(const IconDialog& value) {
    value_ = value;
    SetValue(TextOf(value_));
}

void ItemIconDialogView::OnInplaceButtonDown() {
    // The button icon dialog edits the kept value itself (its Clear takes the icon at once).
    ButtonIconDialog dialog(value_, GetContext().owner);
    if (dialog.ShowModal() != wxID_OK)
        return;
    ValueChanged(TextOf(value_));
}

// value_ keeps the dialog's settings, while the path in force is the property's own text. SetPath
// and a chosen file change only that text, so value_.path stays as first given.
ItemFileDialogView::ItemFileDialogView(const wxString& caption, const FileDialog& value)
    : DialogItemProperty(caption, ToWxString(value.path)), value_(value) {}

void ItemFileDialogView::SetPath(const std::u16string& path) {
    SetValue(ToWxString(path));
}

// Fills in the open flag and the shown path only; the file name and filter keep their defaults.
FileDialog ItemFileDialogView::GetFileDialog() const {
    FileDialog dialog;
    dialog.open = value_.open;
    dialog.path = FromWxString(GetValueAsString());
    return dialog;
}

// "id.P12" is returned as it is, "id" becomes "id.pfx" and "id.pem" becomes "id.pem.pfx": another
// extension is kept, not replaced.
std::u16string ItemFileDialogView::CompletePath(const std::u16string& path) {
    if (EndsWithNoCase(path, u".p12") || EndsWithNoCase(path, u".pfx"))
        return path;
    return path + u".pfx";
}

// "Keys|*.pfx||" becomes "Keys|*.pfx". The toolkit splits its filter at the bars into pairs of
// description and pattern, and trailing bars would add empty parts. A filter made only of bars
// ends up empty.
wxString ItemFileDialogView::ToolkitFilter(const std::u16string& filter) {
    std::u16string text = filter;
    while (!text.empty() && text.back() == u'|')
        text.pop_back();
    return ToWxString(text);
}

// The chooser, when set, takes the place of the system dialog, and both answers meet in one
// optional. An empty optional means cancelled and leaves the row untouched; a chosen path goes
// through CompletePath first.
void ItemFileDialogView::OnInplaceButtonDown() {
    std::optional<std::u16string> chosen;
    if (chooser_) {
        chosen = chooser_(value_);
    } else {
        wxFileDialog dialog(nullptr, wxFileSelectorPromptStr, wxEmptyString,
                            ToWxString(value_.fileName), ToolkitFilter(value_.filter),
                            value_.open ? wxFD_OPEN : wxFD_SAVE);
        if (dialog.ShowModal() == wxID_OK)
            chosen = FromWxString(dialog.GetPath());
    }
    if (!chosen)
        return;
    ValueChanged(ToWxString(CompletePath(*chosen)));
}
