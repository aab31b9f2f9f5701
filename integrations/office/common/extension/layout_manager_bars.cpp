/*
 * Builds, shows and removes the add-in's toolbar in one window, through the office's layout
 * manager and the module's UI configuration. AddBar must come first, as it fetches the item
 * container that AddButton and AddPopup fill; AddPopup in turn makes the menu that AddPopupButton
 * fills. Show then stores the menu, hands the items to the bar and docks it. DeleteBar undoes
 * this, guided by made_, menuMade_ and pictured_, which record what was added.
 */
#include "integrations/office/common/extension/layout_manager_bars.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/ModuleManager.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/ui/DockingArea.hpp>
#include <com/sun/star/ui/ItemStyle.hpp>
#include <com/sun/star/ui/ItemType.hpp>
#include <com/sun/star/ui/XUIConfigurationManager.hpp>
#include <com/sun/star/ui/XUIElement.hpp>
#include <com/sun/star/ui/XUIElementSettings.hpp>
#include <com/sun/star/ui/theModuleUIConfigurationManagerSupplier.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/uri.hxx>

#include "integrations/office/common/extension/uno_text.h"

namespace OfficeExtension {

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

constexpr char kToolbarPrefix[] = "private:resource/toolbar/";

// Describes one toolbar or menu entry. The label doubles as the tooltip; AddPopup replaces the
// tooltip afterwards.
uno::Sequence<beans::PropertyValue> Item(const OUString& command, const OUString& label,
                                         sal_Int16 style) {
    return SequenceOf({Property("CommandURL", uno::Any(command)),
                       Property("Label", uno::Any(label)), Property("Tooltip", uno::Any(label)),
                       Property("Type", uno::Any(ui::ItemType::DEFAULT)),
                       Property("Style", uno::Any(style)), Property("IsVisible", uno::Any(true))});
}

// A toolbar's name: in its settings, else (bars of the office's own) in the element itself.
OUString UiNameOf(const Reference<ui::XUIElement>& element) {
    OUString name;
    const Reference<ui::XUIElementSettings> settings(element, UNO_QUERY);
    // getSettings(false) asks for a read-only view, as only the name is wanted. A missing property
    // is caught, so a bar named in neither place yields an empty string.
    if (settings.is()) {
        const Reference<beans::XPropertySet> container(settings->getSettings(false), UNO_QUERY);
        if (container.is()) {
            try {
                container->getPropertyValue("UIName") >>= name;
            } catch (const beans::UnknownPropertyException&) {
            }
        }
    }
    const Reference<beans::XPropertySet> properties(element, UNO_QUERY);
    if (name.isEmpty() && properties.is()) {
        try {
            properties->getPropertyValue("UIName") >>= name;
        } catch (const beans::UnknownPropertyException&) {
        }
    }
    return name;
}

OUString FileUrl(const std::filesystem::path& file) {
    return "file://" + rtl::Uri::encode(OUString::fromUtf8(file.string().c_str()),
                                        rtl_UriCharClassUric, rtl_UriEncodeIgnoreEscapes,
                                        RTL_TEXTENCODING_UTF8)
                           .replaceAll("%2F", "/");
}

}  // namespace

LayoutManagerBars::LayoutManagerBars(Reference<uno::XComponentContext> context,
                                     const Reference<frame::XFrame>& frame)
    : context_(std::move(context)) {
    const Reference<beans::XPropertySet> properties(frame, UNO_QUERY_THROW);
    properties->getPropertyValue("LayoutManager") >>= layout_;
    if (!layout_.is())
        throw uno::RuntimeException("Invalid pointer: the window has no layout manager.");
    // The configuration belongs to the office module, not to the window: identify names the module
    // of this frame, and that module's manager holds the menus and pictures its windows share.
    const OUString module = frame::ModuleManager::create(context_)->identify(frame);
    configuration_ =
        ui::theModuleUIConfigurationManagerSupplier::get(context_)->getUIConfigurationManager(
            module);
    images_.set(configuration_->getImageManager(), UNO_QUERY);
}

