#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Core {

class CPDF_Root;
class PDFActionTree;
class PDFObject;

// An action chain of an annotation entry (A, or one of AA): the tree, and the entry as it was
// read, which is written back as it stands while the chain is what was read; writing an
// unchanged chain anew would only copy its objects at every save.
class ActionTreeEntry {
public:
    // An empty tree on the catalog (not owned).
    explicit ActionTreeEntry(CPDF_Root* catalog);
    ~ActionTreeEntry();
    ActionTreeEntry(const ActionTreeEntry&) = delete;
    ActionTreeEntry& operator=(const ActionTreeEntry&) = delete;

    const std::shared_ptr<PDFActionTree>& GetTree() const noexcept { return tree_; }
    // Another tree; the entry read is forgotten.
    void SetTree(std::shared_ptr<PDFActionTree> tree);
    // Reads the value (a dictionary or a reference to one) into the tree through the dictionary
    // wrapper, which throws CDocument_Exception with the code and message for another kind.
    void Load(const PDFObject& value, int32_t code, const std::string& message);
    // What to write: the entry read while the chain's actions write as they did when read, else
    // the chain as new objects; null for an empty tree.
    std::unique_ptr<PDFObject> Save();

private:
    // The dictionaries the chain's actions write, as PDF syntax.
    std::string ChainText() const;

    std::shared_ptr<PDFActionTree> tree_;
    std::unique_ptr<PDFObject> loaded_;
    std::string loadedText_;
};

}  // namespace Core
