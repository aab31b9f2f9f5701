#include "app/document/pdf_document.h"

#include <memory>

#include "security/crypt_system.h"

PDFDocument::~PDFDocument() = default;

bool PDFDocument::RequestPassword() {
    const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
    return crypt == nullptr || crypt->CheckUserPassword(u"");
}

void PDFDocument::PostProcessFile(const std::string&) {}
