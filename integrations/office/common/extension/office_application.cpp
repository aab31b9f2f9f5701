#include "integrations/office/common/extension/office_application.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/Sequence.hxx>

#include "integrations/office/common/extension/uno_text.h"

namespace OfficeExtension {

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

Reference<container::XNameAccess> ConfigurationNode(
    const Reference<uno::XComponentContext>& context, const OUString& path) {
    const Reference<lang::XMultiServiceFactory> provider =
        configuration::theDefaultProvider::get(context);
    beans::NamedValue node("nodepath", uno::Any(path));
    const uno::Sequence<uno::Any> arguments = SequenceOf({uno::Any(node)});
    return Reference<container::XNameAccess>(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess",
                                              arguments),
        UNO_QUERY_THROW);
}

}  // namespace

Reference<frame::XModel> OfficeApplication::ActiveDocument() const {
    Reference<frame::XController> controller = frame_.is() ? frame_->getController() : nullptr;
    Reference<frame::XModel> model = controller.is() ? controller->getModel() : nullptr;
    if (!model.is())
        throw uno::RuntimeException("Invalid pointer: there is no active document.");
    return model;
}

std::string OfficeApplication::Version(const Reference<uno::XComponentContext>& context) {
    OUString version;
    ConfigurationNode(context, "/org.openoffice.Setup/Product")
        ->getByName("ooSetupVersionAboutBox") >>= version;
    return version.toUtf8().getStr();
}

bool OfficeApplication::TabbedInterface(const Reference<uno::XComponentContext>& context,
                                        const std::u16string& application) {
    const Reference<container::XNameAccess> node = ConfigurationNode(
        context, "/org.openoffice.Office.UI.ToolbarMode/Applications/" + ToOUString(application));
    OUString mode;
    node->getByName("Active") >>= mode;
    return mode.startsWithIgnoreAsciiCase("notebookbar");
}

}  // namespace OfficeExtension
