#pragma once

// Test support: annotation dictionaries in a small file, read through a repository of the
// engine's resource classes, so that appearances build their content and draw.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/engine_resource_factory.h"
#include "engine/forms/markup_annotation.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace AnnotationTesting {

// A markup kind that stores itself through the markup base's protocol under a subtype of its
// own, as every concrete markup class does.
class StoredMarkup final : public Core::MarkupAnnotation {
public:
    StoredMarkup(Core::Repository* repository, std::string subtype = "Square")
        : MarkupAnnotation(repository, kSquare), subtype_(std::move(subtype)) {}

    std::unique_ptr<Core::PDFObjectReference> Save(
        Core::PDFObjectArray* annots, const Core::PDFObjectReference* parent) override {
        StoreMarkup(
            [&] {
                std::unique_ptr<Core::PDFObjectDictionary> dictionary =
                    BuildMarkupDictionary(parent);
                dictionary->SetObject("Subtype", std::make_unique<Core::PDFObjectName>(subtype_));
                return dictionary;
            },
            annots);
        return nullptr;
    }

private:
    std::string subtype_;
};

// Objects of a file and the engine repository over it.
class AnnotationFile {
public:
    explicit AnnotationFile(const std::map<uint32_t, std::string>& objects)
        : objects_(objects),
          repository_(std::make_unique<Core::Repository>(objects_.File(),
                                                         Core::MakeEngineResourceFactory())) {}

    Core::Repository* Repository() { return repository_.get(); }
    Core::PDFFile& File() { return objects_.File(); }
    Core::PDFObject* Get(uint32_t number) { return objects_.Get(number); }
    // A copy of the dictionary of the object.
    Core::PDFObjectDictionary Dictionary(uint32_t number) {
        return Core::PDFObjectDictionary(*Get(number)->GetDictionary(File()));
    }

private:
    Core::Testing::ObjectFile objects_;
    std::unique_ptr<Core::Repository> repository_;
};

// The PDF syntax of an object; "(none)" for null; a string of bytes outside printable ASCII in
// upper-case hexadecimal.
inline std::string Syntax(const Core::PDFObject* object) {
    if (object == nullptr)
        return "(none)";
    if (Core::PDFObjectString::ClassOf(*object)) {
        const std::string& bytes = static_cast<const Core::PDFObjectString*>(object)->GetValue();
        bool printable = true;
        for (char c : bytes)
            printable = printable && c >= 0x20 && c < 0x7F;
        if (!printable) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            std::string hex = "<";
            for (char c : bytes) {
                hex += kDigits[static_cast<unsigned char>(c) >> 4];
                hex += kDigits[static_cast<unsigned char>(c) & 15];
            }
            return hex + ">";
        }
    }
    Core::CMemory_Output_Buffer out(64);
    object->Clone()->Save(out);
    return out.GetString();
}

}  // namespace AnnotationTesting
