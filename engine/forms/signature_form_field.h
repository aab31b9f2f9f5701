#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/datestamp/date_stamp.h"
#include "engine/forms/form_field.h"
#include "engine/syntax/objects/saved_position.h"

class SignatureCertificate;

namespace Core {

class File;
class PDFObjectDictionary;
class PDFObjectReference;

// A signature field (FT /Sig): its digital ID, the signing time, the signer's name and the
// reason, and the signature dictionary V with its signature bytes and byte range. A field with
// an ID and no signature writes V with a Contents gap and a ByteRange placeholder; the form
// signs it in the file right after the save has written it.
class SignatureFormField : public FormField {
public:
    using Id = std::shared_ptr<SignatureCertificate>;

    // What Validate found: whether the file goes on past the signed bytes (modified) and
    // whether the signer is in the user's store.
    enum Status : int32_t {
        kModifiedTrusted = 0,
        kModifiedUnknown = 1,
        kWholeTrusted = 2,
        kWholeUnknown = 3,
        kNotValid = 4,
        kBlank = 5,
    };

    // For a field about to be loaded (V is read with the field), and for a new field.
    SignatureFormField(FormField* parent, AcroForm* form);
    SignatureFormField(FormField* parent, std::string partialName, AcroForm* form);
    ~SignatureFormField() override;

    // A kid of a signature field is a signature field.
    std::shared_ptr<FormField> CreateChild(const PDFObject& kid, CPDF_Root* root) override;
    std::shared_ptr<WidgetAnnotation> CreateWidget(const PDFObjectDictionary& dictionary,
                                                   const PDFObjectReference& reference,
                                                   CPDF_Root* root) override;
    // FT, and V as the field holds it (the signature dictionary's reference).
    void SaveEntries(PDFObjectDictionary& dictionary) override;

    // The digital ID: of a loaded signature its signer (without key); of a new field the one
    // the user picked, else none.
    const Id& GetCertificate() const noexcept { return certificate_; }
    // Picks the ID that signs the field at the next save: V becomes a signature dictionary
    // with its placeholders and the form waits to sign the field. Ignored for a signed field.
    void SetCertificate(Id certificate);

    // The signer's name (/Name) and the reason (/Reason), each written as set.
    const std::u16string& GetSignerName() const noexcept { return signerName_; }
    void SetSignerName(std::u16string name);
    const std::u16string& GetReason() const noexcept { return reason_; }
    void SetReason(std::u16string reason);

    // The signing time: local clock and its offset from UTC.
    const DateStamp& GetSigningTime() const noexcept { return signingTime_; }
    // "YYYY.MM.DD HH:MM:SS +HH", and ":MM" after the hours for an offset with minutes.
    std::string GetSigningTimeText() const;
    // "D:YYYYMMDDHHmmSS+HH'mm'".
    std::string GetPDFDateText() const;

    // No signature bytes and no byte range.
    bool IsBlank() const noexcept { return signature_.empty() && byteRange_.empty(); }
    const std::vector<uint8_t>& GetSignature() const noexcept { return signature_; }
    const std::vector<int64_t>& GetByteRange() const noexcept { return byteRange_; }

    // After the save that wrote the placeholders: the signature made over the saved file and
    // written into its gap. False (the file as the save left it) with the reason in `error`.
    bool Sign(const std::filesystem::path& savedFile, std::string& error);
    // Why the last Sign failed; empty after a success.
    const std::string& GetSigningError() const noexcept { return signingError_; }
    // Reads V: Contents, the signer from it, ByteRange, Name, Reason and M.
    void ReadSignature();
    // The state of the signature against the bytes of the file that holds it. Only a byte
    // range around this Contents string ([0, "<", after ">", rest]) is checked; any other is
    // not valid.
    int32_t Validate(const std::string& fileBytes);
    // The same against the file the document reads.
    int32_t Validate();
    int32_t GetStatus() const noexcept { return status_; }
    // "Yes" or "No" after Validate; empty before.
    const std::string& GetValidityText() const noexcept { return validityText_; }
    // "Yes" when the file goes on past the signed bytes; empty unless valid.
    const std::string& GetModifiedText() const noexcept { return modifiedText_; }
    // "Trusted" when the signer is in the user's store, else "Unknown"; empty unless valid.
    const std::string& GetIdentityText() const noexcept { return identityText_; }

    // The bytes the byte range covers, read from the document's file; empty unless the range
    // has four values with some length and both reads give all their bytes.
    std::string GetSignedData() const;
    // Whether the document's file goes on past the second range.
    bool IsModifiedAfterSigning() const;
    // Which revision the signature covers, by the cross-reference sections read within the
    // signed bytes, and of how many; false (revision 0) without a byte range of four values.
    bool GetRevision(int32_t& revision, int32_t& count) const;
    // The signed bytes (from the first offset to the end of the last range) as the whole of
    // the target file, which is emptied first. False for a byte range of odd or no length,
    // one that reaches past the file, or a failed read or write.
    bool SaveSignedRevision(const std::filesystem::path& target) const;
    // The page of the signature: the widget's P, else the first a kid names; null when none.
    std::unique_ptr<PDFObjectReference> GetPageReference() const;

    // Where the save put the placeholders' "<" and "["; 0 before a save.
    int64_t GetContentsPosition() const;
    int64_t GetByteRangePosition() const;

protected:
    void LoadEntries(const PDFObjectDictionary& dictionary, PDFFile& file) override;

private:
    // The file the document reads, or null.
    File* DocumentFile() const;
    // The V dictionary, or null.
    PDFObjectDictionary* SignatureDictionary() const;
    // V anew: the entries and the two placeholders, whose cells are kept.
    void WriteSignatureDictionary();
    void SetSigningTimeNow();
    bool SignFile(const std::filesystem::path& savedFile, std::string& error);

    // V as read or written: a reference to the signature dictionary, or a direct one.
    std::unique_ptr<PDFObject> value_;
    Id certificate_;
    std::u16string signerName_;
    std::u16string reason_;
    DateStamp signingTime_;
    std::vector<uint8_t> signature_;
    std::vector<int64_t> byteRange_;
    SavedPositionCell contentsCell_;
    SavedPositionCell byteRangeCell_;
    int32_t status_ = kBlank;
    std::string validityText_;
    std::string modifiedText_;
    std::string identityText_;
    std::string signingError_;
};

}  // namespace Core
