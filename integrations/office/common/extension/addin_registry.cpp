/*
 * Connects each host window to the add-in made for its application module and keeps one entry per
 * window frame. Connect identifies the frame's module and picks the add-in, a listener on the
 * frame calls Disconnect when the frame is disposed, and CommandsOf and NotifyAll work on the
 * windows connected at that time.
 */
#include "integrations/office/common/extension/addin_registry.h"

#include <com/sun/star/frame/ModuleManager.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <cppuhelper/implbase1.hxx>

#include "common/logger/logger.h"
#include "common/singleton/singleton.h"
#include "integrations/office/common/extension/uno_text.h"

namespace OfficeExtension {

using namespace css;
using uno::Reference;

namespace {

// Disconnects the add-in when its window goes.
class WindowWatch : public cppu::WeakImplHelper1<lang::XEventListener> {
public:
    void SAL_CALL disposing(const lang::EventObject& event) override {
        // The query gives an empty reference when the source is not a frame, and the event is then
        // ignored.
        const Reference<frame::XFrame> frame(event.Source, uno::UNO_QUERY);
        if (frame.is())
            AddInRegistry::Instance().Disconnect(frame);
    }
};

}  // namespace

AddInRegistry& AddInRegistry::Instance() {
    return Common::Singleton<AddInRegistry>::Instance();
}

AddInRegistry::AddInRegistry() {
    for (std::unique_ptr<HostAddIn>& addIn : MakeHostAddIns())
        addIns_.push_back({std::move(addIn), nullptr});
}

void AddInRegistry::Connect(const Reference<uno::XComponentContext>& context,
                            const Reference<frame::XFrame>& frame) {
    // A window that is already connected keeps its add-in, so a repeated call does nothing.
    if (!frame.is() || windows_.count(frame) != 0)
        return;
    OUString module;
    try {
        module = frame::ModuleManager::create(context)->identify(frame);
    } catch (const uno::Exception& error) {
        // A frame whose module cannot be identified gets no add-in; the reason goes to the log.
        Logger::Instance().WriteLine(ErrorText(error));
        return;
    }
    for (Entry& entry : addIns_) {
        if (module !=
            OUString::createFromAscii(std::string(entry.addIn->Identity().menu.module).c_str()))
            continue;
        // Made once per add-in and shared by its later windows, so these use the same
        // OfficeApplication.
        if (!entry.state) {
            entry.state = std::make_unique<AddInState>();
            entry.state->application = std::make_shared<OfficeApplication>(context);
        }
        auto window = std::make_unique<CConnect>(*entry.addIn, *entry.state, context, frame);
        window->OnConnection();
        frame->addEventListener(new WindowWatch);
        // Entered only after OnConnection has returned, so a connection that throws leaves no
        // window in the map.
        windows_.emplace(frame, std::move(window));
        return;
    }
}

void AddInRegistry::Disconnect(const Reference<frame::XFrame>& frame) {
    // Disconnecting twice is harmless: the second call finds no entry.
    const auto found = windows_.find(frame);
    if (found == windows_.end())
        return;
    // The window's add-in leaves the map before it goes, so that nothing reaches it meanwhile.
    std::unique_ptr<CConnect> window = std::move(found->second);
    windows_.erase(found);
    window->OnDisconnection();
}

CConnect* AddInRegistry::CommandsOf(const Reference<frame::XFrame>& frame) {
    const auto found = windows_.find(frame);
    // A connected window without commands is answered like an unknown one. The registry keeps
    // ownership, so the pointer holds only until the window is disconnected.
    if (found == windows_.end() || !found->second->HasCommands())
        return nullptr;
    return found->second.get();
}

void AddInRegistry::NotifyAll() {
    for (auto& [frame, window] : windows_)
        window->NotifyListeners();
}

}  // namespace OfficeExtension
