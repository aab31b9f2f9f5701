// pdfcore id-new, id-export, id-import and ids: digital IDs made, exchanged as PKCS #12 and
// listed as the ID list keeps them.
#include <algorithm>
#include <charconv>
#include <ctime>
#include <ostream>
#include <string>

#include "common/localization/localization.h"
#include "common/strings/string_helpers.h"
#include "engine/security/signatures/crypto_library.h"
#include "engine/security/signatures/open_ssl_initializer.h"
#include "engine/security/signatures/signature_certificates.h"
#include "engine/security/signatures/ui_text_source.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

// Makes self-signed digital IDs, moves them to and from PKCS #12 files, and adds them to or prints
// the shared ID list. Each command installs the UI texts first, checks its arguments, then hands a
// shared certificate object to the OpenSSL initializer, which creates, loads, saves or exports it.
// Bad usage gives exit code 2 and a failed operation 1, both with the reason on the error stream.
// The printing helpers read certificates through the crypto library's function table, which passes
// variable-length results back through callbacks.
constexpr uint32_t kIdCreationFailed = 6050;

using Id = std::shared_ptr<SignatureCertificate>;

std::u16string Wide(const std::string& text) {
    return StringHelpers::FromUtf8(std::string_view(text));
}

std::string Narrow(const std::u16string& text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

// The engine's texts come from the UI text tables in the stored language.
void InstallTexts() {
    // The stored language is read before the source is installed, so that texts loaded through it
    // come in that language.
    Localization::ReadLanguage();
    Core::SetUiTextSource([](uint32_t id) { return Localization::LoadText(id); });
}

// Returns the exit code as well as printing, so a command can end with one return. The localized
// text needs InstallTexts to have run before.
int Failed(std::ostream& err, const std::string& reason) {
    err << "pdfcore: " << Narrow(Core::LoadUiText(kIdCreationFailed)) << ": " << reason << "\n";
    return 1;
}

// The whole text must be a number: "30x" stops at the x and is refused, as are an empty text and a
// leading plus. After a refusal the value may still have changed (30 here), so only the result
// tells whether to use it.
bool ParseNumber(const std::string& text, int32_t& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The subject on one line, its letters as UTF-8. Only the crypto module makes certificates, so
// it is open here.
std::string Subject(X509* certificate) {
    std::string text;
    Core::CryptoLibrary()->subjectLine(certificate, Core::TakeText, &text);
    return text;
}

// The SHA-256 digest of the certificate's DER encoding.
std::string Fingerprint(X509* certificate) {
    const VorlaCryptoFunctions& crypto = *Core::CryptoLibrary();
    std::vector<uint8_t> der;
    uint8_t digest[32];
    if (crypto.certificateDer(certificate, Core::TakeBytes, &der) != 1 ||
        crypto.sha256(der.data(), der.size(), digest) != 1) {
        return "?";
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : digest) {
        // The high half of the byte comes first: 0xAF gives 10 and 15, hence "af".
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

std::string Expiry(X509* certificate) {
    tm time{};
    if (Core::CryptoLibrary()->notAfter(certificate, &time) != 1) {
        return "?";
    }
    char text[32];
    // The text names no time zone; the fields are printed just as the library filled them in.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &time);
    return text;
}

}  // namespace

int RunIdNew(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    InstallTexts();
    std::vector<std::string> files;
    auto id = std::make_shared<SignatureCertificate>();
    bool valid = true;
    // Options and the two positional arguments may come in any order. An option takes the next
    // argument whatever it looks like, and the extra increment keeps that value from being read
    // again as a name or file.
    for (size_t k = 0; k < arguments.size() && valid; ++k) {
        const std::string& argument = arguments[k];
        const bool hasValue = k + 1 < arguments.size();
        int32_t number = 0;
        if (argument == "--email" && hasValue) {
            id->SetEmail(Wide(arguments[++k]));
        } else if (argument == "--organization" && hasValue) {
            id->SetOrganization(Wide(arguments[++k]));
        } else if (argument == "--unit" && hasValue) {
            id->SetOrganizationUnit(Wide(arguments[++k]));
        } else if (argument == "--country" && hasValue) {
            id->SetCountry(Wide(arguments[++k]));
        } else if (argument == "--days" && hasValue) {
            valid = ParseNumber(arguments[++k], number) && number >= 0;
            // Set even when the number was refused; this does no harm, because the usage check
            // after the loop returns before the ID is used.
            id->SetDuration(number);
        } else if (argument == "--key-bits" && hasValue) {
            valid = ParseNumber(arguments[++k], number) && (number == 1024 || number == 2048);
            // The algorithm is stored as an index, not a size: 1 for 2048 bits, 0 for 1024.
            id->SetKeyAlgorithm(number == 2048 ? 1 : 0);
        } else if (argument.rfind("--", 0) != 0) {
            files.push_back(argument);
        } else {
            valid = false;
        }
    }
    if (!valid || files.size() != 2) {
        err << "usage: pdfcore id-new NAME FILE.certificate [--email E] [--organization O] "
               "[--unit U] [--country C] [--days N] [--key-bits 1024|2048]\n";
        return 2;
    }
    // The first positional argument is the name, the second the file to write.
    id->SetName(Wide(files[0]));
    Core::OpenSSLInitializer& crypto = Core::OpenSSLInitializer::Instance();
    if (!crypto.CreateSelfSignedCertificate(id)) {
        return Failed(err, "the key and certificate could not be made");
    }
    if (!crypto.SaveCertificateFile(id, files[1])) {
        return Failed(err, "cannot write " + files[1]);
    }
    out << Subject(id->GetCertificate()) << "\n";
    return 0;
}

int RunIdExport(const std::vector<std::string>& arguments, std::ostream& /*out*/,
                std::ostream& err) {
    InstallTexts();
    // The password came with --password, which the command line's reader took.
    if (arguments.size() != 2) {
        err << "usage: pdfcore id-export FILE.certificate OUT.p12 --password P\n";
        return 2;
    }
    if (!CanRead(arguments[0], err))
        return 1;
    Core::OpenSSLInitializer& crypto = Core::OpenSSLInitializer::Instance();
    const Id id = crypto.LoadCertificateFile(arguments[0]);
    if (id == nullptr) {
        return Failed(err, arguments[0] + " holds no digital ID");
    }
    // The export call receives only the ID, so the password and target path must be set on it
    // beforehand.
    id->SetPassword(ToolPassword());
    id->SetSavePath(Wide(arguments[1]));
    if (!crypto.ExportPKCS12(id)) {
        return Failed(err, "cannot write " + arguments[1]);
    }
    return 0;
}

int RunIdImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    InstallTexts();
    if (arguments.size() != 2) {
        err << "usage: pdfcore id-import IN.p12 FILE.certificate --password P\n";
        return 2;
    }
    if (!CanRead(arguments[0], err))
        return 1;
    Core::OpenSSLInitializer& crypto = Core::OpenSSLInitializer::Instance();
    const Id id = crypto.ImportPKCS12(arguments[0], ToolPassword());
    if (id == nullptr) {
        return Failed(err,
                      arguments[0] + " gives no digital ID (a wrong password, or no key in it)");
    }
    // The subject is printed only once the certificate file is written, so a line on the output
    // means the import was completed.
    if (!crypto.SaveCertificateFile(id, arguments[1])) {
        return Failed(err, "cannot write " + arguments[1]);
    }
    out << Subject(id->GetCertificate()) << "\n";
    return 0;
}

int RunIds(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    InstallTexts();
    SignatureCertificates& list = SignatureCertificates::Instance();
    if (!arguments.empty()) {
        // The word is compared before the count; "add" without a file also ends in the usage
        // message.
        if (arguments[0] != "add" || arguments.size() != 2) {
            err << "usage: pdfcore ids [add FILE [--password P]]\n";
            return 2;
        }
        if (!CanRead(arguments[1], err))
            return 1;
        Core::OpenSSLInitializer& crypto = Core::OpenSSLInitializer::Instance();
        // A certificate file, else a PKCS #12 file with the password given.
        Id id = crypto.LoadCertificateFile(arguments[1]);
        // The password matters only for this second attempt; the certificate loader is not given
        // one.
        if (id == nullptr) {
            id = crypto.ImportPKCS12(arguments[1], ToolPassword());
        }
        if (id == nullptr) {
            return Failed(err, arguments[1] + " gives no digital ID");
        }
        out << "added at " << list.Add(id) << "\n";
    }
    // The list is printed after an add too, so the new entry shows in it. An empty list prints
    // nothing and still exits with 0.
    for (int32_t index = 0; index < list.GetCount(); ++index) {
        const Id id = list.GetAt(index);
        out << index << "\t" << Narrow(id->GetName()) << "\t";
        if (X509* certificate = id->GetCertificate()) {
            out << Subject(certificate) << "\t" << Expiry(certificate) << "\t"
                << Fingerprint(certificate);
        } else {
            // Dashes stand in for expiry and fingerprint, so the key column keeps its place in
            // rows without a certificate.
            out << "(no certificate)\t-\t-";
        }
        // Only the presence of a password is shown, never its text. That last field is left out,
        // tab included, when there is none.
        out << "\t" << (id->GetPrivateKey() != nullptr ? "key" : "no key")
            << (id->GetPassword().empty() ? "" : "\tpassword") << "\n";
    }
    return 0;
}

}  // namespace PdfcoreTool
