// Signing a saved document in place and verifying stored signatures: the byte range and the
// detached PKCS #7 signature over every byte but the Contents gap. The signature is made in
// memory over the file as it will be; the file is written only when it fits, so a failure leaves
// the saved file as it was.
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "base/file.h"
#include "signatures/open_ssl_initializer.h"

namespace Core {

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct Pkcs7Free {
    void operator()(PKCS7* pkcs7) const { PKCS7_free(pkcs7); }
};
struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using Pkcs7Ptr = std::unique_ptr<PKCS7, Pkcs7Free>;
using StorePtr = std::unique_ptr<X509_STORE, StoreFree>;

constexpr char kHexDigits[] = "0123456789abcdef";

// A read-only BIO over two spans of memory, one after the other: the byte ranges of a file are
// signed and verified where they lie, without a copy of them joined.
struct Spans {
    // Views only: the bytes belong to the caller. An empty second part makes this a single span.
    std::string_view parts[2];
    // Index of the part being read; 2 means both are used up.
    size_t part = 0;
    // Bytes already taken from the current part; back to 0 when the part changes.
    size_t offset = 0;
};

// Fills `out` across the seam between the parts. With parts of 3 and 5 bytes, a read of 6 takes 3
// from each and leaves part 1 at offset 3. It returns 0 only when no byte was delivered, which is
// how OpenSSL learns that the data has ended.
int SpansRead(BIO* bio, char* out, size_t wanted, size_t* read) {
    auto* spans = static_cast<Spans*>(BIO_get_data(bio));
    *read = 0;
    while (wanted > 0 && spans->part < 2) {
        const std::string_view part = spans->parts[spans->part];
        const size_t count = std::min(wanted, part.size() - spans->offset);
        std::copy_n(part.data() + spans->offset, count, out);
        out += count;
        wanted -= count;
        *read += count;
        spans->offset += count;
        // An empty part meets this test at once with a count of 0, so the loop steps over it
        // instead of hanging on it.
        if (spans->offset == part.size()) {
            ++spans->part;
            spans->offset = 0;
        }
    }
    return *read > 0 ? 1 : 0;
}

long SpansControl(BIO* bio, int command, long /*number*/, void* /*pointer*/) {
    const auto* spans = static_cast<const Spans*>(BIO_get_data(bio));
    switch (command) {
        case BIO_CTRL_EOF:
            // With an empty second part, a read that stops exactly at the end of the first leaves
            // the index at 1; the end shows only after one more read, which delivers nothing.
            return spans->part >= 2 ? 1 : 0;
        case BIO_CTRL_FLUSH:
            // Nothing is buffered here, so a flush has nothing to do and succeeds.
            return 1;
        default:
            return 0;
    }
}

BIO_METHOD* SpansMethod() {
    // Made once, on the first call, and kept for the life of the program, since BIOs refer to it.
    // A failure is kept as well: later calls return null again.
    static BIO_METHOD* method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "spans");
        if (made != nullptr) {
            BIO_meth_set_read_ex(made, SpansRead);
            BIO_meth_set_ctrl(made, SpansControl);
        }
        return made;
    }();
    return method;
}

// A BIO reading `spans` (which outlive it); null when none can be made.
BIO* NewSpansBio(Spans& spans) {
    BIO_METHOD* method = SpansMethod();
    BIO* bio = method == nullptr ? nullptr : BIO_new(method);
    if (bio != nullptr) {
        BIO_set_data(bio, &spans);
        // OpenSSL refuses to read from a BIO that is not marked as initialised.
        BIO_set_init(bio, 1);
    }
    return bio;
}

// The whole file, from its first byte.
bool ReadWhole(File& file, std::string& bytes) {
    const int64_t size = file.GetSize();
    bytes.assign(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    int64_t read = 0;
    // An empty file counts as a failure, and so does a read that delivers fewer bytes than the
    // size.
    return size > 0 && file.ReadAt(bytes.data(), size, 0, read) && read == size;
}

}  // namespace

// `contents` is the offset of the opening bracket, and the gap includes both brackets. With a gap
// of 50, contents 100 and size 1000 give "0 100 150 850". Blanks fill the text up to the width
// reserved in the file, so that no later byte moves.
std::string OpenSSLInitializer::ByteRangeText(uint64_t contents, uint64_t size) {
    const uint64_t after = contents + kContentsGap;
    std::string text = "0 " + std::to_string(contents) + " " + std::to_string(after) + " " +
                       std::to_string(size >= after ? size - after : 0);
    text.resize(std::max<size_t>(text.size(), kByteRangeWidth), ' ');
    return text;
}

