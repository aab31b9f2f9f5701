/*
 * Carries a signature field through its life: reading an existing signature, preparing one,
 * filling it in and checking it. SetCertificate makes WriteSignatureDictionary store a dictionary
 * with zero-filled Contents and ByteRange; after the document is saved, the position cells shared
 * with those two objects tell Sign where the placeholders lie in the file. Sign then puts the real
 * values into the members and the dictionary. Validate, GetSignedData, GetRevision and
 * SaveSignedRevision work from byteRange_, normally four numbers: offset and length of the two
 * signed pieces around the Contents string.
 */
#include "engine/forms/signature_form_field.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/base/runtime/file.h"
#include "engine/base/runtime/hex.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/signature_widget_annotation.h"
#include "engine/page/resources/repository.h"
#include "engine/security/signatures/open_ssl_initializer.h"
#include "engine/security/signatures/signature_certificate.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// The end of one range of a byte range; false for a negative start or length, or an end past
// the largest offset.
bool RangeEnd(int64_t start, int64_t length, int64_t& end) {
    // The limit is tested by subtraction because `start + length` could overflow, which is
    // undefined for signed numbers. With a start 10 below the largest offset, a length of 20 fails
    // the test, as 20 > 10.
    if (start < 0 || length < 0 || length > std::numeric_limits<int64_t>::max() - start)
        return false;
    end = start + length;
    return true;
}

// The reserved signature bytes and the numbers of the ByteRange placeholder.
constexpr size_t kReservedBytes = (OpenSSLInitializer::kContentsGap - 2) / 2;
constexpr int kPlaceholderNumbers = 128;

const PDFObject* Resolved(const PDFObjectDictionary& dictionary, const char* key,
                          PDFObjectResolver& file) {
    const PDFObject* entry = dictionary.GetObject(key);
    return entry == nullptr ? nullptr : entry->Resolve(file);
}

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
    // The lengths are tested first, so that `file[start]` and `file[end - 1]` lie inside the file.
    // An odd gap cannot hold whole bytes between its two brackets.
    if (end < start + 2 || end > file.size() || (end - start) % 2 != 0 || file[start] != '<' ||
        file[end - 1] != '>')
        return false;
    // For the signature bytes 30 82 and a gap of 10 characters with the digits 30820000, count is
    // (10 - 2) / 2 = 4: the first two bytes must match the signature, the other two must be zero.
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
    // One character outside 0x20 to 0x7E, such as a tab or an accented letter, sends the whole
    // string to UTF-16. Empty text passes the test and becomes an empty plain string.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; }))
        return std::make_unique<PDFObjectLiteral>(std::string(text.begin(), text.end()));
    return std::make_unique<PDFObjectLiteral>(std::u16string_view(text));
}

bool ReadFileBytes(File& file, std::string& bytes) {
    const int64_t size = file.GetSize();
    if (size <= 0)
        return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    int64_t read = 0;
    return file.ReadAt(bytes.data(), size, 0, read) && read == size;
}

}  // namespace

SignatureFormField::SignatureFormField(FormField* parent, AcroForm* form)
    : FormField(parent, form) {
    SetKind(kSignature);
    SetSigningTimeNow();
}

SignatureFormField::SignatureFormField(FormField* parent, std::string partialName, AcroForm* form)
    : FormField(parent, std::move(partialName), 0, form) {
    SetKind(kSignature);
    SetSigningTimeNow();
}

SignatureFormField::~SignatureFormField() = default;

void SignatureFormField::LoadEntries(const PDFObjectDictionary& dictionary, PDFFile& /*file*/) {
    // Cloned as it stands, so a reference stays a reference and SaveEntries writes it back.
    // ReadSignature finds the dictionary through value_, so it has to run after this step.
    if (const PDFObject* v = dictionary.GetObject("V"))
        value_ = v->Clone();
    ReadSignature();
}

std::shared_ptr<FormField> SignatureFormField::CreateChild(const PDFObject& kid, CPDF_Root* root) {
    if (!IsFieldDictionary(kid))
        return nullptr;
    return LoadChild(std::make_shared<SignatureFormField>(this, GetAcroForm()), kid, root);
}

std::shared_ptr<WidgetAnnotation> SignatureFormField::CreateWidget(
    const PDFObjectDictionary& dictionary, const PDFObjectReference& reference, CPDF_Root* root) {
    return AttachWidget(
        std::make_shared<SignatureWidgetAnnotation>(GetAcroForm()->GetRepository(), root),
        dictionary, reference);
}

