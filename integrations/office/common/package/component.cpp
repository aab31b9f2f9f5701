// The extension's shared library as the office loads it: the window job, the command
// dispatch and the add-ins of the office's modules.

#include <cppuhelper/factory.hxx>
#include <cppuhelper/implementationentry.hxx>

#include "integrations/office/common/extension/addin_registry.h"
#include "integrations/office/common/extension/command_dispatch.h"
#include "integrations/office/common/extension/connect_job.h"
#include "integrations/office/common/extension/uno_text.h"
#include "integrations/office/excel/excel_addin.h"
#include "integrations/office/powerpoint/powerpoint_addin.h"
#include "integrations/office/publisher/publisher_addin.h"
#include "integrations/office/word/word_addin.h"

namespace OfficeExtension {

std::vector<std::unique_ptr<HostAddIn>> MakeHostAddIns() {
    std::vector<std::unique_ptr<HostAddIn>> addIns;
    addIns.push_back(ExcelAddIn::MakeHostAddIn());
    addIns.push_back(WordAddIn::MakeHostAddIn());
    addIns.push_back(PowerPointAddIn::MakeHostAddIn());
    addIns.push_back(PublisherAddIn::MakeHostAddIn());
    return addIns;
}

}  // namespace OfficeExtension

namespace {

using namespace css;
using OfficeExtension::CommandDispatch;
using OfficeExtension::ConnectJob;
using rtl::OUString;

uno::Reference<uno::XInterface> SAL_CALL MakeJob(const uno::Reference<uno::XComponentContext>& c) {
    return static_cast<cppu::OWeakObject*>(new ConnectJob(c));
}
OUString SAL_CALL JobName() {
    return ConnectJob::kImplementationName;
}
uno::Sequence<OUString> SAL_CALL JobServices() {
    return OfficeExtension::SequenceOf({OUString(ConnectJob::kImplementationName)});
}

uno::Reference<uno::XInterface> SAL_CALL
MakeDispatch(const uno::Reference<uno::XComponentContext>& c) {
    return static_cast<cppu::OWeakObject*>(new CommandDispatch(c));
}
OUString SAL_CALL DispatchName() {
    return CommandDispatch::kImplementationName;
}
uno::Sequence<OUString> SAL_CALL DispatchServices() {
    return OfficeExtension::SequenceOf({OUString("com.sun.star.frame.ProtocolHandler")});
}

const cppu::ImplementationEntry kEntries[] = {
    {MakeJob, JobName, JobServices, cppu::createSingleComponentFactory, nullptr, 0},
    {MakeDispatch, DispatchName, DispatchServices, cppu::createSingleComponentFactory, nullptr, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

extern "C" SAL_DLLPUBLIC_EXPORT void* component_getFactory(const char* name, void* manager,
                                                           void* key) {
    return cppu::component_getFactoryHelper(name, manager, key, kEntries);
}
