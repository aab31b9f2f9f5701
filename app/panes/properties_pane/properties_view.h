#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "app/document/controller/stubbed_document_view.h"
#include "app/panes/properties/properties.h"
#include "app/panes/properties_pane/property_item.h"

class GUIAnnotation;
class wxPGProperty;
class wxPropertyCategory;
class wxPropertyGrid;
class wxWindow;

// The properties pane of one document: the attributes the selected object publishes, one grid
// category per group and one row per property, each edit written straight back through the
// property's setter (the owner decides about undo). The shown object is held weakly when it is
// an on-screen annotation: once its manager has dropped it, the grid empties at the next
// refresh or edit and nothing is written. The window is made when the pane first shows the
// document. GUI thread only.
class PropertiesView : public StubbedDocumentView {
public:
    explicit PropertiesView(const std::weak_ptr<DocumentController>& controller);
    ~PropertiesView() override;

    // Makes the pane window with its grid as a child of the window; false when it cannot be
    // made.
    bool CreateWindow(wxWindow* parent);
    wxWindow* GetWindow() const noexcept;
    wxPropertyGrid* GetGrid() const noexcept;
    void DestroyWindow();

    // Shows the object's properties (null: none) and, unless told not to, opens the pane for
    // an object. The set is asked for only when the object differs from the one shown. An
    // annotation or a tree's controller (the bookmarks) is held weakly.
    void ShowAnnotation(Propertiable* object, bool openPane = true);
    // Asks the shown object for its set again and shows it; nothing without an object.
    void ClearObject();
    // Hides each category whose rows are all hidden, shows the others.
    void UpdateGroupVisibility();

    // The object shown; null for none or one that has gone.
    Propertiable* GetShownObject() const;
    // The same when it is an on-screen annotation or widget.
    GUIAnnotation* GetShownAnnotation() const;
    int GetAnnotationRequestCount() const noexcept { return requests_; }
    int GetClearCount() const noexcept { return clearings_; }
    // What the rows' dialogs are given; the document's by default.
    void SetItemContext(const PropertyItemContext& context);

private:
    class Window;
    friend class Window;

    void ForgetWindow() noexcept {
        window_ = nullptr;
        grid_ = nullptr;
    }
    // Builds the grid from the cached set, or later when the grid is inside an edit.
    void Rebuild();
    void BuildGrid();
    void AddPropertyList(const PropertyList& list);
    void AddGroup(const PropertyGroup& group);
    void AddProperty(wxPropertyCategory& category, const std::shared_ptr<BaseProperty>& property);
    template <class T>
    wxPGProperty* CreateItemView(const std::shared_ptr<BaseProperty>& property);
    void OnGridChanged(wxPGProperty* property);
    // Runs an edit of a row: nothing once the object has gone (the grid then empties), and a
    // rebuild asked for meanwhile waits until the grid is through with the edit.
    void RunEdit(const std::function<void()>& edit);
    void Forget();
    bool IsObjectAlive() const;
    PropertyItemContext ItemContext() const;

    Window* window_ = nullptr;
    wxPropertyGrid* grid_ = nullptr;
    Propertiable* currentObject_ = nullptr;
    // Set for an object that a manager owns through a shared pointer.
    std::weak_ptr<void> weakObject_;
    bool weaklyHeld_ = false;
    std::shared_ptr<Properties> properties_;
    boost::signals2::scoped_connection languageConnection_;
    std::vector<boost::signals2::scoped_connection> itemConnections_;
    PropertyItemContext context_;
    bool hasContext_ = false;
    int editDepth_ = 0;
    bool rebuildPending_ = false;
    int itemCount_ = 0;
    int requests_ = 0;
    int clearings_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
