/*
 * Adapts the grid's own property classes to the pane's in-place rows, converting between the
 * document's value types and what the grid stores. The number rows share WholeNumberProperty,
 * which pairs a spin editor limited in length with lenient parsing: unreadable text becomes 0 and
 * no value is refused. Colours and dates go through pairs of static conversions that undo one
 * another. The spin editor is registered with the toolkit when the first number row is built.
 */
#include "app/panes/properties_pane/item_text_views.h"

#include <cmath>
#include <limits>

#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

// The grid's spin editor whose text takes no more characters than the row allows (the grid's
// own applies the limit to plain text rows only).
class LimitedSpinEditor : public wxPGSpinCtrlEditor {
public:
    wxString GetName() const override { return "VorlaLimitedSpin"; }
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& at,
                                  const wxSize& size) const override {
        wxPGWindowList controls = wxPGSpinCtrlEditor::CreateControls(grid, property, at, size);
        // The primary control is reached as a text control because the limit belongs to the typed
        // text. A property without a limit reports 0 and its control is left alone.
        if (auto* text = dynamic_cast<wxTextCtrl*>(controls.m_primary);
            text != nullptr && property->GetMaxLength() > 0)
            text->SetMaxLength(static_cast<unsigned long>(property->GetMaxLength()));
        return controls;
    }
};

// Registered once; the grid keeps it.
const wxPGEditor* SpinEditor() {
    // The static is filled on the first call, not at program start. Registering the class twice
    // would create a second editor, so number rows get theirs through this function.
    static const wxPGEditor* editor = [] {
        wxPropertyGrid::RegisterAdditionalEditors();
        return wxPropertyGrid::RegisterEditorClass(new LimitedSpinEditor);
    }();
    return editor;
}

// 1899-12-30, the day 0 of the stored dates, as a Julian day number at midnight.
constexpr double kDayZero = 2415018.5;

}  // namespace

ItemStringView::ItemStringView(const wxString& caption, const std::u16string& text)
    : wxStringProperty(caption, wxPG_LABEL, ToWxString(text)) {
    SetMaxLength(kLongestText);
}

std::u16string ItemStringView::GetText() const {
    return FromWxString(GetValueAsString());
}

ItemPasswordView::ItemPasswordView(const wxString& caption, const Password& value)
    : wxStringProperty(caption, wxPG_LABEL, ToWxString(value.text)) {
    SetMaxLength(kLongestPassword);
    ChangeFlag(wxPG_PROP_PASSWORD, value.masked);
}

void ItemPasswordView::SetPassword(const Password& value) {
    // The flag, as the grid's own attribute sets it; its editor is made anew when shown.
    const bool changed = (HasFlag(wxPG_PROP_PASSWORD) != 0) != value.masked;
    // The comparison with the old flag has to come before this line; afterwards flag and request
    // agree and no change would be seen. The editor is rebuilt only if the masking changed while
    // this row is selected, since an open control keeps the style it was created with.
    ChangeFlag(wxPG_PROP_PASSWORD, value.masked);
    SetValue(ToWxString(value.text));
    if (wxPropertyGrid* grid = GetGrid();
        changed && grid != nullptr && grid->GetSelection() == this)
        grid->RefreshEditor();
}

std::u16string ItemPasswordView::GetText() const {
    // The value, not its masked display.
    return FromWxString(GetValue().GetString());
}

WholeNumberProperty::WholeNumberProperty(const wxString& caption, long value, long largest,
                                         int longest)
    : wxIntProperty(caption, wxPG_LABEL, value) {
    // The grid keeps a limit only while the editor is a text one: the limit first.
    if (longest > 0)
        SetMaxLength(longest);
    SetEditor(SpinEditor());
    SetAttribute(wxPG_ATTR_MIN, 0L);
    SetAttribute(wxPG_ATTR_MAX, largest);
    // The bounds hold for the spin steps only.
    SetAttribute(wxPG_ATTR_SPINCTRL_MOTION, false);
}

// Reads whatever the variant holds: null gives 0, a long is returned directly, and anything else
// is parsed as text, with 0 when that fails.
long WholeNumberProperty::GetNumber() const {
    const wxVariant value = GetValue();
    if (value.IsNull())
        return 0;
    if (value.GetType() == wxPG_VARIANT_TYPE_LONG)
        return value.GetLong();
    long number = 0;
    return value.GetString().ToLong(&number) ? number : 0;
}

// " 12 " gives 12, while "abc", an empty text and "12a" give 0; the reset after a failed parse
// matters because ToLong may already have stored the leading digits. The result tells the grid
// whether the value differs from the previous one, and a null or non-long variant counts as
// different.
bool WholeNumberProperty::StringToValue(wxVariant& variant, const wxString& text, int) const {
    long number = 0;
    if (!text.Strip(wxString::both).ToLong(&number))
        number = 0;
    const bool changed = variant.IsNull() || variant.GetType() != wxPG_VARIANT_TYPE_LONG ||
                         variant.GetLong() != number;
    variant = number;
    return changed;
}

