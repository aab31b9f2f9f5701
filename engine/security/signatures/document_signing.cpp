// Signing a saved document in place and verifying stored signatures: the byte range and the
// detached PKCS #7 signature over every byte but the Contents gap. The signature is made in
// memory over the file as it will be; the file is written only when it fits, so a failure leaves
// the saved file as it was.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/base/runtime/file.h"
#include "engine/security/signatures/crypto_library.h"
#include "engine/security/signatures/open_ssl_initializer.h"

namespace Core {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The whole file, from its first byte.
bool ReadWhole(File& file, std::string& bytes) {
    const int64_t size = file.GetSize();
    // A negative size counts as zero here; cast straight to size_t it would ask for an enormous
    // string.
    bytes.assign(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    int64_t read = 0;
    // An empty file and a short read both fail, so a caller never signs part of a file.
    return size > 0 && file.ReadAt(bytes.data(), size, 0, read) && read == size;
}

}  // namespace

// The text gives offset and length of the two ranges around the gap. With the gap at 1000 in a
// file of 10000 bytes, the second range starts at 1000 + 4098 = 5098 and is 10000 - 5098 = 4902
// long: "0 1000 5098 4902".
std::string OpenSSLInitializer::ByteRangeText(uint64_t contents, uint64_t size) {
    const uint64_t after = contents + kContentsGap;
    std::string text = "0 " + std::to_string(contents) + " " + std::to_string(after) + " " +
                       std::to_string(size >= after ? size - after : 0);
    // Blanks fill the placeholder to its full width, so writing the text moves no byte after it;
    // the 16 characters above get 239 blanks to make 255.
    text.resize(std::max<size_t>(text.size(), kByteRangeWidth), ' ');
    return text;
}

bool OpenSSLInitializer::SignBytes(const Id& id, const std::string& bytes,
                                   std::vector<uint8_t>& signature, std::string& error) {
    return SignBytes(id, bytes, std::string_view(), signature, error);
}

// Signs the two pieces as if they were one run of bytes, which spares joining the parts before and
// after the gap. The signature arrives through TakeBytes, and error is set on each failing path.
bool OpenSSLInitializer::SignBytes(const Id& id, std::string_view first, std::string_view second,
                                   std::vector<uint8_t>& signature, std::string& error) {
    if (id == nullptr || id->GetCertificate() == nullptr || id->GetPrivateKey() == nullptr) {
        error = "the digital ID has no certificate and key";
        return false;
    }
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    // A module that cannot be opened counts as not signed and takes the first error below.
    const int signedNow =
        crypto == nullptr
            ? kVorlaCryptoNotSigned
            : crypto->sign(id->GetCertificate(), id->GetPrivateKey(), first.data(), first.size(),
                           second.data(), second.size(), TakeBytes, &signature);
    if (signedNow == kVorlaCryptoNotSigned) {
        error = "the digital ID's key does not sign with its certificate";
        return false;
    }
    if (signedNow != kVorlaCryptoSigned) {
        error = "the signature cannot be encoded";
        return false;
    }
    return true;
}

bool OpenSSLInitializer::SignDocumentFile(File& file, const Id& id, uint64_t contents,
                                          uint64_t byteRange, std::vector<uint8_t>& signature,
                                          std::vector<uint64_t>& ranges, std::string& error) {
    // Only an ID lacking both parts is filled in. One with a certificate but no key keeps what it
    // has and is refused by SignBytes later, as is a null ID.
    if (id != nullptr && id->GetCertificate() == nullptr && id->GetPrivateKey() == nullptr) {
        // An empty ID gets its key material first; the file is not touched when that fails.
        if (!CreateSelfSignedCertificate(id)) {
            error = "no key and certificate could be made for the digital ID";
            return false;
        }
        // Export and store are extras: their results are dropped, and signing goes on when either
        // fails.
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
    // The size tests come first because the indexing after them relies on both placeholders lying
    // inside the file. The four delimiters then prove the offsets: for a gap at 1000, '<' at 1000
    // and '>' at 5097.
    if (contents + kContentsGap > size || byteRange + 1 + kByteRangeWidth + 1 > size ||
        bytes[contents] != '<' || bytes[contents + kContentsGap - 1] != '>' ||
        bytes[byteRange] != '[' || bytes[byteRange + 1 + kByteRangeWidth] != ']') {
        error = "the saved file has no signature placeholders where they were written";
        return false;
    }
    // The byte range lies in the signed part of the file, so its final text must be in memory
    // before signing; a signature over the placeholder would not match the file as written.
    const std::string rangeText = ByteRangeText(contents, size);
    bytes.replace(byteRange + 1, kByteRangeWidth, rangeText);
    const std::string_view whole(bytes);
    std::vector<uint8_t> made;
    if (!SignBytes(id, whole.substr(0, contents), whole.substr(contents + kContentsGap), made,
                   error))
        return false;
    // Two characters of the gap are its angle brackets and each signature byte takes two digits:
    // 4096 digits hold exactly 2048 bytes. Nothing has been written yet, so a refusal leaves the
    // file alone.
    if (2 * made.size() > kContentsGap - 2) {
        error = "the signature (" + std::to_string(made.size()) + " bytes) does not fit the " +
                std::to_string((kContentsGap - 2) / 2) + " bytes reserved";
        return false;
    }
    std::string digits;
    digits.reserve(2 * made.size());
    // High half first, as hex strings are read: 0xA7 becomes "a7".
    for (uint8_t byte : made) {
        digits.push_back(kHexDigits[byte >> 4]);
        digits.push_back(kHexDigits[byte & 15]);
    }
    int64_t written = 0;
    // Both writes go one past the opening delimiter and leave the brackets in place. Only the
    // signature's own digits are written; the rest of the gap keeps its placeholder characters,
    // which the signature does not cover.
    if (file.Seek(static_cast<int64_t>(byteRange + 1)) == 0xFFFFFFFFu ||
        !file.Write(rangeText.data(), static_cast<int64_t>(rangeText.size()), written) ||
        file.Seek(static_cast<int64_t>(contents + 1)) == 0xFFFFFFFFu ||
        !file.Write(digits.data(), static_cast<int64_t>(digits.size()), written) || !file.Flush()) {
        error = "the signature cannot be written into the file";
        return false;
    }
    // Leaves the file position at the end instead of inside the gap.
    file.Seek(static_cast<int64_t>(size));
    // The outputs are set only after the flush succeeded, so a failed call leaves the caller's
    // signature and ranges unchanged.
    signature = std::move(made);
    ranges = {0, contents, contents + kContentsGap, size - (contents + kContentsGap)};
    return true;
}

bool OpenSSLInitializer::VerifySignature(const std::vector<uint8_t>& signature,
                                         const std::string& signedBytes) {
    return VerifySignature(signature, signedBytes, std::string_view());
}

// Only an answer of 1 counts as valid; an empty signature or a module that cannot be opened gives
// false.
bool OpenSSLInitializer::VerifySignature(const std::vector<uint8_t>& signature,
                                         std::string_view first, std::string_view second) {
    const VorlaCryptoFunctions* crypto = CryptoLibrary();
    return !signature.empty() && crypto != nullptr &&
           crypto->verify(signature.data(), signature.size(), first.data(), first.size(),
                          second.data(), second.size()) == 1;
}

// Compares a stored range with where the Contents string really is, contentsStart to contentsEnd
// with the end exclusive, so that a signature cannot leave out other bytes unnoticed.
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
    // Both terms are non-negative 64-bit signed values here, so their unsigned sum cannot wrap.
    const uint64_t secondEnd = second + static_cast<uint64_t>(ranges[3]);
    if (second < firstEnd || secondEnd > size || secondEnd < second)
        return kRangeInvalid;
    // The gap is exactly the Contents string.
    if (firstEnd != contentsStart || second != contentsEnd)
        return kRangeInvalid;
    // For a file of 10000 bytes, 5098 + 4902 reaches the end and is whole; 5098 + 4000 = 9098
    // leaves 902 bytes uncovered and is a part.
    return secondEnd == size ? kRangeWhole : kRangePart;
}

}  // namespace Core
