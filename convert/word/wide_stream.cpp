/*
 * Appends UTF-16 text to a string in memory or to a file under one shared failure rule. Write
 * refuses once failed_ is set and otherwise hands the text to the subclass's Put, whose reason it
 * stores and throws. A writer takes Tell before an element and gives it to Rollback when a write
 * throws, which cuts through Truncate. Sizes count code units, so the file class doubles them for
 * byte offsets.
 */
#include "convert/word/wide_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ios>
#include <system_error>
#include <utility>

namespace Converter::WordConverter {

void WideStream::Write(std::u16string_view text) {
    if (failed_)
        throw std::ios_base::failure(reason_);
    std::string reason;
    if (!Put(text, reason)) {
        SetFailed(reason);
        throw std::ios_base::failure(reason);
    }
}

void WideStream::WriteLine(std::u16string_view text) {
    std::u16string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back(u'\n');
    Write(line);
}

void WideStream::SetFailed(std::string reason) {
    failed_ = true;
    reason_ = std::move(reason);
}

int64_t WideStream::Tell() const {
    return failed_ ? -1 : Size();
}

void WideStream::Rollback(int64_t position) {
    if (position < 0 || position > Size())
        return;
    if (!Truncate(position))
        SetFailed("the stream cannot be set back");
}

void WideStringStream::Clear() {
    text_.clear();
    ClearFailed();
}

bool WideStringStream::Put(std::u16string_view text, std::string&) {
    text_.append(text);
    return true;
}

bool WideStringStream::Truncate(int64_t size) {
    text_.resize(static_cast<size_t>(size));
    return true;
}

WideFileStream::~WideFileStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

void WideFileStream::Open(const std::filesystem::path& path) {
    // Closing comes first: should the old file's close fail, ClearFailed then drops that failure
    // and the new file starts without it.
    Close();
    ClearFailed();
    size_ = 0;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        SetFailed("cannot open " + path.string() + ": " + std::strerror(errno));
        return;
    }
    // The mark counts as one code unit, so Tell gives 1 after a good open. A failure here throws,
    // unlike one of the open itself.
    Write(u"\uFEFF");
}

bool WideFileStream::Close() {
    if (fd_ < 0)
        return true;
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0) {
        SetFailed(std::string("close failed: ") + std::strerror(errno));
        return false;
    }
    return true;
}

bool WideFileStream::Put(std::u16string_view text, std::string& reason) {
    if (fd_ < 0) {
        reason = "the file is not open";
        return false;
    }
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            reason = std::string("write failed: ") + (n < 0 ? std::strerror(errno) : "no space");
            // The code units that made it stay counted, so a rollback cuts them off too.
            size_ += static_cast<int64_t>(done / 2);
            // A stop after 5 bytes counts 2 units, and the fifth byte is cut so that the file ends
            // on a whole unit.
            if (done % 2 != 0)
                (void)::ftruncate(fd_, size_ * 2);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    size_ += static_cast<int64_t>(text.size());
    return true;
}

bool WideFileStream::Truncate(int64_t size) {
    // ftruncate leaves the write offset where it was; without the seek the next write would leave
    // a gap of zero bytes.
    if (fd_ < 0 || ::ftruncate(fd_, size * 2) != 0 || ::lseek(fd_, size * 2, SEEK_SET) < 0)
        return false;
    size_ = size;
    return true;
}

}  // namespace Converter::WordConverter
