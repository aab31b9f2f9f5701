#pragma once

#include <cstdint>
#include <string>

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

#include "app/panes/properties/property_values.h"
#include "app/panes/properties_pane/property_item.h"

// The rows edited in place: text, password, whole number, number with an automatic setting,
// a float shown as a whole number, colour, yes/no and date. Each is the grid's own property
// class with the settings of its kind; the value is read back as the binding asks.

// The longest texts the edits take.
inline constexpr int kLongestText = 0x100000;
inline constexpr int kLongestPassword = 128;
inline constexpr int kLongestNumber = 7;
inline constexpr long kLargestNumber = 9999999;
// UI text of a number row at 0.
inline constexpr uint32_t kAutoText = 6616;

class ItemStringView : public wxStringProperty, public PropertyItem {
public:
    ItemStringView(const wxString& caption, const std::u16string& text);
    std::u16string GetText() const;
};

class ItemPasswordView : public wxStringProperty, public PropertyItem {
public:
    ItemPasswordView(const wxString& caption, const Password& value);
    // Masked values show one "*" a character; others show in clear.
    void SetPassword(const Password& value);
    std::u16string GetText() const;
};

// A whole number typed in a text limited to its length, with a spin button. The grid does not
// range-check what is typed, and a text that is no number reads as 0.
class WholeNumberProperty : public wxIntProperty, public PropertyItem {
public:
    WholeNumberProperty(const wxString& caption, long value, long largest, int longest);
    long GetNumber() const;
    bool StringToValue(wxVariant& variant, const wxString& text, int flags) const override;
    bool ValidateValue(wxVariant& value, wxPGValidationInfo& info) const override;
};

class ItemNumberView : public WholeNumberProperty {
public:
    ItemNumberView(const wxString& caption, int32_t value);
};

// 0 stands for the automatic value and shows as "Auto".
class ItemNumberWithAutoView : public WholeNumberProperty {
public:
    ItemNumberWithAutoView(const wxString& caption, const NumberWithAuto& value);
    void SetNumberWithAuto(const NumberWithAuto& value);
    wxString ValueToString(wxVariant& value, int flags) const override;
};

// Shown truncated toward zero; read back as the whole number typed.
class ItemFloatView : public WholeNumberProperty {
public:
    ItemFloatView(const wxString& caption, float value);
    void SetFloat(float value);
    static long Truncate(float value);
};

// A Windows colour value: red in the low byte.
class ItemColorView : public wxColourProperty, public PropertyItem {
public:
    ItemColorView(const wxString& caption, uint32_t colour);
    void SetColorValue(uint32_t colour);
    uint32_t GetColorValue() const;
    static wxColour ToColour(uint32_t colour);
    static uint32_t FromColour(const wxColour& colour);
};

// "Yes" or "No".
class ItemBoolView : public wxBoolProperty, public PropertyItem {
public:
    ItemBoolView(const wxString& caption, bool value);
    wxString ValueToString(wxVariant& value, int flags) const override;
    bool GetFlag() const;
};

// Days since 30 December 1899, the fraction the time of day.
class ItemDateTimeView : public wxDateProperty, public PropertyItem {
public:
    ItemDateTimeView(const wxString& caption, const COleDateTime& value);
    void SetOleDate(const COleDateTime& value);
    COleDateTime GetOleDate() const;
    static wxDateTime ToDateTime(const COleDateTime& value);
    static COleDateTime FromDateTime(const wxDateTime& value);
};
