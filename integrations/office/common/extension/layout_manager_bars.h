#pragma once

#include <map>
#include <vector>

#include <com/sun/star/container/XIndexContainer.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/ui/XImageManager.hpp>
#include <com/sun/star/ui/XUIConfigurationManager.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "integrations/office/common/command_bars.h"
#include "integrations/office/common/extension/uno_text.h"

namespace OfficeExtension {

// The toolbars of one office window, through its layout manager. The add-in's bar is not
// kept in the user's profile; its pictures go to the module's image manager while it lives.
class LayoutManagerBars : public OfficeCommon::CommandBars {
public:
    static constexpr char kBarResource[] = "private:resource/toolbar/custom_vorlapdf";
    // The office opens a toolbar's drop-down from a menu of the module's user interface
    // configuration that the item names; the bar's "Options" entries live there with it.
    static constexpr char kOptionsMenu[] = "private:resource/menubar/vorlapdfoptions";

    LayoutManagerBars(css::uno::Reference<css::uno::XComponentContext> context,
                      const css::uno::Reference<css::frame::XFrame>& frame);

    int Count() override;
    std::u16string Name(int index) override;
    void Delete(int index) override;
    void AddBar(const std::u16string& name) override;
    void AddButton(const std::u16string& command, const std::u16string& tooltip,
                   bool beginGroup) override;
    bool SetPicture(const std::u16string& command, const std::filesystem::path& picture,
                    const std::filesystem::path& mask) override;
    void AddPopup(const std::u16string& caption, const std::u16string& tooltip,
                  bool beginGroup) override;
    void AddPopupButton(const std::u16string& command, const std::u16string& caption) override;
    void SetState(const std::u16string& command, int state) override;
    int State(const std::u16string& command) override;
    void Show() override;
    void DeleteBar() override;

private:
    std::vector<OUString> Toolbars();
    void Separate(const css::uno::Reference<css::container::XIndexContainer>& items);

    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::frame::XLayoutManager> layout_;
    css::uno::Reference<css::ui::XUIConfigurationManager> configuration_;
    css::uno::Reference<css::ui::XImageManager> images_;
    css::uno::Reference<css::container::XIndexContainer> items_;
    css::uno::Reference<css::container::XIndexContainer> popup_;
    std::vector<OUString> pictured_;
    std::map<std::u16string, int> states_;
    bool made_ = false;
    bool menuMade_ = false;
};

}  // namespace OfficeExtension
