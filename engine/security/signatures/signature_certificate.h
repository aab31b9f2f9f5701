#pragma once

#include <cstdint>
#include <memory>
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

// A digital ID: a certificate, its private key, and the identity fields a self-signed
// certificate is made from while the ID has none. Shared by reference-counted pointers.
class SignatureCertificate {
public:
    // UI text 6057 ("Enter Name") as the name, no certificate, no key.
    SignatureCertificate();
    // Takes over both objects (either may be null); the name stays empty.
    SignatureCertificate(X509* certificate, EVP_PKEY* privateKey);
    virtual ~SignatureCertificate();
    SignatureCertificate(const SignatureCertificate&) = delete;
    SignatureCertificate& operator=(const SignatureCertificate&) = delete;

    X509* GetCertificate() const { return certificate_.get(); }
    // Takes over the object and releases the one held before.
    void SetCertificate(X509* certificate);
    EVP_PKEY* GetPrivateKey() const { return privateKey_.get(); }
    void SetPrivateKey(EVP_PKEY* privateKey);
    // Neither a certificate nor a key.
    bool IsEmpty() const { return certificate_ == nullptr && privateKey_ == nullptr; }

    std::u16string GetName() const { return name_; }
    void SetName(std::u16string value) { name_ = std::move(value); }
    std::u16string GetEmail() const { return email_; }
    void SetEmail(std::u16string value) { email_ = std::move(value); }
    std::u16string GetOrganization() const { return organization_; }
    void SetOrganization(std::u16string value) { organization_ = std::move(value); }
    std::u16string GetOrganizationUnit() const { return organizationUnit_; }
    void SetOrganizationUnit(std::u16string value) { organizationUnit_ = std::move(value); }
    // Days of validity of a generated certificate; 0 means 365.
    int32_t GetDuration() const { return duration_; }
    void SetDuration(int32_t value) { duration_ = value; }
    std::u16string GetCountry() const { return country_; }
    void SetCountry(std::u16string value) { country_ = std::move(value); }
    // The choice of key the GUI offers (0 or 1, "1024-bit RSA" or "2048-bit RSA"); every
    // value makes a 2048-bit RSA key, since one of 1024 bits can be broken.
    int32_t GetKeyAlgorithm() const { return keyAlgorithm_; }
    void SetKeyAlgorithm(int32_t value) { keyAlgorithm_ = value; }
    // 0: the user's certificate store; 1: a PKCS #12 file at the save path.
    int32_t GetStorageType() const { return storageType_; }
    void SetStorageType(int32_t value) { storageType_ = value; }
    std::u16string GetSavePath() const { return savePath_; }
    void SetSavePath(std::u16string value) { savePath_ = std::move(value); }
    // The password of the ID's PKCS #12 file; an ID with one is never kept in the ID folder.
    std::u16string GetPassword() const { return password_; }
    void SetPassword(std::u16string value);

private:
    struct CertificateFree {
        void operator()(X509* certificate) const;
    };
    struct KeyFree {
        void operator()(EVP_PKEY* key) const;
    };

    std::unique_ptr<X509, CertificateFree> certificate_;
    std::unique_ptr<EVP_PKEY, KeyFree> privateKey_;
    std::u16string name_;
    std::u16string email_;
    std::u16string organization_;
    std::u16string organizationUnit_;
    int32_t duration_ = 365;
    std::u16string country_;
    int32_t keyAlgorithm_ = 0;
    int32_t storageType_ = 0;
    std::u16string savePath_;
    std::u16string password_;
};
