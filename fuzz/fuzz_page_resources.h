#pragma once

// Shared by the fuzz targets that build page content: a file read once whose object 1 is a
// resources dictionary, and for each input fresh page resources over it.

#include <filesystem>

#include "objects/pdf_objects.h"
#include "parser/pdf_file.h"
#include "pdf_document/engine_resource_factory.h"
#include "resources/page_resources.h"
#include "resources/repository.h"

namespace FuzzInput {

// The file at the path, loaded on first use and kept for the process.
inline Core::PDFFile& ResourcesFileOf(const std::filesystem::path& path) {
    static Core::PDFFile file;
    static const bool loaded = [&path] {
        file.Load(path);
        return true;
    }();
    (void)loaded;
    return file;
}

// The page resources of object 1 of the file, over a repository of their own.
class FuzzPageResources {
public:
    explicit FuzzPageResources(Core::PDFFile& file)
        : repository_(file, Core::MakeEngineResourceFactory()), resources_(&repository_) {
        resources_.Load(static_cast<Core::PDFObjectDictionary*>(
            file.LoadObjByRef(Core::PDFObjectReference(1, 0))));
    }

    Core::PageResources& Resources() { return resources_; }

private:
    Core::Repository repository_;
    Core::PageResources resources_;
};

}  // namespace FuzzInput
