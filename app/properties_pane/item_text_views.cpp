/*
 * Adapts stored item values to rows of a wxPropertyGrid and back: texts, passwords, numbers,
 * colours, flags and dates. Constructors and setters convert into the type the grid holds, and the
 * getters convert back. The number rows share WholeNumberProperty, which turns unreadable input
 * into 0 instead of refusing it.
 */
#include "app/properties_pane/item_text_views.h"

#include <cmath>
#include <limits>

#include <wx/propgrid/propgrid.h>

#include "app/localization/localization.h"
#include "app/skin_dialog/wx_strings.h"

namespace {

// The spin editor is registered with the grid's other additional editors once.
const wxPGEditor* SpinEditor() {
    // The initializer runs at the first call only. The editor pointer has to be read after the
    // registration, which is what sets it.
    static const wxPGEditor* editor = [] {
        wxPropertyGrid::RegisterAdditionalEditors();
        return wxPGEditor_SpinCtrl;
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
    if (value.masked)
        SetAttribute(wxPG_STRING_PASSWORD, true);
}

// Passes the mask flag in both directions, so a row that was masked can become readable again; the
// constructor needs to set it only when masking.
void ItemPasswordView::SetPassword(const Password& value) {
    SetAttribute(wxPG_STRING_PASSWORD, value.masked);
    SetValue(ToWxString(value.text));
}

std::u16string ItemPasswordView::GetText() const {
    // The value, not its masked display.
    return FromWxString(GetValue().GetString());
}

WholeNumberProperty::WholeNumberProperty(const wxString& caption, long value, long largest,
                                         int longest)
    : wxIntProperty(caption, wxPG_LABEL, value) {
    SetEditor(SpinEditor());
    SetAttribute(wxPG_ATTR_MIN, 0L);
    SetAttribute(wxPG_ATTR_MAX, largest);
    // The bounds hold for the spin steps only.
    SetAttribute(wxPG_ATTR_SPINCTRL_MOTION, false);
    // A longest of 0 means no limit on the text length, as ItemFloatView asks for.
    if (longest > 0)
        SetMaxLength(longest);
}

// Copes with a value that is missing or held as text: no value and a text that isn't a number both
// give 0.
long WholeNumberProperty::GetNumber() const {
    const wxVariant value = GetValue();
    if (value.IsNull())
        return 0;
    if (value.GetType() == wxPG_VARIANT_TYPE_LONG)
        return value.GetLong();
    long number = 0;
    return value.GetString().ToLong(&number) ? number : 0;
}

// Blanks around the number are dropped and the rest must be a number as a whole: " 42 " gives 42,
// "12x" gives 0. The result tells the grid whether the value changed; a missing value counts as
// changed even when the number is 0.
bool WholeNumberProperty::StringToValue(wxVariant& variant, const wxString& text, int) const {
    long number = 0;
    if (!text.Strip(wxString::both).ToLong(&number))
        number = 0;
    const bool changed = variant.IsNull() || variant.GetType() != wxPG_VARIANT_TYPE_LONG ||
                         variant.GetLong() != number;
    variant = number;
    return changed;
}

// Accepting everything replaces the base class's range check, so a typed number beyond the minimum
// or maximum is kept.
bool WholeNumberProperty::ValidateValue(wxVariant&, wxPGValidationInfo&) const {
    return true;
}

ItemNumberView::ItemNumberView(const wxString& caption, int32_t value)
    : WholeNumberProperty(caption, value, kLargestNumber, kLongestNumber) {}

ItemNumberWithAutoView::ItemNumberWithAutoView(const wxString& caption,
                                               const NumberWithAuto& value)
    : WholeNumberProperty(caption, value.number, kLargestNumber, kLongestNumber) {}

void ItemNumberWithAutoView::SetNumberWithAuto(const NumberWithAuto& value) {
    SetValue(static_cast<long>(value.number));
}

// Zero is displayed as a word. If that word is handed back as input, StringToValue finds no number
// in it and yields 0 again.
wxString ItemNumberWithAutoView::ValueToString(wxVariant& value, int flags) const {
    if (!value.IsNull() && value.GetType() == wxPG_VARIANT_TYPE_LONG && value.GetLong() == 0)
        return ToWxString(Localization::LoadText(kAutoText));
    return wxIntProperty::ValueToString(value, flags);
}

ItemFloatView::ItemFloatView(const wxString& caption, float value)
    : WholeNumberProperty(caption, Truncate(value), std::numeric_limits<int32_t>::max(), 0) {}

void ItemFloatView::SetFloat(float value) {
    SetValue(Truncate(value));
}

// Drops the fraction towards zero, so -2.7 becomes -2; infinities and NaN become 0.
long ItemFloatView::Truncate(float value) {
    if (!std::isfinite(value))
        return 0;
    // A double holds the int32_t limits exactly, which a float can't. The limits are applied
    // before the cast because converting an out-of-range value is undefined: 3e9 gives 2147483647.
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

// Red sits in the lowest byte: 0x112233 has red 0x33, green 0x22 and blue 0x11. The top byte is
// dropped and comes back from FromColour as 0.
wxColour ItemColorView::ToColour(uint32_t colour) {
    return wxColour(colour & 0xFFu, colour >> 8 & 0xFFu, colour >> 16 & 0xFFu);
}

// An invalid colour gives 0, the same value as black, so the two can't be told apart afterwards.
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
    // Makes the initial flag the property's default value as well.
    wxVariant current = GetValue();
    SetDefaultValue(current);
}

// The words repeat those given to SetBoolChoices and have to stay the same, so that the row and
// its drop-down agree. A missing value shows as "No", in line with GetFlag.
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

// A date that isn't finite becomes an invalid wxDateTime. Otherwise the day count is shifted to a
// Julian day number: 1.5 becomes 2415020.0, noon on 1899-12-31.
wxDateTime ItemDateTimeView::ToDateTime(const COleDateTime& value) {
    if (!std::isfinite(value.date))
        return wxDateTime();
    return wxDateTime(value.date + kDayZero);
}

// Reverses the shift; an invalid date gives a default-constructed COleDateTime.
COleDateTime ItemDateTimeView::FromDateTime(const wxDateTime& value) {
    COleDateTime date;
    if (value.IsValid())
        date.date = value.GetJulianDayNumber() - kDayZero;
    return date;
}