// Read afresh from the layout manager at each call, keeping only elements whose resource URL marks
// a toolbar. An index is therefore good only until a bar is added or removed.
std::vector<OUString> LayoutManagerBars::Toolbars() {
    std::vector<OUString> bars;
    for (const Reference<ui::XUIElement>& element : layout_->getElements()) {
        if (element.is() && element->getResourceURL().startsWith(kToolbarPrefix))
            bars.push_back(element->getResourceURL());
    }
    return bars;
}

int LayoutManagerBars::Count() {
    return static_cast<int>(Toolbars().size());
}

std::u16string LayoutManagerBars::Name(int index) {
    // Indexes run from 1 to Count(): with three bars, 1 to 3 are accepted and 3 reads bars[2].
    // Others throw.
    const std::vector<OUString> bars = Toolbars();
    if (index < 1 || index > static_cast<int>(bars.size()))
        throw uno::RuntimeException("Invalid index of a toolbar.");
    return ToU16(UiNameOf(layout_->getElement(bars[index - 1])));
}

void LayoutManagerBars::Delete(int index) {
    const std::vector<OUString> bars = Toolbars();
    if (index < 1 || index > static_cast<int>(bars.size()))
        throw uno::RuntimeException("Invalid index of a toolbar.");
    layout_->destroyElement(bars[index - 1]);
}

void LayoutManagerBars::AddBar(const std::u16string& name) {
    layout_->createElement(kBarResource);
    const Reference<ui::XUIElement> element = layout_->getElement(kBarResource);
    if (!element.is())
        throw uno::RuntimeException("Invalid pointer: the toolbar was not made.");
    // Set as soon as the bar exists, so that DeleteBar removes it even if a later step here
    // throws.
    made_ = true;
    // Not kept in the user's profile, where a bar only some windows offer does not belong.
    const Reference<beans::XPropertySet> elementProperties(element, UNO_QUERY);
    try {
        if (elementProperties.is())
            elementProperties->setPropertyValue("Persistent", uno::Any(false));
    } catch (const beans::UnknownPropertyException&) {
    }
    const Reference<ui::XUIElementSettings> settings(element, UNO_QUERY_THROW);
    // getSettings(true) gives a container that can be changed; the additions go into items_ and
    // are handed to the bar by setSettings in Show.
    items_.set(settings->getSettings(true), UNO_QUERY_THROW);
    const Reference<beans::XPropertySet> itemProperties(items_, UNO_QUERY_THROW);
    itemProperties->setPropertyValue("UIName", uno::Any(ToOUString(name)));
}

// Appends a separator, except to an empty bar, which would otherwise begin with a line.
void LayoutManagerBars::Separate(const Reference<container::XIndexContainer>& items) {
    if (items->getCount() == 0)
        return;
    const uno::Sequence<beans::PropertyValue> separator =
        SequenceOf({Property("Type", uno::Any(ui::ItemType::SEPARATOR_LINE))});
    items->insertByIndex(items->getCount(), uno::Any(separator));
}

void LayoutManagerBars::AddButton(const std::u16string& command, const std::u16string& tooltip,
                                  bool beginGroup) {
    if (!items_.is())
        throw uno::RuntimeException("Invalid pointer: no toolbar.");
    // With two items already there, the separator goes in at index 2 and the button at 3.
    if (beginGroup)
        Separate(items_);
    items_->insertByIndex(items_->getCount(),
                          uno::Any(Item(ToOUString(command), ToOUString(tooltip),
                                        ui::ItemStyle::ICON | ui::ItemStyle::AUTO_SIZE)));
}

bool LayoutManagerBars::SetPicture(const std::u16string& command,
                                   const std::filesystem::path& picture,
                                   const std::filesystem::path&) {
    // The pictures carry their mask as their alpha channel.
    if (!images_.is())
        return false;
    try {
        const Reference<graphic::XGraphicProvider> provider =
            graphic::GraphicProvider::create(context_);
        const uno::Sequence<beans::PropertyValue> source =
            SequenceOf({Property("URL", uno::Any(FileUrl(picture)))});
        const Reference<graphic::XGraphic> graphic = provider->queryGraphic(source);
        if (!graphic.is())
            return false;
        const OUString url = ToOUString(command);
        const uno::Sequence<OUString> urls = SequenceOf({url});
        const uno::Sequence<Reference<graphic::XGraphic>> graphics = SequenceOf({graphic});
        // replaceImages is for a command that already has a picture and insertImages for one that
        // has none, hence the test.
        if (images_->hasImage(0, url))
            images_->replaceImages(0, urls, graphics);
        else
            images_->insertImages(0, urls, graphics);
        // Noted only once the image manager has taken the picture, so a failed one is not among
        // those DeleteBar removes.
        pictured_.push_back(url);
        return true;
    } catch (const uno::Exception&) {
        return false;
    }
}

