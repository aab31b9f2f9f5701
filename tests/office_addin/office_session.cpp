/*
 * Spawns an office process, connects to it over a named pipe and drives it through UNO calls. The
 * constructor polls the pipe with a resolver from the local runtime until the office hands over
 * its component context. That context, kept in context_, is the root from which loading,
 * dispatching, inspecting and configuring get their services, so these methods need a connected
 * session and cannot be used after Terminate has cleared it. Process and context end together in
 * Terminate, which the destructor also calls. The helpers in the unnamed namespace convert
 * strings, receive listener callbacks and read the contents of toolbars.
 */
#include "tests/office_addin/office_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <thread>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/ModuleManager.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XDispatchResultListener.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/frame/XNotifyingDispatch.hpp>
#include <com/sun/star/frame/XStatusListener.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/ui/XUIConfigurationManager.hpp>
#include <com/sun/star/ui/XUIElement.hpp>
#include <com/sun/star/ui/XUIElementSettings.hpp>
#include <com/sun/star/ui/theModuleUIConfigurationManagerSupplier.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/uri.hxx>

#include "platform/process/run_program.h"

// POSIX leaves this declaration to the program. The constructor passes it to posix_spawn, so the
// office inherits the test's whole environment.
extern char** environ;

namespace OfficeTesting {

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// The Sequence copies the elements, so the temporaries in a braced list may go once the call
// returns.
template <typename T>
uno::Sequence<T> SequenceOf(std::initializer_list<T> elements) {
    return uno::Sequence<T>(elements.begin(), static_cast<sal_Int32>(elements.size()));
}

beans::PropertyValue Property(const OUString& name, const uno::Any& value) {
    return beans::PropertyValue(name, 0, value, beans::PropertyState_DIRECT_VALUE);
}

// The length is passed along, so a NUL inside the text does not cut it short.
OUString FromUtf8(const std::string& text) {
    return OUString(text.c_str(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

// The local UNO runtime that talks to the office, made once.
// With the office's bootstrap the local runtime knows the office's types too (without them a
// call that carries one crashes the bridge).
Reference<uno::XComponentContext> LocalContext() {
    // The static makes the first caller run the lambda and later callers share its result. The
    // variable has to be set before the bootstrap call, which reads it; the final 1 replaces a
    // value that is already there.
    static const Reference<uno::XComponentContext> context = [] {
        ::setenv("URE_BOOTSTRAP",
                 "vnd.sun.star.pathname:/usr/lib/libreoffice/program/fundamentalrc", 1);
        return cppu::defaultBootstrap_InitialComponentContext();
    }();
    return context;
}

// Counts the sessions of this process. Together with the process id it keeps pipe names apart: the
// second session of process 4242 listens on "vorla-office-4242-2".
std::atomic<int> pipes{0};

// Keeps the outcome of one dispatch. It is reference counted and starts with no owner, so Dispatch
// puts it in a Reference before handing it out and reads the fields while that Reference still
// lives.
class ResultListener : public cppu::WeakImplHelper1<frame::XDispatchResultListener> {
public:
    void SAL_CALL dispatchFinished(const frame::DispatchResultEvent& event) override {
        state = event.State;
        finished = true;
    }
    void SAL_CALL disposing(const lang::EventObject&) override {}
    // Tells a reported result from the initial DONTKNOW, which a dispatch may also report.
    bool finished = false;
    sal_Int16 state = frame::DispatchResultState::DONTKNOW;
};

// Keeps the last state a command's provider sent. Like ResultListener, it lives as long as a
// Reference holds it.
class StateListener : public cppu::WeakImplHelper1<frame::XStatusListener> {
public:
    void SAL_CALL statusChanged(const frame::FeatureStateEvent& event) override {
        last = event;
        told = true;
    }
    void SAL_CALL disposing(const lang::EventObject&) override {}
    // Without this flag, a default-constructed event could not be told from a reported one.
    bool told = false;
    frame::FeatureStateEvent last;
};

util::URL Parsed(const Reference<uno::XComponentContext>& context, const std::string& command) {
    util::URL url;
    url.Complete = FromUtf8(command);
    // Splits Complete into protocol, path and the other fields, filling them in place. Dispatch
    // providers look at those parts, so a URL with Complete alone would not be enough for them.
    util::URLTransformer::create(context)->parseStrict(url);
    return url;
}

// Looks for the name in two places: first in the element's settings container, then, if that gave
// nothing, on the element itself. An empty string means that neither had one.
OUString UiNameOf(const Reference<ui::XUIElement>& element) {
    OUString name;
    const Reference<ui::XUIElementSettings> settings(element, UNO_QUERY);
    if (settings.is()) {
        const Reference<beans::XPropertySet> container(settings->getSettings(false), UNO_QUERY);
        if (container.is())
            container->getPropertyValue("UIName") >>= name;
    }
    // A failed extraction leaves name untouched, so this one test covers an element without
    // settings, a container without properties and an empty name.
    if (name.isEmpty()) {
        const Reference<beans::XPropertySet> properties(element, UNO_QUERY);
        if (properties.is()) {
            // An element may have no UIName property, and asking for it then throws. That counts
            // as having no name.
            try {
                properties->getPropertyValue("UIName") >>= name;
            } catch (const uno::Exception&) {
            }
        }
    }
    return name;
}

// The layout manager is a property of the frame and not an interface it implements, hence the
// detour through XPropertySet. A frame without one gives an empty reference.
Reference<frame::XLayoutManager> LayoutOf(const Reference<frame::XFrame>& frame) {
    Reference<frame::XLayoutManager> layout;
    Reference<beans::XPropertySet>(frame, UNO_QUERY_THROW)->getPropertyValue("LayoutManager") >>=
        layout;
    return layout;
}

// A toolbar's items; a drop-down's entries, which the module's configuration keeps under the
// item's menu, follow it.
void AddItems(const Reference<container::XIndexAccess>& items, const std::string& indent,
              const Reference<ui::XUIConfigurationManager>& menus, std::vector<std::string>& out) {
    for (sal_Int32 i = 0; i < items->getCount(); ++i) {
        uno::Sequence<beans::PropertyValue> item;
        items->getByIndex(i) >>= item;
        // Declared inside the loop so that an item lacking a property does not take over the
        // command, label or popup of the item before it.
        OUString command, label;
        Reference<container::XIndexAccess> popup;
        for (const beans::PropertyValue& property : item) {
            if (property.Name == "CommandURL")
                property.Value >>= command;
            else if (property.Name == "Label")
                property.Value >>= label;
            else if (property.Name == "ItemDescriptorContainer")
                property.Value >>= popup;
        }
        // An item without a command yields the bare indent: "" at the top level, "  " inside a
        // drop-down. An item with a command but no label keeps the blank after the command, which
        // matters when comparing lines exactly.
        out.push_back(indent +
                      (command.isEmpty() ? std::string() : Utf8(command) + " " + Utf8(label)));
        // A menu carried by the item itself wins; the configuration is asked just for commands
        // that name a menu bar resource. hasSettings comes first because getSettings throws for a
        // resource it does not know.
        if (!popup.is() && command.startsWith("private:resource/menubar/") &&
            menus->hasSettings(command))
            popup = menus->getSettings(command, false);
        if (popup.is())
            AddItems(popup, indent + "  ", menus, out);
    }
}

}  // namespace

OUString Url(const std::filesystem::path& file) {
    return "file://" + rtl::Uri::encode(FromUtf8(file.string()), rtl_UriCharClassUric,
                                        rtl_UriEncodeIgnoreEscapes, RTL_TEXTENCODING_UTF8)
                           .replaceAll("%2F", "/");
}

// The result is built from a C string, so text after an embedded NUL is dropped.
std::string Utf8(const OUString& text) {
    return OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

UnopkgResult Unopkg(const std::filesystem::path& profile,
                    const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"unopkg"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The same URL form as in the constructor, so an extension added here lands in the profile
    // that a session on that path uses.
    argv.push_back("-env:UserInstallation=" + Utf8(Url(profile)));
    const Platform::ProgramResult result = Platform::RunProgram(argv);
    return {result.exitCode, result.output};
}

OfficeSession::OfficeSession(const std::filesystem::path& profile,
                             const std::vector<std::string>& shown) {
    const std::string pipe =
        "vorla-office-" + std::to_string(::getpid()) + "-" + std::to_string(++pipes);
    std::vector<std::string> argv = {"/usr/lib/libreoffice/program/soffice",
                                     "-env:UserInstallation=" + Utf8(Url(profile)), "--norestore",
                                     "--nologo", "--nolockcheck"};
    if (shown.empty())
        argv.insert(argv.end(), {"--headless", "--invisible", "--nodefault"});
    argv.insert(argv.end(), shown.begin(), shown.end());
    argv.push_back("--accept=pipe,name=" + pipe + ";urp;");
    std::vector<char*> args;
    // The pointers refer to the strings inside argv, so argv must not change from here until
    // posix_spawn has returned. The closing null marks the end of the list.
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    if (::posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        // The spawn may leave pid_ unspecified on failure; -1 makes Terminate return at once
        // instead of waiting for a process that does not exist.
        pid_ = -1;
        return;
    }
    const Reference<bridge::XUnoUrlResolver> resolver =
        bridge::UnoUrlResolver::create(LocalContext());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Until the office listens on the pipe, resolve throws, which here just means try again in 200
    // ms. After 60 seconds the constructor returns without an exception: Connected() is then
    // false, but pid_ is still set, so Terminate still has a process to end.
    while (std::chrono::steady_clock::now() < end) {
        try {
            context_.set(resolver->resolve(FromUtf8("uno:pipe,name=" + pipe +
                                                    ";urp;StarOffice.ComponentContext")),
                         UNO_QUERY);
            if (context_.is())
                return;
        } catch (const uno::Exception&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

OfficeSession::~OfficeSession() {
    Terminate();
}

// True means the process ended by itself, whatever its exit status; false means it had to be
// killed. Once pid_ is reset, further calls return true at once, so the destructor does nothing
// after an explicit call.
bool OfficeSession::Terminate() {
    if (pid_ <= 0)
        return true;
    if (context_.is()) {
        try {
            // The connection can break while the office goes down, so an exception here is
            // expected. The return value is not used either: whether the office really ended is
            // decided by the wait below.
            frame::Desktop::create(context_)->terminate();
        } catch (const uno::Exception&) {
        }
        context_.clear();
    }
    bool ended = false;
    // Polls for up to about 30 seconds (300 times 100 ms). waitpid gives 0 while the process runs
    // and its id once it has ended, which also reaps it. After SIGKILL the blocking waitpid does
    // the reaping.
    for (int i = 0; i < 300 && !ended; ++i) {
        ended = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    return ended;
}

Reference<frame::XFrame> OfficeSession::Load(const std::string& url, bool hidden) {
    const Reference<frame::XComponentLoader> loader(frame::Desktop::create(context_),
                                                    UNO_QUERY_THROW);
    // "_blank" asks for a new window for each document. A load that fails can return null, which
    // UNO_QUERY_THROW turns into an exception here.
    const Reference<frame::XModel> model(
        loader->loadComponentFromURL(FromUtf8(url), "_blank", 0,
                                     SequenceOf({Property("Hidden", uno::Any(hidden))})),
        UNO_QUERY_THROW);
    return model->getCurrentController()->getFrame();
}

// The match is case-sensitive and the first window wins, so an empty part finds the first window
// that has a title interface.
Reference<frame::XFrame> OfficeSession::FrameTitled(const std::string& part) {
    const Reference<container::XIndexAccess> frames(frame::Desktop::create(context_)->getFrames(),
                                                    UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
        Reference<frame::XFrame> frame;
        frames->getByIndex(i) >>= frame;
        const Reference<frame::XTitle> title(frame, UNO_QUERY);
        if (title.is() && Utf8(title->getTitle()).find(part) != std::string::npos)
            return frame;
    }
    return nullptr;
}

void OfficeSession::Close(const Reference<frame::XFrame>& frame) {
    const Reference<util::XCloseable> closeable(frame, UNO_QUERY_THROW);
    // With true, whoever vetoes the closing takes over the duty to close the window later. The
    // veto still reaches the caller as an exception.
    closeable->close(true);
}

std::optional<bool> OfficeSession::Dispatch(const Reference<frame::XFrame>& frame,
                                            const std::string& command) {
    const util::URL url = Parsed(context_, command);
    const Reference<frame::XDispatchProvider> provider(frame, UNO_QUERY_THROW);
    // The empty target name means this frame itself, with no search through others. A command
    // whose dispatch object cannot notify also ends as nullopt, since its result could not be
    // learnt.
    const Reference<frame::XNotifyingDispatch> dispatch(provider->queryDispatch(url, "", 0),
                                                        UNO_QUERY);
    if (!dispatch.is())
        return std::nullopt;
    ResultListener* const listening = new ResultListener;
    const Reference<frame::XDispatchResultListener> listener(listening);
    dispatch->dispatchWithNotification(url, {}, listener);
    // True takes both a result that has been reported by now and the state SUCCESS.
    return listening->finished && listening->state == frame::DispatchResultState::SUCCESS;
}

std::optional<frame::FeatureStateEvent> OfficeSession::State(const Reference<frame::XFrame>& frame,
                                                             const std::string& command) {
    const util::URL url = Parsed(context_, command);
    const Reference<frame::XDispatchProvider> provider(frame, UNO_QUERY_THROW);
    const Reference<frame::XDispatch> dispatch = provider->queryDispatch(url, "", 0);
    if (!dispatch.is())
        return std::nullopt;
    StateListener* const listening = new StateListener;
    const Reference<frame::XStatusListener> listener(listening);
    // A provider sends the current state to a listener as it registers, so adding and removing it
    // at once is enough to read the state. If nothing was sent in between, the answer is nullopt.
    dispatch->addStatusListener(listener, url);
    dispatch->removeStatusListener(listener, url);
    if (!listening->told)
        return std::nullopt;
    return listening->last;
}

std::vector<std::string> OfficeSession::Toolbars(const Reference<frame::XFrame>& frame) {
    std::vector<std::string> names;
    for (const Reference<ui::XUIElement>& element : LayoutOf(frame)->getElements()) {
        // The layout manager also lists elements such as the menu bar and status bar; the resource
        // URL sets the toolbars apart. A toolbar without a name still adds an empty string.
        if (element.is() && element->getResourceURL().startsWith("private:resource/toolbar/"))
            names.push_back(Utf8(UiNameOf(element)));
    }
    return names;
}

// If several toolbars share the name, their items are appended one after another; if none has it,
// the list is empty.
std::vector<std::string> OfficeSession::ToolbarItems(const Reference<frame::XFrame>& frame,
                                                     const std::string& uiName) {
    std::vector<std::string> items;
    for (const Reference<ui::XUIElement>& element : LayoutOf(frame)->getElements()) {
        if (!element.is() || !element->getResourceURL().startsWith("private:resource/toolbar/") ||
            Utf8(UiNameOf(element)) != uiName)
            continue;
        const Reference<ui::XUIElementSettings> settings(element, UNO_QUERY_THROW);
        // Drop-down menus are stored per module, so the frame is first identified as, say, a text
        // or spreadsheet window to get the matching configuration manager.
        const Reference<ui::XUIConfigurationManager> menus =
            ui::theModuleUIConfigurationManagerSupplier::get(context_)->getUIConfigurationManager(
                frame::ModuleManager::create(context_)->identify(frame));
        AddItems(settings->getSettings(false), "", menus, items);
    }
    return items;
}

// Stores the value as a string, so it suits string properties.
void OfficeSession::SetConfiguration(const std::string& node, const std::string& name,
                                     const std::string& value) {
    const Reference<lang::XMultiServiceFactory> provider =
        configuration::theDefaultProvider::get(context_);
    const beans::NamedValue path("nodepath", uno::Any(FromUtf8(node)));
    const Reference<container::XNameReplace> access(
        provider->createInstanceWithArguments(
            "com.sun.star.configuration.ConfigurationUpdateAccess", SequenceOf({uno::Any(path)})),
        UNO_QUERY_THROW);
    access->replaceByName(FromUtf8(name), uno::Any(FromUtf8(value)));
    // replaceByName changes just this access object's view; without the commit the change would be
    // lost with it.
    Reference<util::XChangesBatch>(access, UNO_QUERY_THROW)->commitChanges();
}

std::string OfficeSession::Configuration(const std::string& node, const std::string& name) {
    const Reference<lang::XMultiServiceFactory> provider =
        configuration::theDefaultProvider::get(context_);
    const beans::NamedValue path("nodepath", uno::Any(FromUtf8(node)));
    const Reference<container::XNameAccess> access(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess",
                                              SequenceOf({uno::Any(path)})),
        UNO_QUERY_THROW);
    OUString value;
    // A value that is not a string fails to extract and comes back as "", the same as an empty
    // one. An unknown name throws instead.
    access->getByName(FromUtf8(name)) >>= value;
    return Utf8(value);
}

}  // namespace OfficeTesting
