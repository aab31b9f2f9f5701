#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/forms/widget_annotation.h"

namespace Core {

class Color;
class XObjectForm;

// The widget of a button field: a check box, a radio button or a push button, as the field's
// flags say. It builds the appearances of all its states itself: the caption or the check glyph
// (ZapfDingbats), a push button's icon, and for radio buttons a round background and border.
class ButtonWidgetAnnotation : public WidgetAnnotation {
public:
    ButtonWidgetAnnotation(Repository* repository, CPDF_Root* catalog);
    // A new widget on the rectangle.
    ButtonWidgetAnnotation(Repository* repository, CPDF_Root* catalog, const Math::Rectangle& rect);
    ~ButtonWidgetAnnotation() override;

    // The base's entries; the state names of the appearances, the normal appearance of the
    // state, and DA resolved (the appearances built when there are none).
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // The base's selection; without an appearance and without a state the state becomes "Off"
    // (push buttons: "") and is selected again.
    void SetAppearanceMode(int32_t mode) override;
    // The normal, rollover and down appearances of every state, built anew; nothing when the
    // field is gone.
    void UpdateAppearance() override;
    // Radio buttons: round; the others: the base's rectangle.
    void DrawBackgroundAndBorder(XObjectForm& form) override;

    const std::set<std::string>& GetStateNames() const noexcept { return stateNames_; }
    // The first state name that is not "Off"; empty when there is none.
    std::string GetOnStateName() const;
    // The states become "Off" and the name; an on state becomes the name; rebuilt.
    void SetOnStateName(const std::string& name);
    // A click: the next state (radio buttons and no-toggle-to-off buttons never reach "Off");
    // push buttons keep theirs.
    void ToggleState();

    // Field flag of buttons that never go back to "Off" by a click.
    static constexpr uint32_t kNoToggleToOff = 0x4000;

private:
    enum ButtonKind { kCheckBox, kRadioButton, kPushButtonKind };
    ButtonKind Kind() const;
    std::shared_ptr<RasterImage> BuildStateAppearance(const std::string& state,
                                                      const std::u16string& caption,
                                                      const std::shared_ptr<XObjectForm>& icon);
    void AddCaption(XObjectForm& form, const std::string& state, const std::u16string& caption,
                    const Math::Rectangle& area);
    void AddIcon(XObjectForm& form, const std::shared_ptr<XObjectForm>& icon,
                 const Math::Rectangle& area);
    void AddRoundBevel(XObjectForm& form, std::shared_ptr<Color> upper,
                       std::shared_ptr<Color> lower, const Math::Rectangle& box, float width,
                       const GraphicsParameters& parameters);

    std::set<std::string> stateNames_;
};

}  // namespace Core
