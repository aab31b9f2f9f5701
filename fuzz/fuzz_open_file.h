#pragma once

// Shared by the fuzz targets that load their input as a file or a document: they open it the
// way the engine's callers do. Damage fails with an engine exception, an encryption dictionary
// the security handler cannot take with its logic error, and an encrypted file opens only with
// the empty user password, before any of its objects is read.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/document.h"
#include "engine/security/encryption/crypt_params.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/parser/pdf_file.h"

namespace FuzzInput {

// Whether the error is how the security handler refuses an encryption dictionary: damaged, of
// a handler other than the standard one, or of a revision it does not know. These are the
// logic errors that loading a damaged file may raise; any other is a fault.
inline bool IsSecurityRefusal(const std::logic_error& error) {
    const std::string_view text = error.what();
    return dynamic_cast<const Core::UnsupportedCryptRevision*>(&error) != nullptr ||
           text == "Wrong encryption dictionary structure" ||
           text == "unsupported security handler";
}

// Answers whether the file loaded and its objects can be read.
inline bool LoadFile(Core::PDFFile& file, const std::filesystem::path& path) {
    try {
        file.Load(path);
    } catch (const Core::CCore_Exception&) {
        return false;
    } catch (const std::logic_error& error) {
        if (!IsSecurityRefusal(error)) {
            throw;
        }
        return false;
    }
    const std::shared_ptr<Core::CryptSystem> crypt = file.GetCryptSystem();
    return crypt == nullptr || crypt->CheckUserPassword(u"");
}

class FuzzDocument final : public Core::Document {
public:
    bool RequestPassword() override {
        const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
        return crypt == nullptr || crypt->CheckUserPassword(u"");
    }
};

inline bool OpenDocument(FuzzDocument& document, const std::filesystem::path& path) {
    try {
        return document.Load(path, {});
    } catch (const Core::CCore_Exception&) {
    } catch (const std::out_of_range&) {
        // Before the logic errors it is one of, which would raise it again.
    } catch (const std::logic_error& error) {
        if (!IsSecurityRefusal(error)) {
            throw;
        }
    } catch (const std::runtime_error&) {
        // "Bad object type." of a page-tree node's /Parent, as the object model raises it.
    }
    return false;
}

}  // namespace FuzzInput