void LayoutManagerBars::AddPopup(const std::u16string& caption, const std::u16string& tooltip,
                                 bool beginGroup) {
    if (!items_.is())
        throw uno::RuntimeException("Invalid pointer: no toolbar.");
    if (beginGroup)
        Separate(items_);
    // The items container is also the factory for containers of its own kind, from which the menu
    // is made. The menu is not attached to the item: the item's command, kOptionsMenu, links the
    // two once Show has stored the menu under that name.
    const Reference<lang::XSingleComponentFactory> factory(items_, UNO_QUERY_THROW);
    popup_.set(factory->createInstanceWithContext(context_), UNO_QUERY_THROW);
    uno::Sequence<beans::PropertyValue> item =
        Item(kOptionsMenu, ToOUString(caption),
             ui::ItemStyle::TEXT | ui::ItemStyle::DROPDOWN_ONLY | ui::ItemStyle::AUTO_SIZE);
    for (beans::PropertyValue& property : item) {
        if (property.Name == "Tooltip")
            property.Value <<= ToOUString(tooltip);
    }
    items_->insertByIndex(items_->getCount(), uno::Any(item));
}

void LayoutManagerBars::AddPopupButton(const std::u16string& command,
                                       const std::u16string& caption) {
    if (!popup_.is())
        throw uno::RuntimeException("Invalid pointer: no options menu.");
    popup_->insertByIndex(popup_->getCount(),
                          uno::Any(Item(ToOUString(command), ToOUString(caption), 0)));
}

// States are kept only in this object's map; nothing is sent to the bar. A command never set reads
// as kButtonUp.
void LayoutManagerBars::SetState(const std::u16string& command, int state) {
    states_[command] = state;
}

int LayoutManagerBars::State(const std::u16string& command) {
    const auto found = states_.find(command);
    return found == states_.end() ? OfficeCommon::kButtonUp : found->second;
}

void LayoutManagerBars::Show() {
    // The drop-down's menu, the option entries, is there before the bar reads its items.
    if (popup_.is() && configuration_.is()) {
        const Reference<container::XIndexAccess> menu(popup_, UNO_QUERY_THROW);
        // insertSettings is for a name that has no settings yet, and the menu may already be there
        // from another window's bar.
        if (configuration_->hasSettings(kOptionsMenu))
            configuration_->replaceSettings(kOptionsMenu, menu);
        else
            configuration_->insertSettings(kOptionsMenu, menu);
        menuMade_ = true;
    }
    // Throws if the bar was not made by AddBar, as the element is then missing.
    const Reference<ui::XUIElementSettings> settings(layout_->getElement(kBarResource),
                                                     UNO_QUERY_THROW);
    settings->setSettings(Reference<container::XIndexAccess>(items_, UNO_QUERY_THROW));
    layout_->dockWindow(kBarResource, ui::DockingArea_DOCKINGAREA_TOP, awt::Point(0, 0));
    layout_->showElement(kBarResource);
}

// Each flag is cleared before the removal it guards, so a second call does not repeat one, even
// one that threw.
void LayoutManagerBars::DeleteBar() {
    if (made_) {
        made_ = false;
        layout_->destroyElement(kBarResource);
    }
    if (menuMade_) {
        menuMade_ = false;
        // Another window's bar has read the menu already; none stays in the user's profile.
        if (configuration_->hasSettings(kOptionsMenu))
            configuration_->removeSettings(kOptionsMenu);
    }
    if (images_.is() && !pictured_.empty()) {
        // The names are copied into the sequence before pictured_ is emptied.
        const uno::Sequence<OUString> urls(pictured_.data(),
                                           static_cast<sal_Int32>(pictured_.size()));
        pictured_.clear();
        images_->removeImages(0, urls);
    }
}

}  // namespace OfficeExtension
