/*
 * Holds one file embedded in a PDF, with its size and its creation and modification dates. The
 * data has one of two origins: SetFromFile notes a file on disk, and Load notes the reference of a
 * stream already in the PDF. Save turns a disk file into a new indirect stream object and from
 * then on hands out references to it. SaveToFile copies from the disk path while that is set, and
 * from the stream otherwise.
 */
#include "engine/document/filespec/embedded_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <system_error>

#include "engine/base/runtime/file.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

PDFDate EmptyDate() {
    return PDFDate(std::string_view());
}

// The calendar fields of a file time, in UTC.
PDFDate DateOf(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    PDFDate date = EmptyDate();
    if (::gmtime_r(&time, &utc) != nullptr) {
        // gmtime_r counts years from 1900 and months from 0, so second 0 comes out as 1970-01-01
        // 00:00:00.
        date.SetDate(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
        date.SetTime(utc.tm_hour, utc.tm_min, utc.tm_sec);
    }
    return date;
}

}  // namespace

EmbeddedFile::EmbeddedFile() : creationDate_(EmptyDate()), modDate_(EmptyDate()) {}

// Opening the file decides success. If statx fails, the size is still delivered and both dates
// keep the values the caller passed in.
bool EmbeddedFile::ReadFileInfo(const std::filesystem::path& path, int64_t& size, PDFDate& created,
                                PDFDate& modified) {
    File disk;
    if (!disk.Open(path, true)) {
        return false;
    }
    size = disk.GetSize();
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &info) != 0) {
        return true;
    }
    modified = DateOf(info.stx_mtime.tv_sec);
    // File systems without a birth time report none: the last write is the best we know.
    created =
        DateOf((info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec);
    return true;
}

bool EmbeddedFile::SetFromFile(const std::u16string& path, PDFFile&) {
    sourcePath_ = path;
    return ReadFileInfo(std::filesystem::path(path), size_, creationDate_, modDate_);
}

void EmbeddedFile::Load(const PDFObject* entry, PDFFile& file) {
    if (entry == nullptr || entry->GetType() != EPOT_Reference) {
        return;
    }
    const auto& reference = static_cast<const PDFObjectReference&>(*entry);
    // Noted before the stream is resolved, so Save gives back the same reference even when the
    // stream or its /Params cannot be read.
    streamReference_ = std::make_shared<PDFObjectReference>(reference.GetObjectNumber(),
                                                            reference.GetGeneration());
    const auto* stream = reference.As<PDFObjectStream>(file);
    if (stream == nullptr) {
        return;
    }
    const PDFObject* paramsEntry = stream->GetObject("Params");
    const PDFObjectDictionary* params =
        paramsEntry != nullptr ? paramsEntry->As<PDFObjectDictionary>(file) : nullptr;
    if (params == nullptr) {
        return;
    }
    // Each of the three entries is optional; a missing one or one of another type leaves its field
    // as it was.
    if (const PDFObject* value = params->GetObject("Size")) {
        if (const auto* number = value->As<PDFObjectInt>(file)) {
            size_ = number->GetInteger();
        }
    }
    if (const PDFObject* value = params->GetObject("CreationDate")) {
        if (const auto* text = value->As<PDFObjectString>(file)) {
            creationDate_.SetFromString(*text);
        }
    }
    if (const PDFObject* value = params->GetObject("ModDate")) {
        if (const auto* text = value->As<PDFObjectString>(file)) {
            modDate_.SetFromString(*text);
        }
    }
}

std::unique_ptr<PDFObjectReference> EmbeddedFile::Save(PDFFile& file) {
    // Later calls skip this block and return a reference to the same object, so the data is not
    // embedded twice.
    if (streamReference_ == nullptr) {
        PDFObjectDictionary params;
        params.SetObject("Size", PDFObjectInt(size_));
        params.SetObject("CreationDate", *creationDate_.ToPDFObject());
        params.SetObject("ModDate", *modDate_.ToPDFObject());
        auto stream = std::make_shared<PDFObjectStream>(sourcePath_);
        stream->SetObject("Params", params);
        streamReference_ = file.AddIndirectObject(std::move(stream));
        // Clearing the path makes SaveToFile go to the stream object from here on.
        sourcePath_.clear();
    }
    return std::make_unique<PDFObjectReference>(streamReference_->GetObjectNumber(),
                                                streamReference_->GetGeneration());
}

bool EmbeddedFile::SaveToFile(const std::filesystem::path& target, PDFFile& file) {
    if (!sourcePath_.empty()) {
        // With an error code, a failed copy is reported as false instead of throwing.
        std::error_code error;
        return std::filesystem::copy_file(std::filesystem::path(sourcePath_), target,
                                          std::filesystem::copy_options::overwrite_existing,
                                          error) &&
               !error;
    }
    if (streamReference_ == nullptr) {
        return false;
    }
    PDFObject* object = file.LoadObjByRef(*streamReference_);
    // A reference can lead to an object of another type, which has no stream data to write out.
    if (!PDFObjectStream::ClassOf(*object)) {
        return false;
    }
    return file.SaveStreamToFile(static_cast<PDFObjectStream&>(*object), target);
}

}  // namespace Core
