/*
 * Shows the properties one object publishes as rows of a wxPropertyGrid and passes row edits back
 * to them. ShowAnnotation caches the object and its set, and Rebuild turns that cache into
 * categories and rows. Edits come in through the grid's change event or through the callback each
 * row is given; both paths raise editDepth_ and check that the object still lives before touching
 * it. While that depth is above zero a rebuild is queued instead of run, because it would delete
 * the row being edited. The cache does not depend on the window, so an object may be shown before
 * the grid exists.
 */
#include "app/panes/properties_pane/properties_view.h"

#include <wx/app.h>
#include <wx/propgrid/propgrid.h>

#include "app/annotations/gui_annotation.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/docking/pane_view.h"
#include "app/panes/properties_pane/property_item_view.h"
#include "app/panes/tree_view/tree_view_controller.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kSaveCommand = 57603;

}  // namespace

// The pane's window: the grid fills it, and it tells the view when it goes.
class PropertiesView::Window : public PaneView {
public:
    explicit Window(PropertiesView& view) : view_(&view) {}
    // When wx deletes the window along with its parent, this clears the view's raw pointers to
    // window and grid. After Detach there is no view left to tell.
    ~Window() override {
        if (view_ != nullptr)
            view_->ForgetWindow();
    }
    void Detach() noexcept { view_ = nullptr; }
    wxPropertyGrid* GetGrid() const noexcept { return grid_; }

protected:
    wxWindow* CreateContent() override {
        grid_ = new wxPropertyGrid(
            this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
            wxPG_DEFAULT_STYLE | wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER | wxTAB_TRAVERSAL);
        grid_->Bind(wxEVT_PG_CHANGED, [this](wxPropertyGridEvent& event) {
            if (view_ != nullptr)
                view_->OnGridChanged(event.GetProperty());
        });
        return grid_;
    }

private:
    PropertiesView* view_;
    wxPropertyGrid* grid_ = nullptr;
};

PropertiesView::PropertiesView(const std::weak_ptr<DocumentController>& controller)
    : StubbedDocumentView(controller) {
    // Captions follow the language: the set is asked for anew.
    languageConnection_ = Localization::ConnectLanguageChanged([this] { ClearObject(); });
}

// The flag goes false first, so a queued rebuild returns without using this object. The language
// connection is cut before the window goes, as its handler would rebuild the grid.
PropertiesView::~PropertiesView() {
    *alive_ = false;
    languageConnection_.disconnect();
    DestroyWindow();
    itemConnections_.clear();
}

bool PropertiesView::CreateWindow(wxWindow* parent) {
    // A second call succeeds without doing anything, and its parent is ignored.
    if (window_ != nullptr)
        return true;
    if (parent == nullptr)
        return false;
    window_ = new Window(*this);
    if (!window_->Create(parent) || window_->GetGrid() == nullptr) {
        // Resets window_ too, so a later call can try again.
        DestroyWindow();
        return false;
    }
    // Set only once the window is complete: a non-null grid_ therefore implies a non-null window_,
    // which Rebuild relies on. Building here shows an object chosen before the window was made.
    grid_ = window_->GetGrid();
    BuildGrid();
    return true;
}

wxWindow* PropertiesView::GetWindow() const noexcept {
    return window_;
}

wxPropertyGrid* PropertiesView::GetGrid() const noexcept {
    return grid_;
}

void PropertiesView::DestroyWindow() {
    if (window_ == nullptr)
        return;
    // ForgetWindow nulls the member, so the pointer is kept for the last two calls.
    Window* window = window_;
    ForgetWindow();
    window->Detach();
    window->Destroy();
}

// Replaces the default context for rows made from now on; rows already in the grid keep the one
// they were given.
void PropertiesView::SetItemContext(const PropertyItemContext& context) {
    context_ = context;
    hasContext_ = true;
}

PropertyItemContext PropertiesView::ItemContext() const {
    if (hasContext_)
        return context_;
    PropertyItemContext context;
    context.document = const_cast<PropertiesView*>(this)->GetEngineDocument();
    if (const std::shared_ptr<DocumentController> controller = GetController())
        context.owner = controller->GetMainWindow();
    if (context.owner == nullptr && wxTheApp != nullptr)
        context.owner = wxTheApp->GetTopWindow();
    return context;
}

