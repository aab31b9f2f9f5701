// Opens arbitrary files as encrypted PDF files with a password the input chooses, reads every
// object through the crypt filters, and then saves the file under new security and opens the
// copy with the new password. The first byte picks the password tried (bits 0-1) and the new
// security (bits 2-3: none, RC4 128, AES-128, AES-256); the rest is the file. A damaged
// encryption dictionary fails with the handler's documented errors, a wrong password is a
// refusal, and the copy the writer wrote under known security must open with its password.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/security/encryption/crypt_params.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/xref_table.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

namespace {

// The passwords of the seeds' files, and one that opens none of them.
const std::u16string kPasswords[] = {u"", u"user", u"owner", u"wrong"};

// Loads the file; false when the load refused it.
bool Load(Core::PDFFile& file, const std::string& path) {
    try {
        file.Load(path);
    } catch (const Core::CCore_Exception&) {
        return false;
    } catch (const std::logic_error& error) {
        if (!FuzzInput::IsSecurityRefusal(error)) {
            throw;
        }
        return false;
    }
    return true;
}

void ReadEveryObject(Core::PDFFile& file) {
    std::vector<std::pair<uint32_t, uint16_t>> numbers;
    file.GetXrefTable()->ForEachEntry([&numbers](uint32_t number, const Core::XrefEntry& entry) {
        numbers.emplace_back(number, entry.generation);
    });
    for (const auto& [number, generation] : numbers) {
        Core::PDFObject* object = file.LoadObjByRef(Core::PDFObjectReference(number, generation));
        if (object == nullptr) {
            __builtin_trap();
        }
        if (object->GetType() == Core::EPOT_Stream) {
            auto& stream = static_cast<Core::PDFObjectStream&>(*object);
            (void)file.LoadStreamData(stream);
            stream.FreeData();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t choice = data[0];
    static FuzzInput::MemoryFile input;
    const std::string& path = input.Fill(data + 1, size - 1);
    Core::PDFFile file;
    if (!Load(file, path)) {
        return 0;
    }
    const std::shared_ptr<Core::CryptSystem> crypt = file.GetCryptSystem();
    const std::u16string& password = kPasswords[choice & 3];
    const bool opened = crypt->CheckUserPassword(password);
    (void)crypt->CheckOwnerPassword(password);
    if (!opened) {
        return 0;
    }
    if (crypt->IsEncrypted() && crypt->GetOpenedWith() == Core::CryptPasswordKind::None) {
        __builtin_trap();  // a password that opened the file must say which it was
    }
    ReadEveryObject(file);

    const int security = (choice >> 2) & 3;
    Core::CryptParams params;
    if (security != 0) {
        params.SetUserPassword(u"new");
        params.SetOwnerPassword(u"new owner");
        params.SetAlgorithmType(security == 1   ? Core::kCryptRc4BitCountFrom40To128
                                : security == 2 ? Core::kCryptAesBitCount128
                                                : Core::kCryptAesBitCount256);
    }
    crypt->SetParams(params);

    static FuzzInput::MemoryFile output;
    output.Fill(nullptr, 0);
    Core::File target;
    if (!target.Open(output.Path(), false)) {
        __builtin_trap();
    }
    SaveContext context;
    try {
        if (!file.Save(target, context)) {
            return 0;
        }
    } catch (const Core::CCore_Exception&) {
        return 0;  // a stream that cannot be compressed ends the save
    }
    Core::PDFFile copy;
    if (!Load(copy, output.Path())) {
        __builtin_trap();  // what the writer wrote must load
    }
    const std::shared_ptr<Core::CryptSystem> copyCrypt = copy.GetCryptSystem();
    // Without a password the secured copy must not open (a wrong password the engine checks
    // once however often it is asked), and it opens with its own.
    if (copyCrypt->IsEncrypted() != (security != 0) ||
        (security != 0 &&
         (copyCrypt->CheckUserPassword(u"") || !copyCrypt->CheckUserPassword(u"new")))) {
        __builtin_trap();  // the copy has the security it was saved with
    }
    ReadEveryObject(copy);
    return 0;
}
