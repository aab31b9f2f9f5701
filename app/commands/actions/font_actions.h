#pragma once

#include <cstdint>
#include <string>

#include "app/commands/actions/action.h"
#include "engine/fonts/font_attributes.h"

// The font commands of the text being edited: family, bold, italic, colour and size. Whenever
// one of them changes, the whole set of attributes is built again from all of them and applied
// to the selection, bold and italic adjusted to the faces the family has.
class FontAttributesAction : public Action {
public:
    // The attributes of the five commands as they stand; `boldToggled` and `italicToggled` name
    // the flag the user has just inverted, which is never changed back.
    static Core::FontAttributes BuildAttributes(bool boldToggled, bool italicToggled);
    // The faces a family has: regular, bold, italic, bold italic.
    struct Faces {
        bool known = false;
        bool has[4] = {false, false, false, false};
    };
    // Where BuildAttributes learns the faces of a family (the active document's fonts and the
    // installed ones unless a test says otherwise).
    using FacesSource = Faces (*)(const std::string& family);
    static void SetFacesSource(FacesSource source);

protected:
    // Applies the attributes to the active view's selection (switching it to editing).
    static void Apply(const Core::FontAttributes& attributes);
    // Whether the active document lets text attributes change: asking for the owner password
    // (`ask`) or only looking.
    static bool TextAttributesAllowed(bool ask);
    // Enabled with a view in the Edit mode whose document lets text attributes change.
    void UpdateEnabledInEditMode();
    // Whether the chosen family lets bold (or italic) be switched: it has a face with it and
    // one without it. True for no family or an unknown one.
    static bool FamilyHasFaceFor(bool bold);
};

class FontFaceAction : public FontAttributesAction {
public:
    FontFaceAction();
    void GetValue(ActionParams& parameters) override;
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    Core::FontFamilyHandle family_;
};

class BoldAction : public FontAttributesAction {
public:
    BoldAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class ItalicizeAction : public FontAttributesAction {
public:
    ItalicizeAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Text Color (2333), "Other…" (2334) and the colour grid (2335): each registration keeps its
// colour; the attributes take the one of 2335.
class TextColorAction : public FontAttributesAction {
public:
    explicit TextColorAction(uint32_t command);
    // A Params<ColorRef> gets the colour with 0xFF in the top byte, a Params<FontAttributes> its
    // colour set.
    void GetValue(ActionParams& parameters) override;
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
    uint32_t GetColor() const noexcept { return color_; }

private:
    uint32_t color_ = 0;  // 0x00BBGGRR, a colour reference
};

class TextSizeAction : public FontAttributesAction {
public:
    TextSizeAction();
    void GetValue(ActionParams& parameters) override;
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
    float GetSize() const noexcept { return size_; }
    // The size with up to four significant digits (14, 10.5, 100.1).
    static wxString FormatSize(float size);

private:
    float size_ = 14.0f;
};

// Grow (true) and Shrink the selected text one step.
class FontSizeIncreaseAction : public Action {
public:
    explicit FontSizeIncreaseAction(bool grow);
    void ChangeSize(class DocumentView& view);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    bool grow_;
};

class FontGrowAction : public FontSizeIncreaseAction {
public:
    FontGrowAction() : FontSizeIncreaseAction(true) {}
};
class FontShrinkAction : public FontSizeIncreaseAction {
public:
    FontShrinkAction() : FontSizeIncreaseAction(false) {}
};

// Merge the selected text blocks (true) or split the block at the caret.
class TextBlockAction : public Action {
public:
    explicit TextBlockAction(bool merge);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    bool merge_;
};

class MergeTextBlocksAction : public TextBlockAction {
public:
    MergeTextBlocksAction() : TextBlockAction(true) {}
};
class SplitTextBlockAction : public TextBlockAction {
public:
    SplitTextBlockAction() : TextBlockAction(false) {}
};

// Selects the text of the pages the user chooses.
class SelectTextAction : public Action {
public:
    SelectTextAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Shows the message bar while the active view reports a missing glyph.
class MessageBarAction : public Action {
public:
    // Hidden at first; enabled always, since a disabled bar's close button would be dead.
    MessageBarAction() {
        Hide();
        Enable();
    }
    void Execute(const ActionParams&) override {}
    void Update(const ActionParams& parameters) override;
};
