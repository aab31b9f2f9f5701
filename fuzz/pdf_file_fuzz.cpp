// Loads arbitrary bytes as a PDF file and reads every object the cross-reference data names,
// with its stream data, decoded and raw. Broken files must fail with an engine exception at
// load, and broken objects must read as the null object: nothing else may escape, crash or hang.
// Then the file writer writes what the file's Root and Info reach, and the copy must load again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/xref_table.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzInput::MemoryFile input;
    const std::string& path = input.Fill(data, size);
    Core::PDFFile file;
    if (!FuzzInput::LoadFile(file, path)) {
        return 0;
    }
    std::vector<std::pair<uint32_t, uint16_t>> numbers;
    file.GetXrefTable()->ForEachEntry([&numbers](uint32_t number, const Core::XrefEntry& entry) {
        numbers.emplace_back(number, entry.generation);
    });
    for (const auto& [number, generation] : numbers) {
        Core::PDFObject* object = file.LoadObjByRef(Core::PDFObjectReference(number, generation));
        if (object == nullptr) {
            __builtin_trap();  // never null: broken objects are the shared null object
        }
        if (object->GetType() == Core::EPOT_Stream) {
            auto& stream = static_cast<Core::PDFObjectStream&>(*object);
            (void)file.LoadStreamData(stream);
            (void)file.LoadRawStreamData(stream);
            stream.FreeData();
        }
    }
    (void)file.HasObject(Core::PDFObjectReference(1, 0));

    static FuzzInput::MemoryFile output;
    output.Fill(nullptr, 0);
    Core::File target;
    if (!target.Open(output.Path(), false)) {
        __builtin_trap();
    }
    SaveContext context;
    try {
        file.Save(target, context);
    } catch (const Core::CCore_Exception&) {
        return 0;  // a stream that cannot be compressed ends the save
    }
    Core::PDFFile copy;
    try {
        copy.Load(output.Path());
    } catch (const Core::CCore_Exception&) {
        __builtin_trap();  // what the writer wrote must load
    }
    return 0;
}
