// pdfcore encrypt and decrypt: a file saved with new security, or without any. Changing the
// security of an encrypted file needs its owner password (--password). pdfcore permissions:
// the program's verdict on each guarded operation kind of a file.
#include <charconv>
#include <ostream>
#include <string>

#include "app/document/permission_rules/permission_rules.h"
#include "common/strings/string_helpers.h"
#include "engine/security/encryption/crypt_params.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/security/encryption/permission_choice.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

// keyLength counts bytes, so 5 stands for 40 bits and 32 for 256.
struct Method {
    std::string_view name;
    Core::CryptAlgorithmType type;
    int32_t keyLength;
};

// The --method error text and the usage line in RunEncrypt spell these names out by hand, so a row
// added here has to be added there too.
constexpr Method kMethods[] = {
    {"rc4-40", Core::kCryptRc4BitCount40, 5},
    {"rc4-128", Core::kCryptRc4BitCountFrom40To128, 16},
    {"aes-128", Core::kCryptAesBitCount128, 16},
    {"aes-256", Core::kCryptAesBitCount256, 32},
};

// Loads IN and checks that its security may be changed.
bool LoadForSecurityChange(ToolDocument& document, const std::string& path, std::ostream& err) {
    if (!LoadDocument(document, path, err)) {
        return false;
    }
    if (!document.GetFile().GetCryptSystem()->CheckOwnerPassword(ToolPassword())) {
        err << "pdfcore: " << path << ": its owner password is needed to change its security\n";
        return false;
    }
    return true;
}

// The index is the level stored in choice.printing, so "high" gives 2. The order matters, and the
// lookup loop in RunEncrypt runs to a fixed 3.
constexpr std::string_view kPrintingNames[] = {"none", "low", "high"};

