/*
 * Tests the property model without a grid: lookup in lists and groups, joined texts, type codes,
 * and properties that read, write and signal through functions. The properties are built either
 * from plain lambdas or from a WeakOwnerBinding to a small owner whose setter fires a signal. The
 * bound ones show the path of a change: SetValue reaches the owner, its signal runs the connected
 * slot, and the slot reads the new value back through the getter.
 */
#include "app/panes/properties/properties.h"

#include <gtest/gtest.h>

#include <boost/function/function_base.hpp>
#include <boost/signals2/signal.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/panes/properties/weak_owner_binding.h"

namespace {

std::shared_ptr<Property<int32_t>> Constant(const std::u16string& name, int32_t value) {
    // The number is captured by copy, so the property depends on no other object.
    return MakeReadOnlyProperty<int32_t>(name, [value] { return value; });
}

TEST(PropertyModel, FindsTheFirstListAndGroupOfAnIdOrCaptionExactly) {
    Properties set;
    auto first = std::make_shared<PropertyList>(0);
    // Both lists carry id 0, so the lookup has to settle a duplicate by the order of adding; id 1
    // matches neither.
    auto second = std::make_shared<PropertyList>(0);
    set.AddList(first);
    set.AddList(second);
    EXPECT_EQ(set.FindList(0), first);
    EXPECT_EQ(set.FindList(1), nullptr);

    auto appearance = std::make_shared<PropertyGroup>(u"Appearance");
    auto again = std::make_shared<PropertyGroup>(u"Appearance");
    first->AddGroup(appearance);
    first->AddGroup(again);
    struct Case {
        std::u16string caption;
        std::shared_ptr<PropertyGroup> found;
    };
    // The near misses differ in letter case, by a missing last letter or by a trailing space, so a
    // comparison that folds case, matches prefixes or trims would fail here.
    const std::vector<Case> cases = {
        {u"Appearance", appearance}, {u"appearance", nullptr},  {u"APPEARANCE", nullptr},
        {u"Appearanc", nullptr},     {u"Appearance ", nullptr}, {u"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(first->FindGroup(c.caption), c.found)
            << std::string(c.caption.begin(), c.caption.end());
    EXPECT_EQ(first->GetGroupCount(), 2u);
    // Two groups take the indexes 0 and 1, so 2 is the first one past the end; the group without
    // properties throws for 0 already.
    EXPECT_THROW(first->GetGroup(2), std::out_of_range);
    EXPECT_THROW(appearance->GetProperty(0), std::out_of_range);
}

TEST(PropertyModel, JoinsDisplayTextsEachFollowedByASemicolon) {
    struct Case {
        std::vector<std::pair<std::u16string, std::u16string>> pairs;
        std::u16string text;
    };
    // The text comes from the first half of a pair: (x, export) gives "x;". An empty display text
    // still leaves its semicolon, while no pairs at all give an empty text.
    const std::vector<Case> cases = {
        {{{u"a", u"1"}, {u"b", u"2"}}, u"a;b;"},
        {{{u"x", u"export"}}, u"x;"},
        {{}, u""},
        {{{u"", u"empty"}}, u";"},
    };
    for (const Case& c : cases) {
        StringPairList list;
        list.pairs = c.pairs;
        EXPECT_EQ(list.JoinTexts(), c.text);
    }
}

TEST(PropertyModel, TypeCodesFollowTheValueTypes) {
    // The expected numbers are written out rather than taken from PropertyTypeCode, so that a
    // renumbering there fails here.
    const auto code = [](const std::shared_ptr<BaseProperty>& p) { return p->GetType(); };
    EXPECT_EQ(code(MakeReadOnlyProperty<int32_t>(u"", [] { return 0; })), 0);
    EXPECT_EQ(code(MakeReadOnlyProperty<bool>(u"", [] { return false; })), 1);
    EXPECT_EQ(code(MakeReadOnlyProperty<uint32_t>(u"", [] { return 0u; })), 2);
    EXPECT_EQ(code(MakeReadOnlyProperty<std::u16string>(u"", [] { return u""; })), 3);
    EXPECT_EQ(code(MakeReadOnlyProperty<EnumList>(u"", [] { return EnumList{}; })), 4);
    EXPECT_EQ(code(MakeReadOnlyProperty<StringPairList>(u"", [] { return StringPairList{}; })), 6);
    EXPECT_EQ(code(MakeReadOnlyProperty<FontList>(u"", [] { return FontList{}; })), 10);
    EXPECT_EQ(code(MakeReadOnlyProperty<float>(u"", [] { return 0.0f; })), 12);
    EXPECT_EQ(code(MakeReadOnlyProperty<EventDialog>(u"", [] { return EventDialog{}; })), 13);
    EXPECT_EQ(code(MakeReadOnlyProperty<std::shared_ptr<Core::BorderStyle>>(
                  u"", [] { return std::shared_ptr<Core::BorderStyle>(); })),
              16);
    EXPECT_EQ(code(MakeReadOnlyProperty<NumberWithAuto>(u"", [] { return NumberWithAuto{}; })), 17);
    EXPECT_TRUE(NumberWithAuto{}.IsAuto());
    EXPECT_FALSE(NumberWithAuto{12}.IsAuto());
}

// An owner with one value and its change signal.
class Owner {
public:
    int32_t Get() const { return value; }
    void Set(int32_t v) {
        // The value is stored before the signal fires, because slots read it through the getter
        // while the signal runs; the other way round they would see the old one.
        value = v;
        changed();
    }
    bool Locked() const { return locked; }

    int32_t value = 5;
    bool locked = false;
    boost::signals2::signal<void()> changed;
};

TEST(PropertyModel, CreatedPropertiesReadWriteAndFollowTheOwner) {
    auto owner = std::make_shared<Owner>();
    const WeakOwnerBinding<Owner> bind(owner);
    // With no predicates passed, the property is writable and visible.
    const auto property =
        CreateProperty<int32_t>(u"Width", bind.Signal(&Owner::changed), bind.Getter(&Owner::Get),
                                bind.Setter<int32_t>(&Owner::Set));
    EXPECT_EQ(property->GetName(), u"Width");
    EXPECT_FALSE(property->IsReadOnly());
    EXPECT_FALSE(property->IsHidden());
    int refreshes = 0;
    std::vector<int32_t> seen;
    // The slot refers to locals of this test; the scoped connection is declared after them and so
    // disconnects before they are destroyed.
    boost::signals2::scoped_connection row = property->ConnectChanged([&] {
        ++refreshes;
        seen.push_back(property->GetValue());
    });
    // 9 arrives through the property and 11 straight from the owner. Both go through Owner::Set,
    // which signals once per call, hence two refreshes.
    property->SetValue(9);
    EXPECT_EQ(owner->value, 9);
    owner->Set(11);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(seen, (std::vector<int32_t>{9, 11}));

    // The read-only predicate asks Owner::Locked at the time of the call, so flipping the flag
    // changes the answer without any signal. The last argument is the hidden predicate.
    const auto guarded = CreateProperty<int32_t>(
        u"W", bind.Signal(&Owner::changed), bind.Getter(&Owner::Get),
        bind.Setter<int32_t>(&Owner::Set), bind.ReadOnly(&Owner::Locked), [] { return true; });
    EXPECT_FALSE(guarded->IsReadOnly());
    owner->locked = true;
    EXPECT_TRUE(guarded->IsReadOnly());
    EXPECT_TRUE(guarded->IsHidden());
}

TEST(PropertyModel, APropertyOfAnOwnerThatWentReadsEmptyWritesNothingAndIsReadOnly) {
    auto owner = std::make_shared<Owner>();
    const WeakOwnerBinding<Owner> bind(owner);
    const auto property =
        CreateProperty<int32_t>(u"Width", bind.Signal(&Owner::changed), bind.Getter(&Owner::Get),
                                bind.Setter<int32_t>(&Owner::Set), bind.ReadOnly(&Owner::Locked));
    // The binding's functions hold weak pointers, so this drops the last strong reference: the
    // owner is destroyed while the property lives on.
    owner.reset();
    // The answer is int32_t{}, not the 5 the owner held.
    EXPECT_EQ(property->GetValue(), 0);
    EXPECT_NO_THROW(property->SetValue(3));
    EXPECT_TRUE(property->IsReadOnly());
    EXPECT_FALSE(property->ConnectChanged([] {}).connected());
}

TEST(PropertyModel, ReadOnlyAndMadePropertiesHaveTheirFixedPredicates) {
    const auto shown = Constant(u"Type", 7);
    EXPECT_EQ(shown->GetValue(), 7);
    EXPECT_TRUE(shown->IsReadOnly());
    EXPECT_FALSE(shown->IsHidden());
    EXPECT_FALSE(shown->HasSetter());
    EXPECT_FALSE(shown->ConnectChanged([] {}).connected());
    // The setter of a read-only property is an empty function, and calling it throws. That differs
    // from a property whose owner has gone: its setter exists and does nothing.
    EXPECT_THROW(shown->SetValue(1), boost::bad_function_call);

    int stored = 0;
    // The connector returns a default connection, which is connected to nothing, and the final
    // lambda is the hidden predicate; no read-only predicate is given, so the property is
    // writable.
    const auto made = MakeProperty<int32_t>(
        u"N", [](const BaseProperty::Slot&) { return boost::signals2::connection(); },
        [] { return 1; }, [&stored](int32_t v) { stored = v; }, [] { return true; });
    EXPECT_FALSE(made->IsReadOnly());
    EXPECT_TRUE(made->IsHidden());
    made->SetValue(4);
    EXPECT_EQ(stored, 4);

    // Each {} is an empty function. Nothing stands in for a missing getter, predicate or
    // connector: the call itself throws.
    const Property<int32_t> empty(u"E", {}, {}, {}, {}, {});
    EXPECT_THROW(empty.GetValue(), boost::bad_function_call);
    EXPECT_THROW(empty.IsReadOnly(), boost::bad_function_call);
    EXPECT_THROW(empty.ConnectChanged([] {}), boost::bad_function_call);
}

TEST(PropertyModel, AGroupIsHiddenWhenEveryPropertyIsOrItHasNone) {
    PropertyGroup group(u"G");
    EXPECT_TRUE(group.IsHidden());
    // The group goes through three states: empty, all hidden, then mixed once the visible constant
    // joins. Only the last one shows it.
    group.AddProperty(MakeProperty<int32_t>(
        u"a", [](const BaseProperty::Slot&) { return boost::signals2::connection(); },
        [] { return 0; }, [](int32_t) {}, [] { return true; }));
    EXPECT_TRUE(group.IsHidden());
    group.AddProperty(Constant(u"b", 1));
    EXPECT_FALSE(group.IsHidden());
}

}  // namespace
