#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SignatureCertificate;

namespace Core {
class BorderStyle;
class Document;
class PDFActionTree;
class XObjectForm;
}  // namespace Core

// The value types of published properties. Colours are Windows colour values (red in the low
// byte, then green, then blue); texts are UTF-16.

// One choice of a fixed list; -1 (or a key the list lacks) chooses nothing.
struct EnumList {
    int32_t value = -1;
    std::map<int32_t, std::u16string> choices;
};

// One string, chosen from a list of strings.
struct StringList {
    std::u16string value;
    std::vector<std::u16string> items;
};

// A choice list with display texts and export values: the chosen entry's display text and
// export value, the headings of the two columns its editor shows, then the entries (name,
// value) in the order they are shown and stored.
struct StringPairList {
    std::u16string selectedText;
    std::u16string selectedValue;
    std::u16string firstCaption;
    std::u16string secondCaption;
    std::vector<std::pair<std::u16string, std::u16string>> pairs;

    void Reset() { *this = StringPairList{}; }
    void RemoveAll() { pairs.clear(); }
    void Add(std::u16string name, std::u16string value) {
        pairs.emplace_back(std::move(name), std::move(value));
    }

    // The grid cell's text: every display text followed by a semicolon.
    std::u16string JoinTexts() const;
};

struct Password {
    std::u16string text;
    bool masked = true;
};

// A path chosen with an open (or save) dialog.
struct FileDialog {
    bool open = true;
    std::u16string path;
    std::u16string filter;
    std::u16string fileName;
    std::u16string defaultExtension;
};

// A font family chosen from the document's families: each with its format tag (1 TrueType,
// 0 Type 1), the chosen family and its tag.
struct FontList {
    std::vector<std::pair<std::u16string, int32_t>> families;
    std::u16string selected;
    int32_t selectedTag = 0;
};

// A push button's icon and how it shares the button with the caption, as its icon dialog edits
// them.
struct IconDialog {
    // Where a new icon is made; not owned.
    Core::Document* document = nullptr;
    // Empty when the button has no icon.
    std::shared_ptr<Core::XObjectForm> icon;
    // The caption position of the appearance characteristics (/TP): 0 caption only, 1 icon
    // only, 2 caption below the icon, 3 above, 4 right of it, 5 left of it, 6 over it.
    int32_t layout = 0;
    // When to scale (/SW): 'A' always, 'B' when too big, 'S' when too small, 'N' never.
    char whenToScale = 'A';
    // How (/S): 'P' proportional, 'A' anamorphic.
    char scaleKind = 'P';
    // Whether the layout and scaling rows are offered.
    bool showOptions = true;
};

// The PDF action of an event; the action editor changes the shared tree in place.
struct EventDialog {
    std::u16string caption;
    std::shared_ptr<Core::PDFActionTree> action;
};

// A date as days since 30 December 1899, the fraction being the time of day.
struct COleDateTime {
    double date = 0.0;
};

// A stamp's subtype by index (0 to 17).
struct StampSubtype {
    int32_t index = 0;
};

// A whole number where 0 stands for the automatic value (a font size fitted to the field).
struct NumberWithAuto {
    int32_t number = 0;

    bool IsAuto() const noexcept { return number == 0; }
};

// The type code of each value type, by which the properties pane chooses its editor.
template <class T>
struct PropertyTypeCode;

#define VORLA_PROPERTY_TYPE_CODE(Type, Code)   \
    template <>                                \
    struct PropertyTypeCode<Type> {            \
        static constexpr int32_t value = Code; \
    }

VORLA_PROPERTY_TYPE_CODE(int32_t, 0);
VORLA_PROPERTY_TYPE_CODE(bool, 1);
VORLA_PROPERTY_TYPE_CODE(uint32_t, 2);
VORLA_PROPERTY_TYPE_CODE(std::u16string, 3);
VORLA_PROPERTY_TYPE_CODE(EnumList, 4);
VORLA_PROPERTY_TYPE_CODE(StringList, 5);
VORLA_PROPERTY_TYPE_CODE(StringPairList, 6);
VORLA_PROPERTY_TYPE_CODE(std::shared_ptr<SignatureCertificate>, 7);
VORLA_PROPERTY_TYPE_CODE(Password, 8);
VORLA_PROPERTY_TYPE_CODE(FileDialog, 9);
VORLA_PROPERTY_TYPE_CODE(FontList, 10);
VORLA_PROPERTY_TYPE_CODE(IconDialog, 11);
VORLA_PROPERTY_TYPE_CODE(float, 12);
VORLA_PROPERTY_TYPE_CODE(EventDialog, 13);
VORLA_PROPERTY_TYPE_CODE(COleDateTime, 14);
VORLA_PROPERTY_TYPE_CODE(StampSubtype, 15);
VORLA_PROPERTY_TYPE_CODE(std::shared_ptr<Core::BorderStyle>, 16);
VORLA_PROPERTY_TYPE_CODE(NumberWithAuto, 17);

#undef VORLA_PROPERTY_TYPE_CODE