void SignatureFormField::SaveEntries(PDFObjectDictionary& dictionary) {
    RemoveKeys(dictionary, {"FT", "V"});
    dictionary.SetObject("FT", std::make_unique<PDFObjectName>("Sig"));
    if (value_ != nullptr)
        dictionary.SetObject("V", *value_);
}

// Answers a pointer into the resolved object, not a copy: SignFile changes the stored dictionary
// through it. Null when there is no value, form or repository, or when the value does not resolve
// to a dictionary.
PDFObjectDictionary* SignatureFormField::SignatureDictionary() const {
    AcroForm* form = GetAcroForm();
    if (value_ == nullptr || form == nullptr || form->GetRepository() == nullptr)
        return nullptr;
    PDFObject* resolved = value_->Resolve(form->GetFile());
    return resolved != nullptr && PDFObjectDictionary::ClassOf(*resolved)
               ? static_cast<PDFObjectDictionary*>(resolved)
               : nullptr;
}

void SignatureFormField::SetSigningTimeNow() {
    signingTime_ = DateStamp::Now();
}

std::string SignatureFormField::GetSigningTimeText() const {
    const std::u16string text = signingTime_.ToDisplayText();
    return std::string(text.begin(), text.end());
}

std::string SignatureFormField::GetPDFDateText() const {
    return signingTime_.ToPdfDate();
}

// Once a certificate is chosen, the placeholder dictionary has been written, so a new name needs a
// fresh one. Before that the name waits in the member. The dictionary of a signed field is left
// alone, since a change to signed content would break the signature.
void SignatureFormField::SetSignerName(std::u16string name) {
    signerName_ = std::move(name);
    if (certificate_ != nullptr && IsBlank())
        WriteSignatureDictionary();
}

void SignatureFormField::SetReason(std::u16string reason) {
    reason_ = std::move(reason);
    if (certificate_ != nullptr && IsBlank())
        WriteSignatureDictionary();
}

// Ignored on a field that is signed. The time is refreshed before the dictionary is written,
// because /M is taken from it; the form is told of the pending signature last, after the writing
// step.
void SignatureFormField::SetCertificate(Id certificate) {
    if (!IsBlank())
        return;
    certificate_ = std::move(certificate);
    if (certificate_ == nullptr)
        return;
    SetSigningTimeNow();
    WriteSignatureDictionary();
    if (AcroForm* form = GetAcroForm())
        form->MarkPendingSignature(GetFullName());
}

void SignatureFormField::WriteSignatureDictionary() {
    AcroForm* form = GetAcroForm();
    Repository* repository = form == nullptr ? nullptr : form->GetRepository();
    if (repository == nullptr)
        return;
    auto dictionary = std::make_shared<PDFObjectDictionary>();
    dictionary->SetObject("Type", std::make_unique<PDFObjectName>("Sig"));
    dictionary->SetObject("Filter", std::make_unique<PDFObjectName>("Adobe.PPKLite"));
    dictionary->SetObject("SubFilter", std::make_unique<PDFObjectName>("adbe.pkcs7.detached"));
    std::u16string name = signerName_;
    // Without a name of its own the signature shows the certificate's; signerName_ stays empty, so
    // a certificate chosen later brings its own name.
    if (name.empty() && certificate_ != nullptr)
        name = certificate_->GetName();
    dictionary->SetObject("Name", TextString(name));
    if (!reason_.empty())
        dictionary->SetObject("Reason", TextString(reason_));
    dictionary->SetObject("M", std::make_unique<PDFObjectLiteral>(GetPDFDateText()));
    // Each reserved byte takes two hex digits in the file and the brackets take two characters
    // more: a gap of 10 would leave (10 - 2) / 2 = 4 bytes.
    auto contents = std::make_unique<PDFObjectHexSignature>(std::string(kReservedBytes, '\0'));
    // Taken before `contents` moves into the dictionary. The cell is shared with the object, so
    // the saved position can still be read here when this pointer is gone.
    contentsCell_ = contents->GetSavedPositionCell();
    auto range = std::make_unique<PDFObjectArraySignature>();
    for (int i = 0; i < kPlaceholderNumbers; ++i)
        range->Add(std::make_unique<PDFObjectInt>(0));
    byteRangeCell_ = range->GetSavedPositionCell();
    dictionary->SetObject("Contents", std::move(contents));
    dictionary->SetObject("ByteRange", std::move(range));
    const std::shared_ptr<PDFObjectReference> reference =
        repository->GetPDFFile().AddIndirectObject(std::move(dictionary));
    value_ = reference->Clone();
    MarkChanged(true);
}

