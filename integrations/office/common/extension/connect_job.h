/*
 * Gives the office a job object through which a document window reaches AddInRegistry. The context
 * from the constructor is kept for the object's life and passed on with each execute.
 */
#pragma once

#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/implbase2.hxx>

#include "integrations/office/common/extension/uno_text.h"

namespace OfficeExtension {

// Run by the office when a document window is made: connects the add-in of its module.
class ConnectJob : public cppu::WeakImplHelper2<css::task::XJob, css::lang::XServiceInfo> {
public:
    static constexpr char kImplementationName[] = "org.vorla.pdf.office.ConnectJob";

    explicit ConnectJob(css::uno::Reference<css::uno::XComponentContext> context)
        : context_(std::move(context)) {}

    // Looks only at the "Environment" argument and returns an empty Any, so the result does not
    // say whether the window was connected.
    css::uno::Any SAL_CALL
    execute(const css::uno::Sequence<css::beans::NamedValue>& arguments) override;

    OUString SAL_CALL getImplementationName() override;
    sal_Bool SAL_CALL supportsService(const OUString& name) override;
    css::uno::Sequence<OUString> SAL_CALL getSupportedServiceNames() override;

private:
    css::uno::Reference<css::uno::XComponentContext> context_;
};

}  // namespace OfficeExtension
