/*
 * Binds grid rows to published properties, with one row class per value type. ItemTraits<T> picks
 * that class at compile time and says how a value enters the row and how it is read back.
 * PropertyItemView<T> derives from it and carries data both ways: the owner's change signal
 * refreshes the row, and a grid edit arrives at WriteBack, which calls the setter through the
 * pane's runner. A setter that signals its change leads straight back into the refresh, so the row
 * ends up showing what the owner really stored.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/panes/properties/base_property.h"
#include "app/panes/properties_pane/item_border_style_view.h"
#include "app/panes/properties_pane/item_certificate_view.h"
#include "app/panes/properties_pane/item_event_dialog_view.h"
#include "app/panes/properties_pane/item_list_views.h"
#include "app/panes/properties_pane/item_text_views.h"

// Per value type: the row class, how a later value is shown and what is written back.
template <class T>
struct ItemTraits;

// `refresh` and `read` are expressions that use the names `view` and `value` of the functions they
// land in. An argument with a comma inside braces needs parentheses around it, since the
// preprocessor would split it there. A type without a line below has no ItemTraits definition and
// does not compile as a property row.
#define VORLA_ITEM_TRAITS(Type, View, refresh, read)                    \
    template <>                                                         \
    struct ItemTraits<Type> {                                           \
        using ViewType = View;                                          \
        static void Refresh(View& view, const Type& value) { refresh; } \
        static Type Read(const View& view) { return read; }             \
    }

// The cast picks wxVariant's integer type, which is long.
VORLA_ITEM_TRAITS(int32_t, ItemNumberView, view.SetValue(static_cast<long>(value)),
                  static_cast<int32_t>(view.GetNumber()));
VORLA_ITEM_TRAITS(bool, ItemBoolView, view.SetValue(value), view.GetFlag());
VORLA_ITEM_TRAITS(uint32_t, ItemColorView, view.SetColorValue(value), view.GetColorValue());
VORLA_ITEM_TRAITS(std::u16string, ItemStringView, view.SetValue(ToWxString(value)), view.GetText());
// Writes back the key with an empty choice map, so the owner must not take the map it receives for
// its own choices. The string list below does the same.
VORLA_ITEM_TRAITS(EnumList, ItemEnumListView, view.SetEnumList(value),
                  (EnumList{view.GetKey(), {}}));
VORLA_ITEM_TRAITS(StringList, ItemStringListView, view.SetText(value.value),
                  (StringList{view.GetText(), {}}));
VORLA_ITEM_TRAITS(StringPairList, ItemStringPairListView, view.SetStringPairList(value),
                  view.GetStringPairList());
VORLA_ITEM_TRAITS(std::shared_ptr<SignatureCertificate>, ItemCertificateView,
                  view.SetCertificate(value), view.GetCertificate());
VORLA_ITEM_TRAITS(Password, ItemPasswordView, view.SetPassword(value),
                  (Password{view.GetText(), true}));
VORLA_ITEM_TRAITS(FileDialog, ItemFileDialogView, view.SetPath(value.path), view.GetFileDialog());
VORLA_ITEM_TRAITS(FontList, ItemFontListView, view.SetText(value.selected), view.GetFontList());
VORLA_ITEM_TRAITS(IconDialog, ItemIconDialogView, view.SetIconDialog(value), view.GetIconDialog());
VORLA_ITEM_TRAITS(float, ItemFloatView, view.SetFloat(value), static_cast<float>(view.GetNumber()));
VORLA_ITEM_TRAITS(EventDialog, ItemEventDialogView, view.SetEventDialog(value),
                  view.GetEventDialog());
VORLA_ITEM_TRAITS(COleDateTime, ItemDateTimeView, view.SetOleDate(value), view.GetOleDate());
VORLA_ITEM_TRAITS(StampSubtype, ItemStampSubtypeView, view.SetStampSubtype(value),
                  view.GetStampSubtype());
VORLA_ITEM_TRAITS(std::shared_ptr<Core::BorderStyle>, ItemBorderStyleView,
                  view.SetBorderStyle(value), view.GetBorderStyle());
// The number 0 stands for "Auto", so it needs no flag of its own.
VORLA_ITEM_TRAITS(NumberWithAuto, ItemNumberWithAutoView, view.SetNumberWithAuto(value),
                  (NumberWithAuto{static_cast<int32_t>(view.GetNumber())}));

#undef VORLA_ITEM_TRAITS

// Ties one grid row to one published property: the row is made from the property's name and
// value, shows the owner's later values as its change signal brings them, and writes every edit
// back through the property's setter. The write runs inside the pane's `runEdit`, which drops
// it once the object shown has gone.
template <class T>
class PropertyItemView : public ItemTraits<T>::ViewType {
public:
    using View = typename ItemTraits<T>::ViewType;

    using EditRunner = std::function<void(const std::function<void()>&)>;

    // The property must not be null. The base is built from it before any member is initialised,
    // so the later std::move cannot empty it too early.
    PropertyItemView(std::shared_ptr<Property<T>> property, EditRunner runEdit)
        : View(ToWxString(property->GetName()), property->GetValue()),
          property_(std::move(property)),
          runEdit_(std::move(runEdit)) {
        propertyConnection_ = property_->ConnectChanged([this] { OnPropertyChanged(); });
        ApplyState();
    }

    // The value and the flags are updated before `refreshed_` fires, so a listener that looks at
    // the row finds its new state. No WriteBack is called here, so an owner's change does not come
    // back as an edit.
    void OnPropertyChanged() {
        ItemTraits<T>::Refresh(*this, property_->GetValue());
        ApplyState();
        refreshed_();
    }

    // Edits of a read-only property, or of one without a setter, are dropped silently.
    void WriteBack() override {
        if (property_->IsReadOnly() || !property_->HasSetter())
            return;
        // The row is read when the lambda runs, not here. A runner that never calls it leaves the
        // property untouched.
        const auto write = [this] { property_->SetValue(ItemTraits<T>::Read(*this)); };
        if (runEdit_)
            runEdit_(write);
        else
            write();
    }

    boost::signals2::connection ConnectRefreshed(const std::function<void()>& slot) {
        return refreshed_.connect(slot);
    }
    const std::shared_ptr<Property<T>>& GetProperty() const noexcept { return property_; }

private:
    void ApplyState() {
        // The flags come from the property anew on each call, because both states may change while
        // the row is shown. `this->` is needed as the base class depends on T.
        this->ChangeFlag(wxPG_PROP_READONLY, property_->IsReadOnly());
        this->Hide(property_->IsHidden(), wxPG_DONT_RECURSE);
    }

    std::shared_ptr<Property<T>> property_;
    EditRunner runEdit_;
    // Disconnects when the row is destroyed. The property is shared and may outlive the row, and
    // its signal would otherwise call into a dead object.
    boost::signals2::scoped_connection propertyConnection_;
    boost::signals2::signal<void()> refreshed_;
};
