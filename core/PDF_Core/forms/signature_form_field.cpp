/*
 * Holds the state of a signature field and moves it between members, the dictionary under V and
 * the bytes of a saved file. Construction fills the members from an existing dictionary. A new
 * signature needs a fixed order of calls: SetCertificate writes a dictionary with placeholders,
 * saving the document records their file positions in two shared cells, and Sign then has
 * OpenSSLInitializer sign that saved file and replaces the placeholders with the final values.
 * Validate compares the members with the file's bytes and derives a state and three display texts.
 */
#include "forms/signature_form_field.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/file.h"
#include "base/hex.h"
#include "forms/acro_form.h"
#include "objects/pdf_objects.h"
#include "parser/pdf_file.h"
#include "resources/repository.h"
#include "signatures/open_ssl_initializer.h"
#include "signatures/signature_certificate.h"

namespace Core {

namespace {

// The reserved signature bytes and the numbers of the ByteRange placeholder.
constexpr size_t kReservedBytes = (OpenSSLInitializer::kContentsGap - 2) / 2;
constexpr int kPlaceholderNumbers = 128;

// A value may be held through a reference, so it is resolved before its type is tested. A missing
// key gives null.
const PDFObject* Resolved(const PDFObjectDictionary& dictionary, const char* key,
                          PDFObjectResolver& file) {
    const PDFObject* entry = dictionary.GetObject(key);
    return entry == nullptr ? nullptr : entry->Resolve(file);
}

// A missing entry and one of another type both read as empty text, so callers need no error path.
std::u16string TextOf(const PDFObjectDictionary& dictionary, const char* key,
                      PDFObjectResolver& file) {
    const PDFObject* entry = Resolved(dictionary, key, file);
    return entry != nullptr && PDFObjectString::ClassOf(*entry)
               ? static_cast<const PDFObjectString*>(entry)->GetText()
               : std::u16string();
}

// Whether the gap [start, end) of the file is "<", the digits of the signature (then zeros)
// and ">".
bool GapHoldsSignature(const std::string& file, uint64_t start, uint64_t end,
                       const std::vector<uint8_t>& signature) {
    // The end is held against the file size before any character is read, so the order of these
    // tests matters. Each byte takes two hex digits, which rules out a gap of odd length.
    if (end < start + 2 || end > file.size() || (end - start) % 2 != 0 || file[start] != '<' ||
        file[end - 1] != '>')
        return false;
    // A gap of 10 characters has 8 digits and so 4 bytes. With a signature of 3 bytes the first
    // three must match it and the fourth must be 00.
    const size_t count = (end - start - 2) / 2;
    if (count < signature.size())
        return false;
    for (size_t i = 0; i < count; ++i) {
        const int high = HexDigitValue(file[start + 1 + 2 * i]);
        const int low = HexDigitValue(file[start + 2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        const int byte = high * 16 + low;
        if (byte != (i < signature.size() ? signature[i] : 0))
            return false;
    }
    return true;
}

// A text string: ASCII as it is, other text in UTF-16.
std::unique_ptr<PDFObjectLiteral> TextString(const std::u16string& text) {
    // Empty text passes this test too and becomes an empty byte string. Copying the characters
    // into bytes loses nothing, as each is below 0x7F.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; }))
        return std::make_unique<PDFObjectLiteral>(std::string(text.begin(), text.end()));
    return std::make_unique<PDFObjectLiteral>(std::u16string_view(text));
}

// Succeeds only when the whole file was read. An empty file and a short read both fail, and after
// a failed read the buffer may hold zeros, so callers must not use it.
bool ReadFileBytes(File& file, std::string& bytes) {
    const int64_t size = file.GetSize();
    if (size <= 0)
        return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    int64_t read = 0;
    return file.ReadAt(bytes.data(), size, 0, read) && read == size;
}

}  // namespace

SignatureFormField::SignatureFormField(AcroForm* form, PDFObjectResolver& file, uint32_t number,
                                       std::shared_ptr<FormField> parent,
                                       std::vector<uint32_t> widgetNumbers)
    : FormField(form, file, number, std::move(parent), std::move(widgetNumbers)) {
    // The current time is only a default, so it has to be set before Load, which overwrites it
    // when the dictionary has a date that can be read.
    SetSigningTimeNow();
    Load();
}

SignatureFormField::~SignatureFormField() = default;

// Looks V up anew on each call, so that it follows a dictionary just set by
// WriteSignatureDictionary. The result is null without a field dictionary, without V, or when V is
// not a dictionary.
PDFObjectDictionary* SignatureFormField::SignatureDictionary() const {
    const PDFObjectDictionary* field = Dictionary();
    const PDFObject* value = field == nullptr ? nullptr : field->GetObject("V");
    PDFObject* resolved =
        value == nullptr ? nullptr : const_cast<PDFObject*>(value)->Resolve(GetResolver());
    return resolved != nullptr && PDFObjectDictionary::ClassOf(*resolved)
               ? static_cast<PDFObjectDictionary*>(resolved)
               : nullptr;
}

void SignatureFormField::SetSigningTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    localtime_r(&now, &signingTime_);
    gmtime_r(&now, &utc);
    // The offset from the two clocks of one moment, so that half-hour zones keep their minutes.
    utc.tm_isdst = signingTime_.tm_isdst;
    // timegm normalizes the structure it is given, so it gets a copy and signingTime_ stays as
    // localtime_r filled it.
    std::tm local = signingTime_;
    // Both clock readings are converted as if they were UTC, so their difference is the zone
    // offset. Local 14:30 against 09:00 UTC gives 19800 seconds, or 330 minutes.
    const std::time_t asLocal = timegm(&local);
    const std::time_t asUtc = timegm(&utc);
    utcOffsetMinutes_ = static_cast<int32_t>((asLocal - asUtc) / 60);
}

std::string SignatureFormField::GetDateText() const {
    // The sign is printed separately from the magnitude. With -30 minutes the hours are 0, and a
    // sign taken from them would be lost.
    const int32_t offset = std::abs(utcOffsetMinutes_);
    char text[64];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d:%02d %c%02d",
                  signingTime_.tm_year + 1900, signingTime_.tm_mon + 1, signingTime_.tm_mday,
                  signingTime_.tm_hour, signingTime_.tm_min, signingTime_.tm_sec,
                  utcOffsetMinutes_ < 0 ? '-' : '+', offset / 60);
    std::string result = text;
    // Minutes appear only when the offset has some: 60 gives "+01" and 330 gives "+05:30".
    if (offset % 60 != 0) {
        std::snprintf(text, sizeof text, ":%02d", offset % 60);
        result += text;
    }
    return result;
}

// The form stored under M and read back by Load, for example D:20240131143000+05'30'. Unlike the
// display text it carries the offset's minutes even when they are 00.
std::string SignatureFormField::GetPDFDateText() const {
    const int32_t offset = std::abs(utcOffsetMinutes_);
    char text[64];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'",
                  signingTime_.tm_year + 1900, signingTime_.tm_mon + 1, signingTime_.tm_mday,
                  signingTime_.tm_hour, signingTime_.tm_min, signingTime_.tm_sec,
                  utcOffsetMinutes_ < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

// With a certificate chosen and the field still unsigned, the dictionary already exists and is
// written again to carry the name. Otherwise only the member changes. The rewrite replaces both
// position cells, so the document must be saved again before Sign.
void SignatureFormField::SetSignerName(std::u16string name) {
    signerName_ = std::move(name);
    if (certificate_ != nullptr && IsUnsigned())
        WriteSignatureDictionary();
}

void SignatureFormField::SetReason(std::u16string reason) {
    reason_ = std::move(reason);
    if (certificate_ != nullptr && IsUnsigned())
        WriteSignatureDictionary();
}

// Does nothing on a signed field. Null leaves the field without a digital ID, and SignFile then
// stops with an error.
void SignatureFormField::SetCertificate(Id certificate) {
    if (!IsUnsigned())
        return;
    certificate_ = std::move(certificate);
    if (certificate_ == nullptr)
        return;
    // The time must be set before the dictionary is written, because M is taken from it. Later
    // rewrites for a name or reason keep this time.
    SetSigningTimeNow();
    WriteSignatureDictionary();
    if (AcroForm* form = GetAcroForm())
        form->MarkPendingSignature(GetFullName());
}

void SignatureFormField::WriteSignatureDictionary() {
    AcroForm* form = GetAcroForm();
    Repository* repository = form == nullptr ? nullptr : form->GetRepository();
    if (repository == nullptr || Dictionary() == nullptr)
        return;
    auto dictionary = std::make_shared<PDFObjectDictionary>();
    dictionary->SetObject("Type", std::make_unique<PDFObjectName>("Sig"));
    dictionary->SetObject("Filter", std::make_unique<PDFObjectName>("Adobe.PPKLite"));
    dictionary->SetObject("SubFilter", std::make_unique<PDFObjectName>("adbe.pkcs7.detached"));
    // The certificate's name is only a fallback for the entry. signerName_ itself stays empty, so
    // choosing another certificate brings in that one's name.
    std::u16string name = signerName_;
    if (name.empty() && certificate_ != nullptr)
        name = certificate_->GetName();
    dictionary->SetObject("Name", TextString(name));
    if (!reason_.empty())
        dictionary->SetObject("Reason", TextString(reason_));
    dictionary->SetObject("M", std::make_unique<PDFObjectLiteral>(GetPDFDateText()));
    // The reserved length fixes how many hex digits the gap has, and the final signature has to
    // fit into it.
    auto contents = std::make_unique<PDFObjectHexSignature>(std::string(kReservedBytes, '\0'));
    // The cell has to be taken before the placeholder moves into the dictionary, since the local
    // pointer is null afterwards. The same holds for the range below.
    contentsCell_ = contents->GetSavedPositionCell();
    auto range = std::make_unique<PDFObjectArraySignature>();
    for (int i = 0; i < kPlaceholderNumbers; ++i)
        range->Add(std::make_unique<PDFObjectInt>(0));
    byteRangeCell_ = range->GetSavedPositionCell();
    dictionary->SetObject("Contents", std::move(contents));
    dictionary->SetObject("ByteRange", std::move(range));
    const std::shared_ptr<PDFObjectReference> reference =
        repository->GetPDFFile().AddIndirectObject(std::move(dictionary));
    // The signature dictionary is an indirect object, and the field keeps just a reference to it
    // under V.
    SetEntry("V", reference->Clone());
}

// Zero means that no position is known. SignFile refuses to go on with it.
int64_t SignatureFormField::GetContentsPosition() const {
    return contentsCell_ != nullptr ? *contentsCell_ : 0;
}

int64_t SignatureFormField::GetByteRangePosition() const {
    return byteRangeCell_ != nullptr ? *byteRangeCell_ : 0;
}

// Keeps the outcome in signingError_ as well: the message after a failure, and an empty string
// after success, which clears the message of an earlier try.
bool SignatureFormField::Sign(const std::filesystem::path& savedFile, std::string& error) {
    const bool signedIt = SignFile(savedFile, error);
    signingError_ = signedIt ? std::string() : error;
    return signedIt;
}

bool SignatureFormField::SignFile(const std::filesystem::path& savedFile, std::string& error) {
    if (!IsUnsigned()) {
        error = "the field is signed already";
        return false;
    }
    if (certificate_ == nullptr) {
        error = "no digital ID was chosen for the field";
        return false;
    }
    // Positions are known only after a save that followed the last writing of the dictionary.
    if (GetContentsPosition() <= 0 || GetByteRangePosition() <= 0) {
        error = "the saved file has no signature placeholders for the field";
        return false;
    }
    File file;
    if (!file.Open(savedFile, false)) {
        error = "the saved file cannot be opened for signing";
        return false;
    }
    std::vector<uint8_t> signature;
    std::vector<uint64_t> ranges;
    // The results go into locals, so a failure leaves the members, the cells and the placeholders
    // as they were, and signing can be tried again.
    if (!OpenSSLInitializer::Instance().SignDocumentFile(
            file, certificate_, static_cast<uint64_t>(GetContentsPosition()),
            static_cast<uint64_t>(GetByteRangePosition()), signature, ranges, error))
        return false;
    signature_ = std::move(signature);
    byteRange_.assign(ranges.begin(), ranges.end());
    // The placeholders have served their purpose. Without the cells both position getters answer
    // 0.
    contentsCell_.reset();
    byteRangeCell_.reset();
    // What the file holds from now on: a later save writes these values, not placeholders.
    if (PDFObjectDictionary* v = SignatureDictionary()) {
        // Zeros fill the string up to the reserved length, as in the file's gap. The maximum keeps
        // a longer signature from being cut.
        std::vector<uint8_t> padded = signature_;
        padded.resize(std::max(padded.size(), kReservedBytes), 0);
        v->SetObject("Contents", std::make_unique<PDFObjectHexString>(padded));
        auto array = std::make_unique<PDFObjectArray>();
        for (const int64_t value : byteRange_)
            array->Add(std::make_unique<PDFObjectInt>(value));
        v->SetObject("ByteRange", std::move(array));
    }
    return true;
}

// Returns early without a dictionary, which leaves the time set by the constructor in place.
void SignatureFormField::Load() {
    const PDFObjectDictionary* v = SignatureDictionary();
    if (v == nullptr)
        return;
    PDFObjectResolver& file = GetResolver();
    signature_.clear();
    byteRange_.clear();
    // Placeholders of an unsigned dictionary are not a signature.
    if (const PDFObject* contents = Resolved(*v, "Contents", file);
        contents != nullptr && PDFObjectString::ClassOf(*contents) &&
        !PDFObjectHexSignature::ClassOf(*contents)) {
        // Trailing zeros stay in signature_; only contents made of nothing but zeros count as no
        // signature.
        const std::string& bytes = static_cast<const PDFObjectString*>(contents)->GetValue();
        signature_.assign(bytes.begin(), bytes.end());
        // The gap's zero padding is not part of the DER.
        if (std::all_of(signature_.begin(), signature_.end(), [](uint8_t b) { return b == 0; }))
            signature_.clear();
    }
    // The certificate comes out of the signature itself, so a loaded field can be validated
    // without one being chosen.
    if (!signature_.empty())
        certificate_ = OpenSSLInitializer::Instance().CertificateFromSignature(signature_);
    if (const PDFObject* range = Resolved(*v, "ByteRange", file);
        range != nullptr && PDFObjectArray::ClassOf(*range) &&
        !PDFObjectArraySignature::ClassOf(*range)) {
        const auto& array = static_cast<const PDFObjectArray&>(*range);
        for (size_t i = 0; i < array.GetCount(); ++i) {
            const PDFObject* item = array.Get(i)->Resolve(file);
            // An item that is not an integer becomes -1, which keeps the other numbers at their
            // places. Validate rejects a negative gap start or end.
            byteRange_.push_back(item != nullptr && item->GetType() == EPOT_Int
                                     ? static_cast<const PDFObjectNumber*>(item)->GetInteger()
                                     : -1);
        }
        if (std::all_of(byteRange_.begin(), byteRange_.end(), [](int64_t n) { return n == 0; }))
            byteRange_.clear();
    }
    signerName_ = TextOf(*v, "Name", file);
    reason_ = TextOf(*v, "Reason", file);
    if (const PDFObject* m = Resolved(*v, "M", file);
        m != nullptr && PDFObjectString::ClassOf(*m)) {
        const std::string& text = static_cast<const PDFObjectString*>(m)->GetValue();
        std::tm time{};
        int offsetHours = 0;
        int offsetMinutes = 0;
        char sign = '+';
        const size_t start = text.rfind("D:", 0) == 0 ? 2 : 0;
        const int read =
            std::sscanf(text.c_str() + start, "%4d%2d%2d%2d%2d%2d%c%2d'%2d", &time.tm_year,
                        &time.tm_mon, &time.tm_mday, &time.tm_hour, &time.tm_min, &time.tm_sec,
                        &sign, &offsetHours, &offsetMinutes);
        // Missing parts fall back to the start of their span: "D:2024" reads as 1 January 2024,
        // 00:00:00. If not even a year is read, the earlier time stays.
        if (read >= 1) {
            time.tm_year -= 1900;
            time.tm_mon = std::max(time.tm_mon, 1) - 1;
            time.tm_mday = std::max(time.tm_mday, 1);
            signingTime_ = time;
            // Eight values read mean that the offset's hours are present, and its minutes may be
            // missing. -03'30' gives -210, while Z or no offset gives 0.
            utcOffsetMinutes_ = read >= 8 && sign != 'Z'
                                    ? (sign == '-' ? -1 : 1) * (offsetHours * 60 + offsetMinutes)
                                    : 0;
        }
    }
}

// Takes the whole file as bytes. An unsigned field leaves all three texts empty, and an invalid
// signature fills just the first, since change and trust are judged only for a valid one.
int32_t SignatureFormField::Validate(const std::string& fileBytes) {
    validText_.clear();
    unchangedText_.clear();
    trustText_.clear();
    if (IsUnsigned()) {
        state_ = kUnsigned;
        return state_;
    }
    OpenSSLInitializer& crypto = OpenSSLInitializer::Instance();
    int32_t check = OpenSSLInitializer::kRangeInvalid;
    // The gap must be this field's Contents string: its bytes in the file are the signature.
    if (byteRange_.size() == 4 && byteRange_[1] >= 0 && byteRange_[2] >= byteRange_[1] &&
        GapHoldsSignature(fileBytes, static_cast<uint64_t>(byteRange_[1]),
                          static_cast<uint64_t>(byteRange_[2]), signature_))
        check = OpenSSLInitializer::CheckByteRange(byteRange_, fileBytes.size(),
                                                   static_cast<uint64_t>(byteRange_[1]),
                                                   static_cast<uint64_t>(byteRange_[2]));
    bool valid = false;
    if (check != OpenSSLInitializer::kRangeInvalid) {
        // For the range 0 100 300 50 the signed parts are bytes 0 to 99 and 300 to 349. The gap
        // test has already shown that the second part starts within the file; substr would throw
        // otherwise.
        const std::string_view file(fileBytes);
        valid = crypto.VerifySignature(
            signature_, file.substr(0, static_cast<size_t>(byteRange_[1])),
            file.substr(static_cast<size_t>(byteRange_[2]), static_cast<size_t>(byteRange_[3])));
    }
    validText_ = valid ? "Yes" : "No";
    if (!valid) {
        state_ = kNotValid;
        return state_;
    }
    // A signature can be valid while its range does not cover the whole file; this counts as
    // changed, not as invalid.
    const bool unchanged = check == OpenSSLInitializer::kRangeWhole;
    const bool trusted = certificate_ != nullptr && crypto.IsInSystemStore(certificate_);
    unchangedText_ = unchanged ? "Yes" : "No";
    trustText_ = trusted ? "Trusted" : "Unknown";
    state_ = unchanged ? (trusted ? kUnchangedTrusted : kUnchangedUnknown)
                       : (trusted ? kChangedTrusted : kChangedUnknown);
    return state_;
}

// Validates against the document's own file. If it cannot be read, the bytes are emptied, no gap
// can match, and a signed field comes out as not valid.
int32_t SignatureFormField::Validate() {
    AcroForm* form = GetAcroForm();
    Repository* repository = form == nullptr ? nullptr : form->GetRepository();
    std::string bytes;
    if (repository == nullptr || !ReadFileBytes(repository->GetPDFFile().GetFile(), bytes))
        bytes.clear();
    return Validate(bytes);
}

}  // namespace Core
