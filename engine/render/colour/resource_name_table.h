#pragma once

#include <memory>
#include <string>

namespace Core {

class Resource;

// The resource names of one content stream's owner (a page or a form): writers of content ask
// it for the name under which a resource they refer to is listed. The page resources
// implement it.
class ResourceNameTable {
public:
    // The name of the resource (without the slash), entering it under a new name when it is
    // not listed yet.
    virtual std::string AddResource(const std::shared_ptr<Resource>& resource) = 0;

protected:
    ResourceNameTable() = default;
    ResourceNameTable(const ResourceNameTable&) = default;
    ResourceNameTable& operator=(const ResourceNameTable&) = default;
    ~ResourceNameTable() = default;
};

}  // namespace Core
