#pragma once

// Shared by the fuzz targets that build page content: a file whose object 1 is a resources
// dictionary, and for each input fresh page resources over a fresh load of it.

#include <filesystem>

#include "engine/document/model/engine_resource_factory.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace FuzzInput {

// The page resources of object 1 of the file at the path, over a repository of their own and
// the file loaded for them: what an input adds to the file (a font the repository embeds for
// a family the content names, for one) goes with it, as it goes with its document in the
// program, instead of piling up in one file over the whole run.
class FuzzPageResources {
public:
    explicit FuzzPageResources(const std::filesystem::path& path)
        : loaded_(path),
          repository_(loaded_.file, Core::MakeEngineResourceFactory()),
          resources_(&repository_) {
        resources_.Load(static_cast<Core::PDFObjectDictionary*>(
            loaded_.file.LoadObjByRef(Core::PDFObjectReference(1, 0))));
    }

    Core::PDFFile& File() { return loaded_.file; }
    Core::PageResources& Resources() { return resources_; }

private:
    // Loaded before the repository over it is made.
    struct LoadedFile {
        explicit LoadedFile(const std::filesystem::path& path) { file.Load(path); }
        Core::PDFFile file;
    };

    LoadedFile loaded_;
    Core::Repository repository_;
    Core::PageResources resources_;
};

}  // namespace FuzzInput
