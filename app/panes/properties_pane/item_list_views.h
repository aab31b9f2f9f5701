#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/propgrid/props.h>

#include "app/panes/properties/property_values.h"
#include "app/panes/properties_pane/property_item.h"

// The rows picked from a list (drop-down only, nothing typed) and the rows edited in a dialog
// (a "..." button only). The grid's drop-down list is never narrower than its widest choice.

// A choice of strings; the value written back is the chosen string.
class ItemStringListView : public wxEnumProperty, public PropertyItem {
public:
    ItemStringListView(const wxString& caption, const StringList& value);
    // Chooses the string; the choices stay as they were built.
    void SetText(const std::u16string& text);
    std::u16string GetText() const;
};

// The document's font families; the value written back is the chosen family and its tag.
class ItemFontListView : public wxEnumProperty, public PropertyItem {
public:
    ItemFontListView(const wxString& caption, const FontList& value);
    void SetText(const std::u16string& text);
    FontList GetFontList() const;

private:
    std::vector<int32_t> tags_;
};

// One choice of a key-to-text map; a value that is no key shows empty.
class ItemEnumListView : public wxEnumProperty, public PropertyItem {
public:
    ItemEnumListView(const wxString& caption, const EnumList& value);
    void SetEnumList(const EnumList& value);
    // The chosen key, -1 for none.
    int32_t GetKey() const;

private:
    void FillChoices(const EnumList& value);
};

// One of the 18 standard stamps.
class ItemStampSubtypeView : public wxEnumProperty, public PropertyItem {
public:
    static const std::array<const char*, 18>& Names();

    ItemStampSubtypeView(const wxString& caption, const StampSubtype& value);
    void SetStampSubtype(const StampSubtype& value);
    StampSubtype GetStampSubtype() const { return value_; }
    void OnGridChanged() override;

private:
    void FillSubtypes();

    StampSubtype value_;
};

// A row whose value is edited in a dialog opened by its "..." button; its text is not typed.
class DialogItemProperty : public wxStringProperty, public PropertyItem {
public:
    DialogItemProperty(const wxString& caption, const wxString& text);
    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
    // What the button does; the tests call it in place of a click.
    virtual void OnInplaceButtonDown() = 0;

protected:
    // Shows the text and writes the row's value back.
    void ValueChanged(const wxString& text);
};

// The display texts of a choice list, each followed by ";"; the list is edited in the value
// list dialog.
class ItemStringPairListView : public DialogItemProperty {
public:
    ItemStringPairListView(const wxString& caption, const StringPairList& value);
    void SetStringPairList(const StringPairList& value);
    StringPairList GetStringPairList() const { return value_; }
    void OnInplaceButtonDown() override;

private:
    StringPairList value_;
};

// "..." when the button has an icon, else empty; the icon is chosen in the button icon dialog.
class ItemIconDialogView : public DialogItemProperty {
public:
    ItemIconDialogView(const wxString& caption, const IconDialog& value);
    void SetIconDialog(const IconDialog& value);
    IconDialog GetIconDialog() const { return value_; }
    void OnInplaceButtonDown() override;
    static wxString TextOf(const IconDialog& value);

private:
    IconDialog value_;
};

// A path chosen with the open or save dialog of the system.
class ItemFileDialogView : public DialogItemProperty {
public:
    // Asks for a path with the dialog's settings; nothing when cancelled. The program's shows
    // the file dialog; tests answer.
    using Chooser = std::function<std::optional<std::u16string>(const FileDialog& settings)>;

    ItemFileDialogView(const wxString& caption, const FileDialog& value);
    void SetPath(const std::u16string& path);
    FileDialog GetFileDialog() const;
    void OnInplaceButtonDown() override;
    void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }

    // The path as the row takes it: a name ending neither in .p12 nor in .pfx (in any case)
    // gets ".pfx".
    static std::u16string CompletePath(const std::u16string& path);
    // "desc|patterns|desc|patterns||" as the toolkit's filter: the trailing bars dropped.
    static wxString ToolkitFilter(const std::u16string& filter);

private:
    FileDialog value_;
    Chooser chooser_;
};