bool OpenSSLInitializer::SignBytes(const Id& id, const std::string& bytes,
                                   std::vector<uint8_t>& signature, std::string& error) {
    return SignBytes(id, bytes, std::string_view(), signature, error);
}

bool OpenSSLInitializer::SignBytes(const Id& id, std::string_view first, std::string_view second,
                                   std::vector<uint8_t>& signature, std::string& error) {
    if (id == nullptr || id->GetCertificate() == nullptr || id->GetPrivateKey() == nullptr) {
        error = "the digital ID has no certificate and key";
        return false;
    }
    Spans spans{{first, second}};
    BioPtr data(NewSpansBio(spans));
    // PKCS7_DETACHED leaves the signed bytes out of the result, and PKCS7_BINARY keeps OpenSSL
    // from converting line ends, which would change the digest of a PDF.
    Pkcs7Ptr pkcs7(data == nullptr ? nullptr
                                   : PKCS7_sign(id->GetCertificate(), id->GetPrivateKey(), nullptr,
                                                data.get(), PKCS7_DETACHED | PKCS7_BINARY));
    if (pkcs7 == nullptr) {
        // The error queue belongs to the thread; entries left in it could be taken for errors of a
        // later call.
        ERR_clear_error();
        error = "the digital ID's key does not sign with its certificate";
        return false;
    }
    unsigned char* der = nullptr;
    // Given a null pointer, the encoder allocates the buffer itself, so it must be freed with
    // OPENSSL_free after the copy.
    const int length = i2d_PKCS7(pkcs7.get(), &der);
    if (length <= 0 || der == nullptr) {
        ERR_clear_error();
        error = "the signature cannot be encoded";
        return false;
    }
    signature.assign(der, der + length);
    OPENSSL_free(der);
    return true;
}

// `contents` and `byteRange` are the offsets of the "<" and "[" placeholders. The steps are key
// material, read, check, fill in the range, sign, measure, write. `signature` and `ranges` are set
// only on success.
bool OpenSSLInitializer::SignDocumentFile(File& file, const Id& id, uint64_t contents,
                                          uint64_t byteRange, std::vector<uint8_t>& signature,
                                          std::vector<uint64_t>& ranges, std::string& error) {
    // An ID that lacks just one of the two is not completed here; SignBytes refuses it later, as
    // it does a null ID.
    if (id != nullptr && id->GetCertificate() == nullptr && id->GetPrivateKey() == nullptr) {
        // An empty ID gets its key material first; the file is not touched when that fails.
        if (!CreateSelfSignedCertificate(id)) {
            error = "no key and certificate could be made for the digital ID";
            return false;
        }
        // The results of the export and of the store entry are dropped: the signing goes on with
        // the new key even if neither worked.
        if (id->GetStorageType() == 1 && !id->GetSavePath().empty())
            (void)ExportPKCS12(id);
        (void)AddToSystemStore(id);
    }
    std::string bytes;
    if (!ReadWhole(file, bytes)) {
        error = "the saved file cannot be read";
        return false;
    }
    const uint64_t size = bytes.size();
    // The size tests come first because the bracket tests index into the bytes. The range text
    // sits between its brackets, so "]" is expected kByteRangeWidth + 1 bytes after "[".
    if (contents + kContentsGap > size || byteRange + 1 + kByteRangeWidth + 1 > size ||
        bytes[contents] != '<' || bytes[contents + kContentsGap - 1] != '>' ||
        bytes[byteRange] != '[' || bytes[byteRange + 1 + kByteRangeWidth] != ']') {
        error = "the saved file has no signature placeholders where they were written";
        return false;
    }
    const std::string rangeText = ByteRangeText(contents, size);
    // The range text lies among the signed bytes, so it must be in place before signing; otherwise
    // the digest would cover the placeholder and not match the finished file.
    bytes.replace(byteRange + 1, kByteRangeWidth, rangeText);
    const std::string_view whole(bytes);
    std::vector<uint8_t> made;
    if (!SignBytes(id, whole.substr(0, contents), whole.substr(contents + kContentsGap), made,
                   error))
        return false;
    // Each byte takes two hex digits, and two characters of the gap are the brackets. A gap of 100
    // would hold 98 digits, so 49 bytes fit and 50 do not.
    if (2 * made.size() > kContentsGap - 2) {
        error = "the signature (" + std::to_string(made.size()) + " bytes) does not fit the " +
                std::to_string((kContentsGap - 2) / 2) + " bytes reserved";
        return false;
    }
    std::string digits;
    digits.reserve(2 * made.size());
    for (uint8_t byte : made) {
        // High half first: 0xA7 becomes "a7".
        digits.push_back(kHexDigits[byte >> 4]);
        digits.push_back(kHexDigits[byte & 15]);
    }
    int64_t written = 0;
    // Both writes start one byte after the opening bracket, so the brackets stay. Digits that do
    // not fill the gap leave the rest of the placeholder as it was.
    if (file.Seek(static_cast<int64_t>(byteRange + 1)) == 0xFFFFFFFFu ||
        !file.Write(rangeText.data(), static_cast<int64_t>(rangeText.size()), written) ||
        file.Seek(static_cast<int64_t>(contents + 1)) == 0xFFFFFFFFu ||
        !file.Write(digits.data(), static_cast<int64_t>(digits.size()), written) || !file.Flush()) {
        error = "the signature cannot be written into the file";
        return false;
    }
    file.Seek(static_cast<int64_t>(size));
    signature = std::move(made);
    // Offset and length of each signed part, the same four numbers as in the range text.
    ranges = {0, contents, contents + kContentsGap, size - (contents + kContentsGap)};
    return true;
}

