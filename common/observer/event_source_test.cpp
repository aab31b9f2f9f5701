// Lifetimes of sources, listeners and their connections, as one table of scenarios; run under
// the sanitizers, a handler of a destroyed listener or a double disconnection shows up.
#include "common/observer/event_sources.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ObserverGUI::Events {
namespace {

// Inherits EventSource twice, once through each kind, so one object has two separate sets of
// listeners. The public methods open the protected Raise methods to the cases.
class Source : public ChangeEventSource<Source>, public PropertyChangeSource<Source> {
public:
    void Change() { RaiseChange(this); }
    void Property(int32_t code) { RaisePropertyChange(this, code); }
};

// Records what arrives: a count and the last source for changes, the codes in order for
// properties. Like Source it has two base parts, here two EventListener parts with a connection
// map each.
class Listener : public ChangeListener<Source>, public PropertyChangeListener<Source> {
public:
    void StateChanged(ChangeEvent<Source>& event) override {
        ++changes;
        last = event.GetSource();
    }
    void PropertyChange(PropertyChangeEvent<Source>& event) override {
        codes.push_back(event.GetProperty());
    }
    int changes = 0;
    Source* last = nullptr;
    std::vector<int32_t> codes;
};

// A direct conversion to EventSource would be ambiguous, so the cast first picks the change part.
// The address it gives is also the key under which a listener stores its connections.
EventSource& AsChange(Source& s) {
    return static_cast<ChangeEventSource<Source>&>(s);
}
ChangeListener<Source>& AsChange(Listener& l) {
    return l;
}

// Held by pointers so that a case can destroy any of the four at a moment it chooses. Whatever is
// left goes in reverse order, listeners before sources.
struct World {
    std::unique_ptr<Source> a = std::make_unique<Source>();
    std::unique_ptr<Source> b = std::make_unique<Source>();
    std::unique_ptr<Listener> x = std::make_unique<Listener>();
    std::unique_ptr<Listener> y = std::make_unique<Listener>();
};

TEST(EventLifetimes, Table) {
    struct Case {
        const char* name;
        std::function<void(World&)> run;
    };
    const Case cases[] = {
        {"an event without listeners does nothing",
         [](World& w) {
             w.a->Change();
             w.a->Property(1);
             EXPECT_EQ(AsChange(*w.a).CountListeners(), 0u);
         }},
        {"a listener added twice is held once and called twice",
         [](World& w) {
             w.a->AddChangeListener(*w.x);
             w.a->AddChangeListener(*w.x);
             EXPECT_EQ(AsChange(*w.a).CountListeners(), 1u);
             // The set of listeners holds one pointer, while the listener's map holds a list of
             // two connections under that source.
             EXPECT_EQ(AsChange(*w.x).CountConnections(&AsChange(*w.a)), 2u);
             w.a->Change();
             EXPECT_EQ(w.x->changes, 2);
             EXPECT_EQ(w.x->last, w.a.get());
             // One removal drops both connections.
             AsChange(*w.a).RemoveListener(AsChange(*w.x));
             w.a->Change();
             EXPECT_EQ(w.x->changes, 2);
             EXPECT_FALSE(AsChange(*w.a).HasListener(AsChange(*w.x)));
             EXPECT_EQ(AsChange(*w.x).CountSources(), 0u);
         }},
        {"handlers run in connection order",
         [](World& w) {
             std::vector<std::string> order;
             // Writes its name into a shared list, which shows the order of calls across several
             // listeners.
             struct Named : ChangeListener<Source> {
                 Named(std::vector<std::string>& o, std::string n) : order(o), name(std::move(n)) {}
                 void StateChanged(ChangeEvent<Source>&) override { order.push_back(name); }
                 std::vector<std::string>& order;
                 std::string name;
             };
             Named first(order, "first");
             Named second(order, "second");
             // Added against the order of declaration, so the expected result can come only from
             // the order of connecting. Both listeners end with this function, before the sources
             // do, and detach themselves.
             w.a->AddChangeListener(second);
             w.a->AddChangeListener(first);
             w.a->Change();
             EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
         }},
        {"a listener of two sources keeps the other when one goes",
         [](World& w) {
             w.a->AddChangeListener(*w.x);
             w.b->AddChangeListener(*w.x);
             EXPECT_EQ(AsChange(*w.x).CountSources(), 2u);
             // Destroying the source removes just its own entry from the listener's map; the entry
             // for the other source and its connection stay.
             w.a.reset();
             EXPECT_EQ(AsChange(*w.x).CountSources(), 1u);
             w.b->Change();
             EXPECT_EQ(w.x->changes, 1);
             EXPECT_EQ(w.x->last, w.b.get());
         }},
        {"sources destroyed first, then the listeners",
         [](World& w) {
             w.a->AddChangeListener(*w.x);
             w.a->AddChangeListener(*w.x);
             w.a->AddPropertyChangeListener(*w.y);
             w.b->AddChangeListener(*w.y);
             w.a.reset();
             w.b.reset();
             EXPECT_EQ(AsChange(*w.x).CountSources(), 0u);
             // The listener's map is empty by now, so its destructor has no destroyed source to
             // call.
             w.x.reset();
             w.y.reset();
         }},
        {"listeners destroyed first: later events reach nobody",
         [](World& w) {
             w.a->AddChangeListener(*w.x);
             w.a->AddChangeListener(*w.x);
             // The same object now hangs on three source parts: both parts of the first source and
             // the change part of the second. Its two listener parts must detach from all three.
             w.a->AddPropertyChangeListener(*w.x);
             w.b->AddChangeListener(*w.x);
             w.x.reset();
             // A connection left behind would call a handler of the destroyed listener here.
             w.a->Change();
             w.a->Property(0);
             w.b->Change();
             EXPECT_EQ(AsChange(*w.a).CountListeners(), 0u);
             EXPECT_EQ(static_cast<PropertyChangeSource<Source>&>(*w.a).CountListeners(), 0u);
             EXPECT_EQ(AsChange(*w.b).CountListeners(), 0u);
         }},
        {"property codes arrive as raised",
         [](World& w) {
             w.a->AddPropertyChangeListener(*w.x);
             w.a->Property(0);
             w.a->Property(1);
             EXPECT_EQ(w.x->codes, (std::vector<int32_t>{0, 1}));
             // The property events went through a signal of their own and never reached the change
             // handler.
             EXPECT_EQ(w.x->changes, 0);
         }},
        {"a listener removed by the other kind's source keeps its own connection",
         [](World& w) {
             w.a->AddChangeListener(*w.x);
             w.a->AddPropertyChangeListener(*w.x);
             // Only the property part's set and connections are touched. The change part has its
             // own, so one change still arrives below and no code does.
             static_cast<PropertyChangeSource<Source>&>(*w.a).RemoveListener(
                 static_cast<PropertyChangeListener<Source>&>(*w.x));
             w.a->Change();
             w.a->Property(1);
             EXPECT_EQ(w.x->changes, 1);
             EXPECT_TRUE(w.x->codes.empty());
         }},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to failure messages, since all cases share one test.
        SCOPED_TRACE(c.name);
        // New objects for each case, so no connection carries over.
        World world;
        c.run(world);
    }
}

}  // namespace
}  // namespace ObserverGUI::Events
