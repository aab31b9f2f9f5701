#pragma once

#include <memory>
#include <utility>

namespace Core {

// A tree of payloads with sibling and child links. The tree owns every node linked below its
// root; a node that is unlinked is handed to the caller, who owns it (with its subtree) until
// it is linked again. Destroying a node destroys its children and releases its payload.
template <class Payload>
class Tree {
public:
    class Node {
    public:
        explicit Node(Payload payload) : payload_(std::move(payload)) {}
        ~Node() {
            // Children go first to last; each unlinks itself, so no sibling chain is followed
            // recursively.
            while (firstChild_ != nullptr) {
                std::unique_ptr<Node> child(firstChild_);
                child->Detach();
            }
        }
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        Node* GetParent() const noexcept { return parent_; }
        Node* GetNext() const noexcept { return next_; }
        Node* GetPrev() const noexcept { return prev_; }
        Node* GetFirstChild() const noexcept { return firstChild_; }
        Node* GetLastChild() const noexcept { return lastChild_; }
        const Payload& GetPayload() const noexcept { return payload_; }
        Payload& GetPayload() noexcept { return payload_; }
        bool IsLinked() const noexcept { return parent_ != nullptr; }

    private:
        friend class Tree;

        // Takes the node out of its parent's child list; ownership passes to the caller.
        void Detach() noexcept {
            if (parent_ == nullptr) {
                return;
            }
            (prev_ != nullptr ? prev_->next_ : parent_->firstChild_) = next_;
            (next_ != nullptr ? next_->prev_ : parent_->lastChild_) = prev_;
            parent_ = nullptr;
            prev_ = nullptr;
            next_ = nullptr;
        }
        // Links the detached node under the parent between prev and next.
        void LinkBetween(Node* parent, Node* prev, Node* next) noexcept {
            parent_ = parent;
            prev_ = prev;
            next_ = next;
            (prev != nullptr ? prev->next_ : parent->firstChild_) = this;
            (next != nullptr ? next->prev_ : parent->lastChild_) = this;
        }

        Node* parent_ = nullptr;
        Node* next_ = nullptr;
        Node* prev_ = nullptr;
        Node* firstChild_ = nullptr;
        Node* lastChild_ = nullptr;
        Payload payload_;
    };

    explicit Tree(Payload rootPayload) : root_(std::make_unique<Node>(std::move(rootPayload))) {}
    virtual ~Tree() = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    Node* GetRoot() const noexcept { return root_.get(); }

    // Each links a detached node and answers it; the tree owns it from then on.
    Node* AppendChild(Node* parent, std::unique_ptr<Node> node) noexcept {
        Node* linked = node.release();
        linked->LinkBetween(parent, parent->lastChild_, nullptr);
        return linked;
    }
    Node* InsertFirstChild(Node* parent, std::unique_ptr<Node> node) noexcept {
        Node* linked = node.release();
        linked->LinkBetween(parent, nullptr, parent->firstChild_);
        return linked;
    }
    // The node becomes the anchor's next sibling, under the anchor's parent.
    Node* InsertAfter(Node* anchor, std::unique_ptr<Node> node) noexcept {
        Node* linked = node.release();
        linked->LinkBetween(anchor->parent_, anchor, anchor->next_);
        return linked;
    }
    // Takes a linked node (never the root) out of the tree with its subtree.
    std::unique_ptr<Node> Unlink(Node* node) noexcept {
        node->Detach();
        return std::unique_ptr<Node>(node);
    }

    // Whether the node is the ancestor or the node itself.
    static bool IsAncestorOrSelf(const Node* ancestor, const Node* node) noexcept {
        for (; node != nullptr; node = node->parent_) {
            if (node == ancestor) {
                return true;
            }
        }
        return false;
    }

private:
    std::unique_ptr<Node> root_;
};

}  // namespace Core