bool OpenSSLInitializer::VerifySignature(const std::vector<uint8_t>& signature,
                                         const std::string& signedBytes) {
    return VerifySignature(signature, signedBytes, std::string_view());
}

bool OpenSSLInitializer::VerifySignature(const std::vector<uint8_t>& signature,
                                         std::string_view first, std::string_view second) {
    if (signature.empty())
        return false;
    const uint8_t* cursor = signature.data();
    // The decoder moves `cursor`, not the vector, and stops at the end of the DER structure, so
    // padding after the signature does no harm.
    Pkcs7Ptr pkcs7(d2i_PKCS7(nullptr, &cursor, static_cast<long>(signature.size())));
    if (pkcs7 == nullptr || PKCS7_type_is_signed(pkcs7.get()) == 0) {
        ERR_clear_error();
        return false;
    }
    Spans spans{{first, second}};
    BioPtr data(NewSpansBio(spans));
    StorePtr store(X509_STORE_new());
    if (data == nullptr || store == nullptr)
        return false;
    // Whether the signer is trusted is asked of the user's store apart.
    const int verified = PKCS7_verify(pkcs7.get(), nullptr, store.get(), data.get(), nullptr,
                                      PKCS7_NOVERIFY | PKCS7_BINARY);
    ERR_clear_error();
    return verified == 1;
}

// Takes the four numbers as stored and the real place of the Contents string, its end exclusive.
// With {0, 100, 150, 850}, a string from 100 to 150 and a size of 1000, the second range ends at
// 1000 and the result is kRangeWhole.
int32_t OpenSSLInitializer::CheckByteRange(const std::vector<int64_t>& ranges, uint64_t size,
                                           uint64_t contentsStart, uint64_t contentsEnd) {
    if (ranges.size() != 4)
        return kRangeInvalid;
    for (int64_t value : ranges) {
        if (value < 0)
            return kRangeInvalid;
    }
    // The first range starts the file; only then is its end its length, with no sum to
    // overflow.
    if (ranges[0] != 0)
        return kRangeInvalid;
    const uint64_t firstEnd = static_cast<uint64_t>(ranges[1]);
    const uint64_t second = static_cast<uint64_t>(ranges[2]);
    const uint64_t secondEnd = second + static_cast<uint64_t>(ranges[3]);
    if (second < firstEnd || secondEnd > size || secondEnd < second)
        return kRangeInvalid;
    // The gap is exactly the Contents string.
    if (firstEnd != contentsStart || second != contentsEnd)
        return kRangeInvalid;
    // Bytes after the second range, as when a later save has appended to the file, give
    // kRangePart: the same numbers in a file of 1200 bytes leave 200 unsigned.
    return secondEnd == size ? kRangeWhole : kRangePart;
}

}  // namespace Core
