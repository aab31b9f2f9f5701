#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/forms/variable_text_widget.h"

namespace Core {

// The widget of a text field: its value laid out by its editable text in the appearance, single
// or multiline, as a password or in comb cells, by the field's quadding and maximum length.
class TextWidgetAnnotation : public VariableTextWidget {
public:
    // Field flags of text fields.
    static constexpr uint32_t kMultiline = 0x1000;
    static constexpr uint32_t kPassword = 0x2000;
    static constexpr uint32_t kComb = 0x1000000;

    TextWidgetAnnotation(Repository* repository, CPDF_Root* catalog);
    TextWidgetAnnotation(Repository* repository, CPDF_Root* catalog, const Math::Rectangle& rect);
    ~TextWidgetAnnotation() override;

    // The base's entries, then DA resolved (the appearance built when there is none).
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // The text laid out first; off-screen drawing aside, the caret and selection follow.
    void DrawAppearance(DrawContext& context, bool force) override;
    // The normal appearance of the empty state, with the field's value.
    void UpdateAppearance() override;

    bool IsMultiline() const;
    void SetMultiline(bool multiline);
    bool IsPassword() const;
    void SetPassword(bool password);
    // The editable text's limit, then the field's MaxLen.
    void SetMaxLen(uint32_t limit) override;

    // Nothing when equal; else the text, the appearance's cache dropped and the widget marked.
    // Answers the length.
    uint32_t SetText(const std::u16string& text) override;

private:
    bool HasFlag(uint32_t flag) const;
    void SetFlag(uint32_t flag, bool on);
    void BuildTextAppearance(XObjectForm& form);
};

}  // namespace Core
