/*
 * Connects the add-in to a document window the office reports. The window comes inside the
 * "Environment" argument, as a frame, a model or both; execute works out the frame and hands it to
 * AddInRegistry, which does the connecting.
 */
#include "integrations/office/common/extension/connect_job.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <cppuhelper/supportsservice.hxx>

#include "integrations/office/common/extension/addin_registry.h"

namespace OfficeExtension {

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;

uno::Any ConnectJob::execute(const uno::Sequence<beans::NamedValue>& arguments) {
    Reference<frame::XFrame> frame;
    Reference<frame::XModel> model;
    for (const beans::NamedValue& argument : arguments) {
        if (argument.Name != "Environment")
            continue;
        uno::Sequence<beans::NamedValue> environment;
        // If the value is not such a sequence, the extraction leaves environment empty and the
        // loop below finds nothing.
        argument.Value >>= environment;
        for (const beans::NamedValue& value : environment) {
            if (value.Name == "Frame")
                value.Value >>= frame;
            else if (value.Name == "Model")
                value.Value >>= model;
        }
    }
    // A frame given directly wins; otherwise the model's current controller leads to it. A model
    // without a controller leaves the frame empty, and Connect is called with it so.
    if (!frame.is() && model.is()) {
        const Reference<frame::XController> controller = model->getCurrentController();
        if (controller.is())
            frame = controller->getFrame();
    }
    AddInRegistry::Instance().Connect(context_, frame);
    return {};
}

OUString ConnectJob::getImplementationName() {
    return kImplementationName;
}

sal_Bool ConnectJob::supportsService(const OUString& name) {
    return cppu::supportsService(this, name);
}

uno::Sequence<OUString> ConnectJob::getSupportedServiceNames() {
    return SequenceOf({OUString(kImplementationName)});
}

}  // namespace OfficeExtension