void PropertiesView::ShowAnnotation(Propertiable* object, bool openPane) {
    ++requests_;
    if (object == nullptr) {
        Forget();
        return;
    }
    // The same address alone is not enough: a tracked object may have died and another may now sit
    // in its place, which the expired weak pointer reveals.
    if (object != currentObject_ || properties_ == nullptr || !IsObjectAlive()) {
        currentObject_ = object;
        weakObject_.reset();
        weaklyHeld_ = false;
        if (auto* annotation = dynamic_cast<GUIAnnotation*>(object)) {
            weakObject_ = annotation->weak_from_this();
        } else if (auto* tree = dynamic_cast<TreeViewController*>(object)) {
            weakObject_ = tree->weak_from_this();
        }
        // An object that no shared_ptr owns yields an empty weak pointer and counts as untracked,
        // as does any other kind of object. IsObjectAlive cannot see such an object die, so null
        // or another object must be shown before it goes.
        weaklyHeld_ = !weakObject_.expired();
        properties_ = object->GetProperties();
    }
    Rebuild();
    // Choosing an object opens the pane (of the active document only).
    if (openPane && GetController().get() == GetActiveDocumentController() &&
        PaneManager::Instance().HasPane(PaneId::Properties))
        PaneManager::Instance().SetPaneVisible(PaneId::Properties, true);
}

// Despite the name, a living object stays shown and only its set is fetched anew. The counter
// rises even when there is no object.
void PropertiesView::ClearObject() {
    ++clearings_;
    if (currentObject_ == nullptr)
        return;
    if (!IsObjectAlive()) {
        Forget();
        return;
    }
    properties_ = currentObject_->GetProperties();
    Rebuild();
}

Propertiable* PropertiesView::GetShownObject() const {
    return IsObjectAlive() ? currentObject_ : nullptr;
}

GUIAnnotation* PropertiesView::GetShownAnnotation() const {
    return dynamic_cast<GUIAnnotation*>(GetShownObject());
}

// weaklyHeld_ is needed because an empty weak pointer also reports expired: without it, untracked
// objects would look dead.
bool PropertiesView::IsObjectAlive() const {
    return currentObject_ != nullptr && (!weaklyHeld_ || !weakObject_.expired());
}

void PropertiesView::Forget() {
    currentObject_ = nullptr;
    weakObject_.reset();
    weaklyHeld_ = false;
    properties_.reset();
    Rebuild();
}

void PropertiesView::Rebuild() {
    if (grid_ == nullptr)
        return;
    if (editDepth_ == 0) {
        BuildGrid();
        return;
    }
    // The grid is inside a row's event: its rows go once it is through.
    if (rebuildPending_)
        return;
    // Further requests before the queued call runs fold into it; BuildGrid reads properties_ only
    // then, so the latest set is shown.
    rebuildPending_ = true;
    // The weak copy of the flag fails to lock once the view is gone, and this is used only after
    // that check.
    window_->CallAfter([this, alive = std::weak_ptr<bool>(alive_)] {
        const std::shared_ptr<bool> live = alive.lock();
        if (!live || !*live)
            return;
        rebuildPending_ = false;
        if (grid_ != nullptr)
            BuildGrid();
    });
}

void PropertiesView::BuildGrid() {
    grid_->Freeze();
    grid_->Clear();
    // The rows' connections went with the rows.
    itemConnections_.clear();
    if (properties_ != nullptr) {
        // Only lists 0 and 1 are shown, and the second only if the first exists.
        if (const std::shared_ptr<PropertyList> first = properties_->FindList(0)) {
            AddPropertyList(*first);
            if (const std::shared_ptr<PropertyList> second = properties_->FindList(1)) {
                AddPropertyList(*second);
                UpdateGroupVisibility();
            }
        }
    }
    grid_->Thaw();
    grid_->Refresh();
}

void PropertiesView::AddPropertyList(const PropertyList& list) {
    for (size_t i = 0; i < list.GetGroupCount(); ++i)
        AddGroup(*list.GetGroup(i));
}

void PropertiesView::AddGroup(const PropertyGroup& group) {
    // The counter is shared by groups and rows and never restarts, so names stay unique where
    // labels repeat. In a new view, a group with two rows gives group1, row2 and row3, and the
    // next group is group4.
    auto* category = new wxPropertyCategory(ToWxString(group.GetName()),
                                            wxString::Format("group%d", ++itemCount_));
    grid_->Append(category);
    bool visible = false;
    for (size_t i = 0; i < group.GetPropertyCount(); ++i) {
        const std::shared_ptr<BaseProperty> property = group.GetProperty(i);
        if (!property->IsHidden())
            visible = true;
        AddProperty(*category, property);
    }
    // Not recursing leaves each row's own hidden flag intact, which UpdateGroupVisibility reads
    // later. A group without properties is hidden.
    grid_->HideProperty(category, !visible, wxPG_DONT_RECURSE);
    grid_->Expand(category);
}

