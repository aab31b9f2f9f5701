/*
 * Gives each document a serial number from a process-wide counter and keeps its path, title and
 * views. Views are held as plain pointers, never deleted here.
 */
#include "app/document/pdf_document.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "Common/strings/utf8.h"
#include "security/crypt_system.h"

namespace {

std::atomic<uint32_t> documentsCreated{0};

}  // namespace

// Pre-increment takes the new value in one atomic step, so the first document gets 1 and no two
// constructors share a number.
PDFDocument::PDFDocument() : serial_(++documentsCreated) {}

PDFDocument::~PDFDocument() = default;

bool PDFDocument::RequestPassword() {
    const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
    return crypt == nullptr || crypt->CheckUserPassword(u"");
}

void PDFDocument::SetPathName(const std::filesystem::path& path) {
    pathName_ = path;
    title_ = Common::Utf8::Decode(path.stem().string());
}

void PDFDocument::AddView(BaseDocumentView* view) {
    // A view added twice keeps its first place, so GetFirstDocumentView stays stable.
    if (std::find(views_.begin(), views_.end(), view) == views_.end()) {
        views_.push_back(view);
    }
}

void PDFDocument::RemoveView(BaseDocumentView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void PDFDocument::UpdateRecentThumbnail(const std::filesystem::path&, bool) {}

uint32_t PDFDocument::GetCreatedCount() {
    return documentsCreated.load();
}

void PDFDocument::PostProcessFile(const std::string&) {}
