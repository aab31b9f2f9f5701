// Feeds arbitrary bytes to the readers of digital IDs: as a certificate file, as a PKCS #12
// file (with the empty password and one more), and as a PKCS #7 signature.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/security/signatures/open_ssl_initializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("digital-id-fuzz-" + std::to_string(::getpid()) + ".bin");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Core::OpenSSLInitializer& crypto = Core::OpenSSLInitializer::Instance();
    crypto.LoadCertificateFile(file);
    crypto.ImportPKCS12(file, u"");
    crypto.ImportPKCS12(file, u"пароль");
    crypto.CertificateFromSignature(std::vector<uint8_t>(data, data + size));
    return 0;
}
