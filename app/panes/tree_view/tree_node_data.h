#pragma once

#include <string>

class SmartBitmap;

// The value of a node in a tree that a DefaultTreeController shows: its own text, picture and
// open state.
class TreeNodeData {
public:
    TreeNodeData() = default;
    virtual ~TreeNodeData() = default;

    // Borrowed; may hold no picture.
    virtual const SmartBitmap* GetImage() = 0;
    virtual std::u16string GetText() = 0;
    virtual bool IsExpanded() { return expanded_; }
    virtual void Expand() { expanded_ = true; }
    virtual void Collapse() { expanded_ = false; }

private:
    bool expanded_ = false;
};
