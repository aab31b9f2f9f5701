#pragma once

#include <functional>
#include <memory>
#include <string>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include "engine/document/structure/pdf_action.h"
#include "engine/document/structure/tree.h"

namespace Core {

class CPDF_Destination;

// An action and its /Next chain for the object that owns them (a link, an outline item, a
// field, the document). The actions are the top-level nodes of a tree in execution order;
// /Next trees are flattened in preorder when they load and are written back as one chain.
class PDFActionTree {
public:
    using ActionTree = Tree<std::shared_ptr<PDFAction>>;
    using Node = ActionTree::Node;

    // The most actions one chain may hold; a chain beyond it ends there.
    static constexpr size_t kMaxActions = 10000;

    explicit PDFActionTree(CPDF_Root* catalog);
    ~PDFActionTree();
    PDFActionTree(const PDFActionTree&) = delete;
    PDFActionTree& operator=(const PDFActionTree&) = delete;

    // Appends the action of the dictionary and its /Next chain. A /Next element that is neither
    // a dictionary nor a reference throws CDocument_Exception 39 "Wrong Next Action"; an action
    // met again (a loop of /Next) ends its branch.
    void Load(const CPDF_Dictionary& dictionary);
    // The action of one dictionary by its /S; broken actions become replacements (see the
    // source).
    std::shared_ptr<PDFAction> CreateAction(const CPDF_Dictionary& dictionary) const;
    // The chain as new indirect objects, each /Next referring to the action after it; a
    // reference to the first, null when the tree is empty.
    std::shared_ptr<PDFObjectReference> Save();

    // The first action in execution order; empty when there is none.
    std::shared_ptr<PDFAction> GetRootAction() const;
    ActionTree& GetTree() noexcept { return tree_; }
    const ActionTree& GetTree() const noexcept { return tree_; }
    CPDF_Root* GetCatalog() const noexcept { return catalog_; }

    boost::signals2::connection ConnectChanged(const std::function<void()>& slot);

    // Each appends a new action at the end of the execution order.
    void AddGoTo(std::unique_ptr<CPDF_Destination> destination);
    void AddGoToR(std::shared_ptr<CPDF_Destination> destination, const std::string& path);
    void AddURI(const std::string& uri);
    void AddLaunch(const std::string& path);
    void AddJavaScript(const std::string& script);
    // Appends an action made elsewhere.
    void Add(std::shared_ptr<PDFAction> action);

    // The node goes directly after (before) the anchor in execution order.
    void MoveAfter(Node* anchor, Node* node);
    void MoveBefore(Node* anchor, Node* node);
    // Destroys the node; answers the node that followed it, null at the end.
    Node* Remove(Node* node);
    void Clear();

private:
    void Append(std::shared_ptr<PDFAction> action);

    CPDF_Root* catalog_;
    ActionTree tree_;
    boost::signals2::signal<void()> changed_;
};

}  // namespace Core
