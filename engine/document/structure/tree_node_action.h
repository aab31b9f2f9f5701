#pragma once

#include <memory>

#include "engine/document/structure/tree.h"
#include "engine/edit/undo/rollable_action.h"

namespace Core {

// Inserts a detached node into a tree, or removes a linked one, as an undoable step. While the
// node is out of the tree the action owns it; an action destroyed in that state destroys it.
template <class Payload>
class TreeNodeAction final : public RollableAction {
public:
    using TreeType = Tree<Payload>;
    using Node = typename TreeType::Node;
    enum class Mode { kInsert, kRemove };

    // Insert mode: Apply puts the node after the anchor, or first under the parent without one.
    TreeNodeAction(TreeType& tree, Node* parent, Node* anchor, std::unique_ptr<Node> node)
        : RollableAction(true, NoPage),
          tree_(tree),
          mode_(Mode::kInsert),
          parent_(parent),
          anchor_(anchor),
          node_(node.get()),
          owned_(std::move(node)) {}
    // Remove mode: Apply takes the linked node out.
    TreeNodeAction(TreeType& tree, Node* node)
        : RollableAction(true, NoPage),
          tree_(tree),
          mode_(Mode::kRemove),
          parent_(node->GetParent()),
          anchor_(node->GetPrev()),
          node_(node) {}

    void Apply(Document&) override { mode_ == Mode::kInsert ? Link() : Unlink(); }
    void Revert(Document&) override { mode_ == Mode::kInsert ? Unlink() : Link(); }

    Mode GetMode() const noexcept { return mode_; }
    Node* GetNode() const noexcept { return node_; }
    bool OwnsNode() const noexcept { return owned_ != nullptr; }

private:
    void Link() {
        if (owned_ == nullptr) {
            return;
        }
        if (anchor_ != nullptr) {
            tree_.InsertAfter(anchor_, std::move(owned_));
        } else {
            tree_.InsertFirstChild(parent_, std::move(owned_));
        }
    }
    void Unlink() {
        if (owned_ != nullptr) {
            return;
        }
        parent_ = node_->GetParent();
        anchor_ = node_->GetPrev();
        owned_ = tree_.Unlink(node_);
    }

    TreeType& tree_;
    Mode mode_;
    Node* parent_;
    Node* anchor_;
    Node* node_;
    std::unique_ptr<Node> owned_;
};

// Moves a linked node to another place of its tree. Apply and Revert are the same step: the
// node goes to the stored place and its old place is stored instead.
template <class Payload>
class MoveTreeNodeAction final : public RollableAction {
public:
    using TreeType = Tree<Payload>;
    using Node = typename TreeType::Node;

    // The node goes after the anchor, or first under the parent without one.
    MoveTreeNodeAction(TreeType& tree, Node* parent, Node* anchor, Node* node) noexcept
        : RollableAction(true, NoPage),
          tree_(tree),
          parent_(parent),
          anchor_(anchor),
          node_(node) {}

    void Apply(Document&) override { Move(); }
    void Revert(Document&) override { Move(); }

private:
    void Move() {
        if (anchor_ == node_) {
            return;
        }
        Node* oldParent = node_->GetParent();
        Node* oldAnchor = node_->GetPrev();
        std::unique_ptr<Node> detached = tree_.Unlink(node_);
        if (anchor_ != nullptr) {
            tree_.InsertAfter(anchor_, std::move(detached));
        } else {
            tree_.InsertFirstChild(parent_, std::move(detached));
        }
        parent_ = oldParent;
        anchor_ = oldAnchor;
    }

    TreeType& tree_;
    Node* parent_;
    Node* anchor_;
    Node* node_;
};

}  // namespace Core