// The whole text has to be a number: "12x" stops at the x and fails, and so do an empty text, a
// leading plus or space, and a value beyond 64 bits. In the last case value keeps what it held
// before.
bool ParseInteger(const std::string& text, int64_t& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

int RunEncrypt(const std::vector<std::string>& arguments, std::ostream& /*out*/,
               std::ostream& err) {
    std::vector<std::string> files;
    std::string user;
    std::string owner;
    const Method* method = nullptr;
    int64_t permissions = Core::CryptParams::kDefaultPermissions;
    bool rawPermissions = false;
    // --print, --changes, --copy and --reader: the permissions as the security settings offer
    // them, everything not named refused.
    Core::PermissionChoice choice{0, 0, false, false, true};
    bool chosen = false;
    // What is wrong with the call, said before the usage.
    std::string why;
    // The first complaint ends the loop, so later arguments can't overwrite it. Branches that take
    // a value step k past it, which keeps the value from being read as an option or a file.
    for (size_t k = 0; k < arguments.size() && why.empty(); ++k) {
        const std::string& argument = arguments[k];
        // Tells only that something follows, not what it looks like: a password may therefore
        // begin with dashes. An option standing last fails its own branch and falls through to the
        // "needs a value" one.
        const bool hasValue = k + 1 < arguments.size();
        if (argument == "--user" && hasValue) {
            user = arguments[++k];
        } else if (argument == "--owner" && hasValue) {
            owner = arguments[++k];
        } else if (argument == "--method" && hasValue) {
            const std::string& name = arguments[++k];
            for (const Method& candidate : kMethods) {
                if (candidate.name == name) {
                    method = &candidate;
                }
            }
            if (method == nullptr)
                why = "--method takes rc4-40, rc4-128, aes-128 or aes-256, not '" + name + "'";
        } else if (argument == "--permissions" && hasValue) {
            const std::string& value = arguments[++k];
            // The range covers both spellings of the same 32 bits, signed and unsigned: -4 and
            // 4294967292 are both accepted and end up as the same P.
            if (!ParseInteger(value, permissions) || permissions < INT32_MIN ||
                permissions > UINT32_MAX)
                why = "--permissions takes a 32-bit number, not '" + value + "'";
            rawPermissions = true;
        } else if (argument == "--print" && hasValue) {
            const std::string& name = arguments[++k];
            // The complaint is set first and withdrawn when a name matches, so no match leaves it
            // standing and ends the loop.
            why = "--print takes none, low or high, not '" + name + "'";
            for (int32_t level = 0; level < 3; ++level) {
                if (kPrintingNames[level] == name) {
                    choice.printing = level;
                    why.clear();
                }
            }
            chosen = true;
        } else if (argument == "--changes" && hasValue) {
            // Starting at -1 puts a text that isn't a number in the refused range as well. The
            // narrowing below may then store a useless value, but why is set and the call ends
            // before choice is used.
            int64_t changes = -1;
            const std::string& value = arguments[++k];
            if (!ParseInteger(value, changes) || changes < 0 || changes > 4)
                why = "--changes takes 0 to 4, not '" + value + "'";
            choice.changes = static_cast<int32_t>(changes);
            chosen = true;
        } else if (argument == "--copy") {
            choice.copying = true;
            chosen = true;
        } else if (argument == "--reader") {
            choice.screenReader = true;
            chosen = true;
        } else if (argument.rfind("--", 0) != 0) {
            // Only a double dash marks an option, so a name such as "-x.pdf" counts as a file.
            files.push_back(argument);
        } else if (argument == "--user" || argument == "--owner" || argument == "--method" ||
                   argument == "--permissions" || argument == "--print" ||
                   argument == "--changes") {
            why = argument + " needs a value";
        } else {
            why = "unknown option " + argument;
        }
    }
    // These checks need the whole command line, since options and files may come in any order.
    // Just the first one that fails is reported.
    if (why.empty()) {
        if (files.size() != 2)
            why = "IN and OUT are needed";
        else if (method == nullptr)
            why = "--method is needed";
        else if (rawPermissions && chosen)
            why = "--permissions does not go with --print, --changes, --copy or --reader";
    }
    if (!why.empty()) {
        err << "pdfcore: " << why << "\n"
            << "usage: pdfcore encrypt IN OUT --user U --owner O "
               "--method rc4-40|rc4-128|aes-128|aes-256 [--permissions N | [--print "
               "none|low|high] [--changes 0-4] [--copy] [--reader]]\n";
        return 2;
    }
    // One named choice replaces the default permissions entirely; with neither a choice nor
    // --permissions the default stays. Both together were refused above, so no raw number is lost
    // here.
    if (chosen)
        permissions = choice.ToPermissions();
    ToolDocument document;
    if (!LoadForSecurityChange(document, files[0], err)) {
        return 1;
    }
    Core::CryptParams params;
    params.SetAlgorithmType(method->type);
    params.SetKeyLength(method->keyLength);
    params.SetUserPassword(StringHelpers::FromUtf8(std::string_view(user)));
    params.SetOwnerPassword(StringHelpers::FromUtf8(std::string_view(owner)));
    // Going through uint32_t keeps the low 32 bits whichever way the number was written:
    // 4294967292 becomes -4, the signed form that P has.
    params.SetP(static_cast<int32_t>(static_cast<uint32_t>(permissions)));
    if (method->type == Core::kCryptAesBitCount128) {
        params.SetCFM("AESV2");
    }
    // The local passwords are wiped as soon as params has been given their converted text, so this
    // has to stay below the two setters, and ahead of the return that follows.
    Core::WipeSecret(user);
    Core::WipeSecret(owner);
    // Parameters without passwords are what RunDecrypt uses to remove security, so letting them
    // through here would save OUT unencrypted under the name of encrypting. One of the two
    // passwords is enough.
    if (!params.HasPassword()) {
        err << "pdfcore: encrypt needs a user or an owner password\n";
        return 2;
    }
    // The new parameters must be in place before the save, which writes the file with them. The
    // passwords in params are wiped only after they have been handed over.
    document.GetFile().GetCryptSystem()->SetParams(params);
    params.WipePasswords();
    return SaveDocument(document, files[1], err) ? SavedStatus(document) : 1;
}

int RunDecrypt(const std::vector<std::string>& arguments, std::ostream& /*out*/,
               std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore decrypt IN OUT --password P\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadForSecurityChange(document, arguments[0], err)) {
        return 1;
    }
    // Parameters without passwords remove the security with the save.
    document.GetFile().GetCryptSystem()->SetParams(Core::CryptParams());
    return SaveDocument(document, arguments[1], err) ? SavedStatus(document) : 1;
}

int RunPermissions(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore permissions FILE [--password P]\n";
        return 2;
    }
    ToolDocument document;
    // Plain loading is enough here, without the owner check of the other two commands, because
    // nothing is changed.
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    Core::CryptSystem* security = document.GetFile().GetCryptSystem().get();
    const bool owner = PermissionRules::HasOwnerAccess(security);
    const auto bits = static_cast<uint32_t>(PermissionRules::EffectivePermissions(security));
    // The file's own P, as info and other tools show it; the one the verdicts are judged by
    // follows when the program's rules make it differ.
    const bool encrypted = security != nullptr && security->IsEncrypted();
    // An unencrypted file has no P of its own, so the effective bits stand in for it. The
    // comparison below then finds them equal and prints no "judged by" line.
    const auto stored = encrypted ? security->GetParams().GetP() : static_cast<int32_t>(bits);
    out << "P " << stored << (encrypted ? "" : " (not encrypted)")
        << (owner ? " (owner access)" : "") << "\n";
    if (static_cast<uint32_t>(stored) != bits) {
        out << "judged by P " << static_cast<int32_t>(bits)
            << ": from revision 5 on the accessibility bit (10) means nothing and is dropped\n";
    }
    for (uint32_t kind = 0; kind < PermissionKind::kCount; ++kind) {
        // Owner access allows every kind whatever the bits say; the bits decide only for the rest.
        const bool allowed = owner || PermissionRules::Allows(kind, bits);
        out << kind << " " << PermissionRules::Name(kind) << " "
            << (allowed ? "allowed" : "refused") << "\n";
    }
    return 0;
}

}  // namespace PdfcoreTool
