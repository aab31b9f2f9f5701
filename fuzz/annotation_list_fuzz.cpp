// Annotation lists of arbitrary files: every array object of the file is read as a page's
// /Annots, saved in place, then marked changed and saved again as a new array. Engine
// exceptions are the expected answer to damage; anything else (a crash, a hang, a leak, an
// escaping logic error) is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/engine_resource_factory.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/predefined_app_streams_man.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

namespace {

constexpr uint32_t kMaxObjects = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& input = FuzzInput::Write("annotation-list-fuzz", data, size);
    Core::PDFFile file;
    if (!FuzzInput::LoadFile(file, input)) {
        return 0;
    }
    Core::Repository repository(file, Core::MakeEngineResourceFactory());
    Core::PredefinedAppStreamsMan predefined;
    predefined.Build(&repository);
    std::unique_ptr<Core::CPDF_Root> catalog;
    std::unique_ptr<Core::AcroForm> form;
    try {
        const Core::PDFObject* root = file.GetXrefTable()->GetRoot();
        if (root != nullptr && Core::PDFObjectReference::ClassOf(*root)) {
            const auto& reference = static_cast<const Core::PDFObjectReference&>(*root);
            if (const Core::PDFObjectDictionary* dictionary = root->AsDictionary(file)) {
                catalog = std::make_unique<Core::CPDF_Root>(file, *dictionary, reference);
                form = std::make_unique<Core::AcroForm>(dictionary->GetObject("AcroForm"),
                                                        &repository, catalog.get());
            }
        }
    } catch (const Core::CCore_Exception&) {
    } catch (const std::runtime_error&) {
    }
    for (uint32_t number = 1; number <= kMaxObjects; ++number) {
        const Core::PDFObjectReference reference(number, 0);
        const Core::PDFObject* object = file.LoadObjByRef(reference);
        if (object == nullptr || !Core::PDFObjectArray::ClassOf(*object))
            continue;
        const std::unique_ptr<Core::PDFObject> copy = object->Clone();
        Core::AnnotationsManager list(&predefined);
        try {
            list.Load(static_cast<const Core::PDFObjectArray*>(copy.get()), &reference,
                      catalog.get(), &repository, form.get());
            (void)list.Save(file);
            list.SetChanged(true);
            (void)list.Save(file);
        } catch (const Core::CCore_Exception&) {
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