void PropertiesView::AddProperty(wxPropertyCategory& category,
                                 const std::shared_ptr<BaseProperty>& property) {
    wxPGProperty* item = nullptr;
    // Each number must be paired with the property's real value type, since CreateItemView casts
    // without a check: 12, for example, has to be a Property<float>.
    switch (property->GetType()) {
        case 0:
            item = CreateItemView<int32_t>(property);
            break;
        case 1:
            item = CreateItemView<bool>(property);
            break;
        case 2:
            item = CreateItemView<uint32_t>(property);
            break;
        case 3:
            item = CreateItemView<std::u16string>(property);
            break;
        case 4:
            item = CreateItemView<EnumList>(property);
            break;
        case 5:
            item = CreateItemView<StringList>(property);
            break;
        case 6:
            item = CreateItemView<StringPairList>(property);
            break;
        case 7:
            item = CreateItemView<std::shared_ptr<SignatureCertificate>>(property);
            break;
        case 8:
            item = CreateItemView<Password>(property);
            break;
        case 9:
            item = CreateItemView<FileDialog>(property);
            break;
        case 10:
            item = CreateItemView<FontList>(property);
            break;
        case 11:
            item = CreateItemView<IconDialog>(property);
            break;
        case 12:
            item = CreateItemView<float>(property);
            break;
        case 13:
            item = CreateItemView<EventDialog>(property);
            break;
        case 14:
            item = CreateItemView<COleDateTime>(property);
            break;
        case 15:
            item = CreateItemView<StampSubtype>(property);
            break;
        case 16:
            item = CreateItemView<std::shared_ptr<Core::BorderStyle>>(property);
            break;
        case 17:
            item = CreateItemView<NumberWithAuto>(property);
            break;
        default:
            return;  // No row for a type the pane does not know.
    }
    item->SetName(wxString::Format("row%d", ++itemCount_));
    grid_->AppendIn(&category, item);
}

template <class T>
wxPGProperty* PropertiesView::CreateItemView(const std::shared_ptr<BaseProperty>& property) {
    auto* item =
        new PropertyItemView<T>(std::static_pointer_cast<Property<T>>(property),
                                [this](const std::function<void()>& edit) { RunEdit(edit); });
    item->SetContext(ItemContext());
    // A row's refresh may change whether it is hidden, so its category is checked again. The
    // scoped connection ends when the vector is cleared.
    itemConnections_.emplace_back(item->ConnectRefreshed([this] { UpdateGroupVisibility(); }));
    return item;
}

void PropertiesView::RunEdit(const std::function<void()>& edit) {
    // A count, not a flag: if edits nest, the inner one returning from 2 to 1 still keeps rebuilds
    // queued.
    ++editDepth_;
    if (IsObjectAlive()) {
        edit();
        // Whatever the edit changed, Save offers it at once.
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
    } else {
        // The edit is dropped, and as the depth is still raised, the emptying of the grid is
        // queued.
        Forget();
    }
    --editDepth_;
}

void PropertiesView::OnGridChanged(wxPGProperty* property) {
    auto* item = dynamic_cast<PropertyItem*>(property);
    if (item == nullptr)
        return;
    ++editDepth_;
    if (IsObjectAlive())
        item->OnGridChanged();
    else
        Forget();
    --editDepth_;
}

void PropertiesView::UpdateGroupVisibility() {
    if (grid_ == nullptr)
        return;
    wxPGProperty* root = grid_->GetRoot();
    for (unsigned i = 0; i < root->GetChildCount(); ++i) {
        wxPGProperty* category = root->Item(i);
        if (!category->IsCategory() || category->GetChildCount() == 0)
            continue;
        bool visible = false;
        for (unsigned j = 0; j < category->GetChildCount() && !visible; ++j)
            visible = category->Item(j)->HasFlag(wxPG_PROP_HIDDEN) == 0;
        const bool hidden = category->HasFlag(wxPG_PROP_HIDDEN) != 0;
        // Equal values mean the category is in the wrong state: hidden with a visible row, or
        // shown with none. Otherwise the grid is left alone.
        if (hidden == visible)
            grid_->HideProperty(category, !visible, wxPG_DONT_RECURSE);
    }
}
