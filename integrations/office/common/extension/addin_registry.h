#pragma once

#include <map>
#include <memory>
#include <vector>

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "integrations/office/common/extension/connect.h"
#include "integrations/office/common/extension/host_addin.h"

namespace OfficeExtension {

// The add-ins of the extension, one per office module (defined by the extension's module).
std::vector<std::unique_ptr<HostAddIn>> MakeHostAddIns();

// The process's add-ins and the connected windows, on the office's user-interface thread.
class AddInRegistry {
public:
    static AddInRegistry& Instance();

    // Connects the add-in of the window's module to it, once; a window of another module is
    // left alone.
    void Connect(const css::uno::Reference<css::uno::XComponentContext>& context,
                 const css::uno::Reference<css::frame::XFrame>& frame);
    void Disconnect(const css::uno::Reference<css::frame::XFrame>& frame);
    // The add-in of a window that has its commands; null otherwise.
    CConnect* CommandsOf(const css::uno::Reference<css::frame::XFrame>& frame);
    // Tells every window's listeners: the options are shared by the windows of an add-in.
    void NotifyAll();

    AddInRegistry();

private:
    struct Entry {
        std::unique_ptr<HostAddIn> addIn;
        std::unique_ptr<AddInState> state;
    };
    std::vector<Entry> addIns_;
    std::map<css::uno::Reference<css::frame::XFrame>, std::unique_ptr<CConnect>> windows_;
};

}  // namespace OfficeExtension