// 0 stands for no position: no placeholder was written, or signing has dropped the cell. SignFile
// refuses it.
int64_t SignatureFormField::GetContentsPosition() const {
    return contentsCell_ != nullptr ? *contentsCell_ : 0;
}

int64_t SignatureFormField::GetByteRangePosition() const {
    return byteRangeCell_ != nullptr ? *byteRangeCell_ : 0;
}

bool SignatureFormField::Sign(const std::filesystem::path& savedFile, std::string& error) {
    const bool signedIt = SignFile(savedFile, error);
    signingError_ = signedIt ? std::string() : error;
    return signedIt;
}

bool SignatureFormField::SignFile(const std::filesystem::path& savedFile, std::string& error) {
    if (!IsBlank()) {
        error = "the field is signed already";
        return false;
    }
    if (certificate_ == nullptr) {
        error = "no digital ID was chosen for the field";
        return false;
    }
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
    if (!OpenSSLInitializer::Instance().SignDocumentFile(
            file, certificate_, static_cast<uint64_t>(GetContentsPosition()),
            static_cast<uint64_t>(GetByteRangePosition()), signature, ranges, error))
        return false;
    // The members change from here on, once signing the file has succeeded; a failure above leaves
    // the cells and the old values in place, so signing can be tried again.
    signature_ = std::move(signature);
    byteRange_.assign(ranges.begin(), ranges.end());
    contentsCell_.reset();
    byteRangeCell_.reset();
    // What the file holds from now on: a later save writes these values, not placeholders.
    if (PDFObjectDictionary* v = SignatureDictionary()) {
        // With 8 reserved bytes a 5-byte signature is stored with 3 zeros behind it, like the gap
        // in the file; a longer one is not cut, thanks to max. signature_ itself stays unpadded.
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

void SignatureFormField::ReadSignature() {
    const PDFObjectDictionary* v = SignatureDictionary();
    if (v == nullptr)
        return;
    PDFObjectResolver& file = GetAcroForm()->GetFile();
    signature_.clear();
    byteRange_.clear();
    // Placeholders of an unsigned dictionary are not a signature.
    if (const PDFObject* contents = Resolved(*v, "Contents", file);
        contents != nullptr && PDFObjectString::ClassOf(*contents) &&
        !PDFObjectHexSignature::ClassOf(*contents)) {
        const std::string& bytes = static_cast<const PDFObjectString*>(contents)->GetValue();
        // Zeros behind a real signature are kept; a string of nothing but zeros counts as no
        // signature. That also covers a placeholder read back from a file as an ordinary string,
        // which the class test above does not recognise.
        signature_.assign(bytes.begin(), bytes.end());
        // The gap's zero padding is not part of the DER.
        if (std::all_of(signature_.begin(), signature_.end(), [](uint8_t b) { return b == 0; }))
            signature_.clear();
    }
    if (!signature_.empty())
        certificate_ = OpenSSLInitializer::Instance().CertificateFromSignature(signature_);
    if (const PDFObject* range = Resolved(*v, "ByteRange", file);
        range != nullptr && PDFObjectArray::ClassOf(*range) &&
        !PDFObjectArraySignature::ClassOf(*range)) {
        const auto& array = static_cast<const PDFObjectArray&>(*range);
        for (size_t i = 0; i < array.GetCount(); ++i) {
            // A wrong item becomes -1 instead of being skipped, so the others keep their places.
            // [0 100 /X 50] reads as 0, 100, -1, 50, which RangeEnd and Validate then refuse.
            const PDFObject* item = array.Get(i)->Resolve(file);
            byteRange_.push_back(item != nullptr && item->GetType() == EPOT_Int
                                     ? static_cast<const PDFObjectNumber*>(item)->GetInteger()
                                     : -1);
        }
        if (std::all_of(byteRange_.begin(), byteRange_.end(), [](int64_t n) { return n == 0; }))
            byteRange_.clear();
    }
    signerName_ = TextOf(*v, "Name", file);
    reason_ = TextOf(*v, "Reason", file);
    // A missing /M leaves the time that the constructor set, whereas a missing name or reason has
    // just been read as empty text.
    if (const PDFObject* m = Resolved(*v, "M", file); m != nullptr && PDFObjectString::ClassOf(*m))
        signingTime_ = DateStamp::FromPdfDate(static_cast<const PDFObjectString*>(m)->GetValue());
}

int32_t SignatureFormField::Validate(const std::string& fileBytes) {
    if (IsBlank()) {
        status_ = kBlank;
        return status_;
    }
    OpenSSLInitializer& crypto = OpenSSLInitializer::Instance();
    // Starts as invalid, so a byte range of the wrong shape or a gap with other contents ends as
    // kNotValid without the signature being verified.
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
        // With 0, 100, 150, 50 the pieces are bytes 0 to 99 and 150 to 199. The 50 bytes between
        // them are the Contents string, left out because a signature cannot cover itself.
        const std::string_view file(fileBytes);
        valid = crypto.VerifySignature(
            signature_, file.substr(0, static_cast<size_t>(byteRange_[1])),
            file.substr(static_cast<size_t>(byteRange_[2]), static_cast<size_t>(byteRange_[3])));
    }
    validityText_ = valid ? "Yes" : "No";
    if (!valid) {
        status_ = kNotValid;
        return status_;
    }
    // A range that is acceptable but not whole counts as modified; the signature is still valid
    // for the part it covers.
    const bool modified = check != OpenSSLInitializer::kRangeWhole;
    const bool trusted = certificate_ != nullptr && crypto.IsInSystemStore(certificate_);
    modifiedText_ = modified ? "Yes" : "No";
    identityText_ = trusted ? "Trusted" : "Unknown";
    // Two independent answers choose one of four states. A certificate that is missing or not in
    // the system store gives an Unknown state, although the signature itself was verified.
    status_ = modified ? (trusted ? kModifiedTrusted : kModifiedUnknown)
                       : (trusted ? kWholeTrusted : kWholeUnknown);
    return status_;
}

File* SignatureFormField::DocumentFile() const {
    AcroForm* form = GetAcroForm();
    Repository* repository = form == nullptr ? nullptr : form->GetRepository();
    return repository == nullptr ? nullptr : &repository->GetPDFFile().GetFile();
}

std::string SignatureFormField::GetSignedData() const {
    File* file = DocumentFile();
    int64_t firstEnd = 0;
    int64_t secondEnd = 0;
    if (file == nullptr || byteRange_.size() != 4 ||
        !RangeEnd(byteRange_[0], byteRange_[1], firstEnd) ||
        !RangeEnd(byteRange_[2], byteRange_[3], secondEnd))
        return std::string();
    // Both lengths are within the file, so their sum is too.
    const int64_t size = file->GetSize();
    // A total of 0 answers the same empty string as a failure. For 0, 100, 150, 50 in a file of
    // 200 bytes the ends are 100 and 200 and the result has 150 bytes, the second piece starting
    // at index 100.
    if (firstEnd > size || secondEnd > size || byteRange_[1] + byteRange_[3] == 0)
        return std::string();
    std::string data(static_cast<size_t>(byteRange_[1] + byteRange_[3]), '\0');
    int64_t first = 0;
    int64_t second = 0;
    if (!file->ReadAt(data.data(), byteRange_[1], byteRange_[0], first) || first != byteRange_[1] ||
        !file->ReadAt(data.data() + byteRange_[1], byteRange_[3], byteRange_[2], second) ||
        second != byteRange_[3])
        return std::string();
    return data;
}

// Compares lengths and verifies no signature: 0, 100, 150, 50 ends at 200, so a file of 260 bytes
// is modified and one of 200 is not. False also covers a missing file or an unusable range.
bool SignatureFormField::IsModifiedAfterSigning() const {
    File* file = DocumentFile();
    int64_t end = 0;
    return file != nullptr && byteRange_.size() >= 4 &&
           RangeEnd(byteRange_[2], byteRange_[3], end) && end < file->GetSize();
}

bool SignatureFormField::GetRevision(int32_t& revision, int32_t& count) const {
    AcroForm* form = GetAcroForm();
    Repository* repository = form == nullptr ? nullptr : form->GetRepository();
    const std::vector<int64_t> offsets =
        repository == nullptr ? std::vector<int64_t>() : repository->GetPDFFile().GetXrefOffsets();
    revision = 0;
    count = static_cast<int32_t>(offsets.size());
    if (byteRange_.size() != 4)
        return false;
    // The sum is made in 64 bits, so adding two 32-bit numbers cannot wrap. Offsets of 4 GiB and
    // more are not counted below.
    const uint64_t start = static_cast<uint32_t>(byteRange_[0]);
    const uint64_t end = static_cast<uint64_t>(static_cast<uint32_t>(byteRange_[2])) +
                         static_cast<uint32_t>(byteRange_[3]);
    int32_t within = 0;
    // A section that starts inside the signed span belongs to what was signed. With sections at 80
    // and 240 and a span from 0 to 200, one of two lies within: revision 1 of 2.
    for (const int64_t offset : offsets) {
        if (offset >= 0 && offset < (int64_t{1} << 32) && static_cast<uint64_t>(offset) >= start &&
            static_cast<uint64_t>(offset) <= end)
            ++within;
    }
    // Each revision the reader found is one cross-reference section: a file saved once and
    // updated once reads as two revisions. None reads as -1.
    const auto number = [](int32_t n) { return n == 0 ? -1 : n; };
    revision = number(within);
    count = number(count);
    return true;
}

bool SignatureFormField::SaveSignedRevision(const std::filesystem::path& target) const {
    File* source = DocumentFile();
    if (source == nullptr || byteRange_.empty() || byteRange_.size() % 2 != 0)
        return false;
    // The copy runs from the lowest start to the highest end, gap included, so the signature goes
    // along with the data it covers: 0, 100, 150, 50 gives bytes 0 to 199 in one piece. Any even
    // count of numbers is accepted.
    int64_t start = byteRange_[0];
    int64_t end = 0;
    for (size_t i = 0; i < byteRange_.size(); i += 2) {
        int64_t rangeEnd = 0;
        if (!RangeEnd(byteRange_[i], byteRange_[i + 1], rangeEnd))
            return false;
        start = std::min(start, byteRange_[i]);
        end = std::max(end, rangeEnd);
    }
    // Checked before the target is touched: a range past the end copies nothing.
    if (end > source->GetSize() || end <= start)
        return false;
    File out;
    if (!out.Open(target, false) || !out.SetEndOfFile())
        return false;
    constexpr int64_t kChunk = 4098;
    std::string chunk(kChunk, '\0');
    // Advances by what was really read, so a short read just takes another round; a read of
    // nothing fails, or the loop would not end. 10000 bytes go as 4098, 4098 and 1804. A failure
    // midway leaves the target partly written.
    for (int64_t at = start; at < end;) {
        int64_t read = 0;
        int64_t written = 0;
        if (!source->ReadAt(chunk.data(), std::min(kChunk, end - at), at, read) || read <= 0 ||
            !out.Write(chunk.data(), read, written) || written != read)
            return false;
        at += read;
    }
    return out.Flush();
}

std::unique_ptr<PDFObjectReference> SignatureFormField::GetPageReference() const {
    PDFObjectResolver& file = GetFile();
    const PDFObjectDictionary* field = Dictionary();
    if (field == nullptr)
        return nullptr;
    const auto pageOf =
        [&](const PDFObjectDictionary& dictionary) -> std::unique_ptr<PDFObjectReference> {
        // /P counts when it is a reference; a page given directly is passed over. The answer is a
        // new reference that the caller owns.
        const PDFObject* page = dictionary.GetObject("P");
        if (page != nullptr && page->GetType() == EPOT_Reference) {
            const auto* reference = static_cast<const PDFObjectReference*>(page);
            return std::make_unique<PDFObjectReference>(reference->GetObjectNumber(),
                                                        reference->GetGeneration());
        }
        return nullptr;
    };
    // The field's own /P wins, as field and widget may share one dictionary; otherwise the first
    // kid with a page decides, so a field with widgets on several pages answers one of them.
    if (auto page = pageOf(*field))
        return page;
    const PDFObject* kids = Resolved(*field, "Kids", file);
    if (kids == nullptr || !PDFObjectArray::ClassOf(*kids))
        return nullptr;
    const auto& array = static_cast<const PDFObjectArray&>(*kids);
    for (size_t i = 0; i < array.GetCount(); ++i) {
        const PDFObject* kid = array.Get(i);
        if (kid->GetType() != EPOT_Reference)
            continue;
        const PDFObject* resolved = kid->Resolve(file);
        if (resolved != nullptr && PDFObjectDictionary::ClassOf(*resolved)) {
            if (auto page = pageOf(static_cast<const PDFObjectDictionary&>(*resolved)))
                return page;
        }
    }
    return nullptr;
}

// Reads the file anew on each call. An unreadable one becomes empty bytes, in which no gap can
// match, so a signed field ends as kNotValid and a blank one still as kBlank.
int32_t SignatureFormField::Validate() {
    File* file = DocumentFile();
    std::string bytes;
    if (file == nullptr || !ReadFileBytes(*file, bytes))
        bytes.clear();
    return Validate(bytes);
}

}  // namespace Core
