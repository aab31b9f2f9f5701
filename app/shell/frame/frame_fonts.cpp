/*
 * Mirrors the text style at a caret in the ribbon: one call takes a set of font attributes and
 * pushes each part through the action registry to the command that shows it. It keeps no state of
 * its own; the commands hold what was last pushed, so it has to be called again when the
 * attributes change.
 */
#include "app/shell/frame/frame_fonts.h"

#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"

namespace FrameFonts {

const std::vector<wxString>& FontSizes() {
    static const std::vector<wxString> sizes = {
        wxS("8"),  wxS("9"),  wxS("10"), wxS("11"), wxS("12"), wxS("14"), wxS("16"), wxS("18"),
        wxS("20"), wxS("22"), wxS("24"), wxS("26"), wxS("28"), wxS("36"), wxS("48"), wxS("72")};
    return sizes;
}

void ShowFontAttributes(const Core::FontAttributes& attributes) {
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateActionWithParams(2331, Params<Core::FontFamilyHandle>(attributes.GetFamily()));
    // A mixed style skips the whole block, so Bold and Italic are not even refreshed and keep the
    // checks of the last definite style.
    if (attributes.style != -1) {
        registry.UpdateAction(2339);
        registry.UpdateAction(2340);
        const bool bold = attributes.style == 1 || attributes.style == 3;
        const bool italic = attributes.style == 2 || attributes.style == 3;
        // The check is set after the refresh, so the style at the caret has the last word.
        if (ActionSlot* slot = registry.Find(2339); slot != nullptr && slot->action)
            slot->action->SetChecked(bold);
        if (ActionSlot* slot = registry.Find(2340); slot != nullptr && slot->action)
            slot->action->SetChecked(italic);
    }
    // The format has no decimals, so 10.6 becomes "11", while a size of 0 or below clears the box.
    registry.UpdateActionWithParams(
        2332, Params<wxString>(attributes.size > 0 ? wxString::Format(wxS("%.f"), attributes.size)
                                                   : wxString()));
    // No colour is the marker 0xFF000000; a colour is a colour reference, red in its lowest
    // byte, as the colour controls and the text colour command read it.
    const uint32_t colour = attributes.color.a == 0
                                ? 0xFF000000u
                                : static_cast<uint32_t>(attributes.color.r) |
                                      static_cast<uint32_t>(attributes.color.g) << 8 |
                                      static_cast<uint32_t>(attributes.color.b) << 16;
    // A real colour leaves the top byte 0, so black (0x00000000) stays distinct from the marker.
    for (uint32_t id : {2333u, 2334u, 2335u})
        registry.UpdateActionWithParams(id, Params<ColorRef>(ColorRef{colour}));
}

}  // namespace FrameFonts