// Accepting everything keeps wxIntProperty from checking typed numbers against the minimum and
// maximum set in the constructor.
bool WholeNumberProperty::ValidateValue(wxVariant&, wxPGValidationInfo&) const {
    return true;
}

// The two limits agree: 9999999 is the largest number that fits in 7 characters.
ItemNumberView::ItemNumberView(const wxString& caption, int32_t value)
    : WholeNumberProperty(caption, value, kLargestNumber, kLongestNumber) {}

ItemNumberWithAutoView::ItemNumberWithAutoView(const wxString& caption, const NumberWithAuto& value)
    : WholeNumberProperty(caption, value.number, kLargestNumber, kLongestNumber) {}

void ItemNumberWithAutoView::SetNumberWithAuto(const NumberWithAuto& value) {
    SetValue(static_cast<long>(value.number));
}

// Only 0 is replaced by the text. If that text is committed unchanged, StringToValue cannot read
// it as a number and returns 0, so the setting survives the round trip.
wxString ItemNumberWithAutoView::ValueToString(wxVariant& value, int flags) const {
    if (!value.IsNull() && value.GetType() == wxPG_VARIANT_TYPE_LONG && value.GetLong() == 0)
        return ToWxString(Localization::LoadText(kAutoText));
    return wxIntProperty::ValueToString(value, flags);
}

// A longest of 0 means no length limit is set on the editor.
ItemFloatView::ItemFloatView(const wxString& caption, float value)
    : WholeNumberProperty(caption, Truncate(value), std::numeric_limits<int32_t>::max(), 0) {}

void ItemFloatView::SetFloat(float value) {
    SetValue(Truncate(value));
}

// 12.9 gives 12, -3.7 gives -3 and 1e10 gives 2147483647. Infinities and NaN give 0. The bounds
// are compared as doubles before the cast, because casting a floating value that the integer type
// cannot hold is undefined.
long ItemFloatView::Truncate(float value) {
    if (!std::isfinite(value))
        return 0;
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (truncated <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<long>(truncated);
}

ItemColorView::ItemColorView(const wxString& caption, uint32_t colour)
    : wxColourProperty(caption, wxPG_LABEL, ToColour(colour)) {}

void ItemColorView::SetColorValue(uint32_t colour) {
    wxVariant value;
    value << ToColour(colour);
    SetValue(value);
}

uint32_t ItemColorView::GetColorValue() const {
    wxColour colour;
    colour << GetValue();
    return FromColour(colour);
}

// 0xFF8000 becomes red 0, green 128, blue 255. Bits above the low 24 are dropped, so they do not
// come back from FromColour.
wxColour ItemColorView::ToColour(uint32_t colour) {
    return wxColour(colour & 0xFFu, colour >> 8 & 0xFFu, colour >> 16 & 0xFFu);
}

// An invalid colour gives 0, the same number as black.
uint32_t ItemColorView::FromColour(const wxColour& colour) {
    if (!colour.IsOk())
        return 0;
    return static_cast<uint32_t>(colour.Red()) | static_cast<uint32_t>(colour.Green()) << 8 |
           static_cast<uint32_t>(colour.Blue()) << 16;
}

ItemBoolView::ItemBoolView(const wxString& caption, bool value)
    : wxBoolProperty(caption, wxPG_LABEL, value) {
    // The drop-down's texts are the grid's, set for every flag row alike.
    wxPropertyGrid::SetBoolChoices("Yes", "No");
    // The value at construction also becomes the default, so resetting the row returns to it.
    wxVariant current = GetValue();
    SetDefaultValue(current);
}

wxString ItemBoolView::ValueToString(wxVariant& value, int) const {
    return !value.IsNull() && value.GetBool() ? "Yes" : "No";
}

bool ItemBoolView::GetFlag() const {
    const wxVariant value = GetValue();
    return !value.IsNull() && value.GetBool();
}

ItemDateTimeView::ItemDateTimeView(const wxString& caption, const COleDateTime& value)
    : wxDateProperty(caption, wxPG_LABEL, ToDateTime(value)) {}

void ItemDateTimeView::SetOleDate(const COleDateTime& value) {
    wxDateProperty::SetDateValue(ToDateTime(value));
}

COleDateTime ItemDateTimeView::GetOleDate() const {
    return FromDateTime(wxDateProperty::GetDateValue());
}

wxDateTime ItemDateTimeView::ToDateTime(const COleDateTime& value) {
    if (!std::isfinite(value.date))
        return wxDateTime();
    return wxDateTime(value.date + kDayZero);
}

// Takes away the same offset that ToDateTime adds. An invalid date gives a COleDateTime as its
// constructor leaves it.
COleDateTime ItemDateTimeView::FromDateTime(const wxDateTime& value) {
    COleDateTime date;
    if (value.IsValid())
        date.date = value.GetJulianDayNumber() - kDayZero;
    return date;
}
