#include "common/zip/zip_writer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"
#include "common/zip/crc32.h"
#include "common/zip/deflate_encoder.h"

namespace ZipWriter {

namespace {

using Common::ZIP::Crc32;
using Common::ZIP::DeflateEncoder;

// The tag of a writer that creates an archive; anything else in its place is not ours.
constexpr uint32_t kCreating = 0x5A495057;

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kDescriptorSignature = 0x08074B50;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kVersionMadeBy = 0x0B17;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagMaximum = 0x0002;
constexpr uint16_t kFlagDescriptor = 0x0008;
constexpr uint32_t kUnknownLength = 0xFFFFFFFF;
constexpr uint32_t kAttributesUnknown = 0x80000000;
constexpr uint32_t kAttributesFolder = 0x41C00010;
constexpr size_t kBlockSize = 16384;
constexpr size_t kMaxNameUnits = 260;
constexpr size_t kMaxNameBytes = 259;
constexpr int kLevel = 8;

std::atomic<Result> lastResult{kSuccess};

Result Keep(Result result) {
    lastResult.store(result, std::memory_order_relaxed);
    return result;
}

const char* TextOf(Result code) {
    switch (code) {
        case kSuccess:
            return "Success";
        case kCannotDuplicate:
            return "Culdn't duplicate handle";
        case kCannotOpen:
            return "Couldn't create/open file";
        case kNoMemory:
            return "Failed to allocate memory";
        case kWriteFailed:
            return "Error writing to file";
        case kNotFound:
            return "File not found in the zipfile";
        case kMoreToUnzip:
            return "Still more data to unzip";
        case kCorrupt:
            return "Zipfile is corrupt or not a zipfile";
        case kReadFailed:
            return "Error reading file";
        case kBadArguments:
            return "Caller: faulty arguments";
        case kNotMemory:
            return "Caller: can only get memory of a memory zipfile";
        case kMemoryTooSmall:
            return "Caller: not enough space allocated for memory zipfile";
        case kPreviousError:
            return "Caller: there was a previous error";
        case kAlreadyEnded:
            return "Caller: additions to the zip have already been ended";
        case kSizeWrong:
            return "Zip-bug: the anticipated size turned out wrong";
        case kPartiallyUnzipped:
            return "Caller: the file had already been partially unzipped";
        case kMixedModes:
            return "Caller: mixing creation and opening of zip";
        case kNotInitialised:
            return "Zip-bug: internal initialisation not completed";
        case kCannotSeek:
            return "Zip-bug: trying to seek the unseekable";
        case kCannotChangeMind:
            return "Zip-bug: tried to change mind, but not allowed";
        case kFlationError:
            return "Zip-bug: an internal error during flation";
        default:
            return "unknown zip result code";
    }
}

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFFu);
    Put16(out, value >> 16);
}

uint32_t Get32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

// Date and time of a moment in the local zone, packed the DOS way: the date in the high half,
// two-second steps in the low one. The format holds 1980 to 2107 only; moments outside are
// taken to its nearest end.
uint32_t DosStamp(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    const int year = local.tm_year + 1900;
    if (year < 1980)
        return (1u << 5 | 1u) << 16;
    if (year > 2107)
        return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
    const uint32_t date =
        static_cast<uint32_t>((year - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
    const uint32_t time =
        static_cast<uint32_t>(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    return date << 16 | time;
}

bool IsStoredExtension(std::u16string_view name) {
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos)
        return false;
    const std::u16string_view extension = name.substr(dot);
    static constexpr std::u16string_view kPacked[] = {u".Z",   u".zip", u".zoo", u".arc",
                                                      u".lzh", u".arj", u".gz",  u".tgz"};
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    return std::any_of(std::begin(kPacked), std::end(kPacked), [&](std::u16string_view packed) {
        return packed.size() == extension.size() &&
               std::equal(packed.begin(), packed.end(), extension.begin(),
                          [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
    });
}

// The traditional PKWARE encryption (APPNOTE 6.1): three keys stirred by every plain byte.
class TraditionalCipher {
public:
    explicit TraditionalCipher(const std::string& password) {
        for (const char c : password)
            Stir(static_cast<uint8_t>(c));
    }

    void Encrypt(uint8_t* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            const uint32_t key = keys_[2] | 2u;
            const uint8_t plain = data[i];
            data[i] = static_cast<uint8_t>(plain ^ ((key * (key ^ 1u)) >> 8));
            Stir(plain);
        }
    }

private:
    void Stir(uint8_t byte) {
        keys_[0] = Crc32::Step(keys_[0], byte);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFFu)) * 134775813u + 1u;
        keys_[2] = Crc32::Step(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
    }

    uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

struct Entry {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t stamp = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t attributes = 0;
    uint32_t headerOffset = 0;
    uint32_t modified = 0;
    std::string name;
};

// From the version needed to the name's length: what both headers of an entry hold alike.
void PutEntryFields(std::vector<uint8_t>& out, const Entry& entry) {
    Put16(out, kVersionNeeded);
    Put16(out, entry.flags);
    Put16(out, entry.method);
    Put32(out, entry.stamp);
    Put32(out, entry.crc);
    Put32(out, entry.compressedSize);
    Put32(out, entry.uncompressedSize);
    Put16(out, static_cast<uint32_t>(entry.name.size()));
}

void LocalHeader(std::vector<uint8_t>& out, const Entry& entry, uint32_t accessed,
                 uint32_t created) {
    Put32(out, kLocalSignature);
    PutEntryFields(out, entry);
    Put16(out, 17);
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    // The extended time stamp: modification, access and creation times in the local header.
    out.push_back('U');
    out.push_back('T');
    Put16(out, 13);
    out.push_back(7);
    Put32(out, entry.modified);
    Put32(out, accessed);
    Put32(out, created);
}

void CentralHeader(std::vector<uint8_t>& out, const Entry& entry) {
    Put32(out, kCentralSignature);
    Put16(out, kVersionMadeBy);
    PutEntryFields(out, entry);
    Put16(out, 9);
    Put16(out, 0);  // comment
    Put16(out, 0);  // disk
    Put16(out, 0);  // internal attributes
    Put32(out, entry.attributes);
    Put32(out, entry.headerOffset);
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    out.push_back('U');
    out.push_back('T');
    Put16(out, 5);
    out.push_back(7);
    Put32(out, entry.modified);
}

// Where an entry's data comes from, with what the archive records of it.
struct Source {
    int fd = -1;
    bool ownsFd = false;
    const uint8_t* memory = nullptr;
    size_t memoryLeft = 0;
    bool known = false;  // the length below is the source's
    uint64_t length = 0;
    uint32_t attributes = kAttributesUnknown;
    std::time_t modified = 0;
    std::time_t accessed = 0;
    std::time_t created = 0;
    uint32_t stamp = 0;

    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source() {
        if (ownsFd)
            ::close(fd);
    }

    void SetNow() {
        modified = accessed = created = std::time(nullptr);
        stamp = DosStamp(modified);
    }

    // Bytes read into the buffer; 0 at the end, -1 on a failed read.
    ssize_t Read(uint8_t* buffer, size_t size) {
        if (fd < 0) {
            const size_t take = std::min(size, memoryLeft);
            std::memcpy(buffer, memory, take);
            memory += take;
            memoryLeft -= take;
            return static_cast<ssize_t>(take);
        }
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }
};

// A Windows program (a DOS stub whose header offset leads to a PE, NE, LE or MZ signature)
// keeps its owner-execute bit in the Unix mode of the archive.
bool IsWindowsExecutable(int fd, uint64_t length) {
    if (length <= 40)
        return false;
    uint8_t bytes[4] = {};
    if (::pread(fd, bytes, 2, 0) != 2 || bytes[0] != 0x4D || bytes[1] != 0x5A)
        return false;
    if (::pread(fd, bytes, 4, 60) != 4)
        return false;
    const uint64_t header = Get32(bytes);
    if (header >= length || length - header <= 52)
        return false;
    if (::pread(fd, bytes, 4, static_cast<off_t>(header)) != 4)
        return false;
    const uint32_t signature = Get32(bytes);
    return signature == 0x00004550 || signature == 0x0000454E || signature == 0x0000454C ||
           signature == 0x00005A4D;
}

// Length, attributes and times of a seekable file; it is rewound to its start.
void ReadFileInformation(Source& source) {
    struct statx info {};
    if (::statx(source.fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        source.SetNow();
        return;
    }
    source.known = true;
    source.length = info.stx_size;
    const bool directory = S_ISDIR(info.stx_mode);
    const bool readOnly = (info.stx_mode & S_IWUSR) == 0;
    uint32_t dos = directory ? 0x10u : 0x20u;
    uint32_t unixMode = (directory ? 0x4000u : 0x8000u) | 0x0100u;
    if (readOnly) {
        dos |= 0x01u;
    } else {
        unixMode |= 0x0080u;
    }
    if (!directory && IsWindowsExecutable(source.fd, source.length))
        unixMode |= 0x0040u;
    source.attributes = unixMode << 16 | dos;
    source.modified = static_cast<std::time_t>(info.stx_mtime.tv_sec);
    source.accessed = static_cast<std::time_t>(info.stx_atime.tv_sec);
    // File systems that keep no birth time give the last change of the file's status instead.
    source.created = (info.stx_mask & STATX_BTIME) != 0
                         ? static_cast<std::time_t>(info.stx_btime.tv_sec)
                         : static_cast<std::time_t>(info.stx_ctime.tv_sec);
    source.stamp = DosStamp(source.modified);
    ::lseek(source.fd, 0, SEEK_SET);
}

}  // namespace

struct Writer {
    uint32_t mode = kCreating;
    int fd = -1;
    bool ownsFd = false;
    uint8_t* memory = nullptr;
    size_t capacity = 0;
    bool ownsMapping = false;
    bool isMemory = false;
    bool canSeek = false;
    uint64_t start = 0;     // where the archive begins in the target file
    uint64_t position = 0;  // the next write, from the start
    uint64_t written = 0;   // the archive's length so far
    bool outputError = false;
    bool ended = false;
    Result endResult = kSuccess;
    std::string password;
    std::vector<Entry> entries;

    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() {
        if (ownsMapping && memory != nullptr)
            ::munmap(memory, capacity);
    }

    // One write at the current position; a failure is kept as the output error.
    Result Write(const uint8_t* data, size_t size) {
        if (isMemory) {
            // The buffer keeps at least one byte free.
            if (position + size >= capacity) {
                outputError = true;
                return kMemoryTooSmall;
            }
            std::memcpy(memory + position, data, size);
        } else {
            size_t done = 0;
            while (done < size) {
                const ssize_t put = ::write(fd, data + done, size - done);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0) {
                    outputError = true;
                    return kWriteFailed;
                }
                done += static_cast<size_t>(put);
            }
        }
        position += size;
        written = std::max(written, position);
        return kSuccess;
    }

    Result Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }

    Result Seek(uint64_t to) {
        if (!canSeek)
            return kCannotSeek;
        if (!isMemory && ::lseek(fd, static_cast<off_t>(start + to), SEEK_SET) < 0) {
            outputError = true;
            return kWriteFailed;
        }
        position = to;
        return kSuccess;
    }

    Result AddEntry(std::u16string_view name, const void* source, uint32_t length, uint32_t kind);
    Result End();
};

Result Writer::AddEntry(std::u16string_view givenName, const void* sourceData, uint32_t length,
                        uint32_t kind) {
    if (outputError)
        return kPreviousError;
    if (ended)
        return kAlreadyEnded;
    if (givenName.empty() || givenName.size() > kMaxNameUnits)
        return kBadArguments;
    std::u16string name(givenName);
    std::replace(name.begin(), name.end(), u'\\', u'/');
    const bool folder = kind == kFolder;
    if (folder && name.back() != u'/')
        name += u'/';

    Entry entry;
    entry.method = folder || IsStoredExtension(name) ? kStored : kDeflated;

    Source source;
    switch (kind) {
        case kFileName: {
            if (sourceData == nullptr)
                return kBadArguments;
            source.fd = ::open(static_cast<const char*>(sourceData), O_RDONLY | O_CLOEXEC);
            if (source.fd < 0)
                return kCannotOpen;
            source.ownsFd = true;
            struct stat info {};
            if (::fstat(source.fd, &info) != 0 || S_ISDIR(info.st_mode))
                return kCannotOpen;  // a folder is no file to open
            ReadFileInformation(source);
            break;
        }
        case kDescriptor:
            if (sourceData == nullptr || *static_cast<const int*>(sourceData) < 0)
                return kBadArguments;
            source.fd = *static_cast<const int*>(sourceData);
            if (::lseek(source.fd, 0, SEEK_CUR) >= 0) {
                ReadFileInformation(source);
            } else {
                source.known = length != 0;
                source.length = length;
                source.SetNow();
            }
            break;
        case kMemory:
            if (sourceData == nullptr || length == 0)
                return kBadArguments;
            source.memory = static_cast<const uint8_t*>(sourceData);
            source.memoryLeft = length;
            source.known = true;
            source.length = length;
            source.SetNow();
            break;
        case kFolder:
            source.known = true;
            source.attributes = kAttributesFolder;
            source.SetNow();
            break;
        default:
            return kBadArguments;
    }

    const std::vector<uint8_t> utf8 = StringHelpers::ToUtf8(name);
    if (utf8.size() > kMaxNameBytes)
        return kBadArguments;
    // Offsets and sizes are 32-bit: an archive that would go past 4 GB is refused, not wrapped.
    const uint64_t headerOffset = start + position;
    if (headerOffset > 0xFFFFFFFFu || (source.known && source.length > 0xFFFFFFFFu))
        return kBadArguments;

    const bool encrypting = !password.empty() && !folder;
    entry.name.assign(utf8.begin(), utf8.end());
    entry.headerOffset = static_cast<uint32_t>(headerOffset);
    entry.stamp = source.stamp;
    entry.attributes = source.attributes;
    entry.modified = static_cast<uint32_t>(source.modified);
    const uint32_t accessed = static_cast<uint32_t>(source.accessed);
    const uint32_t created = static_cast<uint32_t>(source.created);
    entry.flags = encrypting ? kFlagDescriptor | kFlagEncrypted : kFlagDescriptor;
    if (entry.method == kDeflated)
        entry.flags |= kFlagMaximum;
    const uint32_t announcedSize =
        entry.method == kStored && source.known
            ? static_cast<uint32_t>(source.length) + (encrypting ? 12 : 0)
            : 0;
    entry.compressedSize = announcedSize;
    entry.uncompressedSize = source.known ? static_cast<uint32_t>(source.length) : kUnknownLength;
    const uint16_t announcedMethod = entry.method;

    std::vector<uint8_t> header;
    LocalHeader(header, entry, accessed, created);
    if (const Result result = Write(header); result != kSuccess)
        return result;

    std::unique_ptr<TraditionalCipher> cipher;
    uint64_t compressed = 0;
    Result failure = kSuccess;
    std::vector<uint8_t> scratch;
    const auto emit = [&](const uint8_t* data, size_t size) {
        if (cipher != nullptr) {
            scratch.assign(data, data + size);
            cipher->Encrypt(scratch.data(), size);
            data = scratch.data();
        }
        if (const Result result = Write(data, size); result != kSuccess) {
            failure = result;
            return false;
        }
        compressed += size;
        return true;
    };
    if (encrypting) {
        cipher = std::make_unique<TraditionalCipher>(password);
        // Eleven random bytes, then the byte a reader checks the password by: with the sizes
        // given after the data, the high byte of the DOS time.
        uint8_t head[12] = {};
        if (::getrandom(head, 11, 0) != 11)
            return kNotInitialised;
        head[11] = static_cast<uint8_t>(entry.stamp >> 8);
        if (!emit(head, sizeof head))
            return failure;
    }

    Crc32 crc;
    uint64_t uncompressed = 0;
    if (!folder) {
        std::vector<uint8_t> block(kBlockSize);
        std::unique_ptr<DeflateEncoder> encoder;
        if (entry.method == kDeflated)
            encoder = std::make_unique<DeflateEncoder>(kLevel, emit);
        for (;;) {
            const ssize_t got = source.Read(block.data(), block.size());
            if (got < 0)
                return kReadFailed;
            if (got == 0)
                break;
            crc.Update(block.data(), static_cast<size_t>(got));
            uncompressed += static_cast<uint64_t>(got);
            const bool fine = encoder != nullptr
                                  ? encoder->Write(block.data(), static_cast<size_t>(got))
                                  : emit(block.data(), static_cast<size_t>(got));
            if (!fine)
                break;
        }
        if (encoder != nullptr && encoder->GetStatus() == DeflateEncoder::Status::kOk)
            encoder->Finish();
        if (failure != kSuccess)
            return failure;
        if (encoder != nullptr && encoder->GetStatus() != DeflateEncoder::Status::kOk)
            return kFlationError;
    }
    if (uncompressed > 0xFFFFFFFFu || compressed > 0xFFFFFFFFu || start + position > 0xFFFFFFFFu)
        return kBadArguments;

    entry.crc = crc.Value();
    entry.compressedSize = static_cast<uint32_t>(compressed);
    entry.uncompressedSize = static_cast<uint32_t>(uncompressed);
    if (canSeek && !encrypting) {
        // The header is written again with what the data turned out to be.
        entry.flags &= static_cast<uint16_t>(~kFlagDescriptor);
        const uint64_t end = position;
        header.clear();
        LocalHeader(header, entry, accessed, created);
        Result result = Seek(headerOffset - start);
        if (result == kSuccess)
            result = Write(header);
        if (result == kSuccess)
            result = Seek(end);
        if (result != kSuccess)
            return result;
    } else {
        // The header is out of reach: what it announced must hold.
        if (entry.method != announcedMethod ||
            (entry.method == kStored && entry.compressedSize != announcedSize))
            return kCannotChangeMind;
        std::vector<uint8_t> descriptor;
        Put32(descriptor, kDescriptorSignature);
        Put32(descriptor, entry.crc);
        Put32(descriptor, entry.compressedSize);
        Put32(descriptor, entry.uncompressedSize);
        if (const Result result = Write(descriptor); result != kSuccess)
            return result;
    }
    entries.push_back(std::move(entry));
    return kSuccess;
}

Result Writer::End() {
    if (ended)
        return endResult;
    ended = true;
    const bool hadError = outputError;
    const uint64_t directoryOffset = start + position;
    std::vector<uint8_t> bytes;
    for (const Entry& entry : entries)
        CentralHeader(bytes, entry);
    const size_t directorySize = bytes.size();
    Put32(bytes, kEndSignature);
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put16(bytes, static_cast<uint32_t>(entries.size()));
    Put16(bytes, static_cast<uint32_t>(entries.size()));
    Put32(bytes, static_cast<uint32_t>(directorySize));
    Put32(bytes, static_cast<uint32_t>(directoryOffset));
    Put16(bytes, 0);
    endResult = Write(bytes);
    // An archive that lost bytes earlier is not whole, even when its end could be written.
    if (endResult == kSuccess && hadError)
        endResult = kPreviousError;
    return endResult;
}

Result Create(Handle& handle, const void* target, uint32_t length, uint32_t kind,
              const char* password) {
    handle = nullptr;
    auto writer = std::make_unique<Writer>();
    switch (kind) {
        case kDescriptor: {
            if (target == nullptr || *static_cast<const int*>(target) < 0)
                return Keep(kBadArguments);
            writer->fd = *static_cast<const int*>(target);
            const off_t at = ::lseek(writer->fd, 0, SEEK_CUR);
            writer->canSeek = at >= 0;
            writer->start = at >= 0 ? static_cast<uint64_t>(at) : 0;
            break;
        }
        case kFileName:
            if (target == nullptr)
                return Keep(kBadArguments);
            writer->fd = ::open(static_cast<const char*>(target),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (writer->fd < 0)
                return Keep(kCannotOpen);
            writer->ownsFd = true;
            writer->canSeek = ::lseek(writer->fd, 0, SEEK_CUR) >= 0;
            break;
        case kMemory:
            if (length == 0)
                return Keep(kMemoryTooSmall);
            writer->isMemory = true;
            writer->canSeek = true;
            writer->capacity = length;
            if (target != nullptr) {
                writer->memory = static_cast<uint8_t*>(const_cast<void*>(target));
            } else {
                void* mapped = ::mmap(nullptr, length, PROT_READ | PROT_WRITE,
                                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (mapped == MAP_FAILED)
                    return Keep(kNoMemory);
                writer->memory = static_cast<uint8_t*>(mapped);
                writer->ownsMapping = true;
            }
            break;
        default:
            return Keep(kBadArguments);
    }
    if (password != nullptr)
        writer->password = password;
    handle = writer.release();
    return Keep(kSuccess);
}

namespace {

Result Check(Handle handle) {
    if (handle == nullptr)
        return kBadArguments;
    if (handle->mode != kCreating)
        return kMixedModes;
    return kSuccess;
}

}  // namespace

Result Add(Handle handle, std::u16string_view name, const void* source, uint32_t length,
           uint32_t kind) {
    if (const Result result = Check(handle); result != kSuccess)
        return Keep(result);
    try {
        return Keep(handle->AddEntry(name, source, length, kind));
    } catch (const std::bad_alloc&) {
        return Keep(kNoMemory);
    }
}

Result GetMemory(Handle handle, void** memory, uint32_t* length) {
    if (const Result result = Check(handle); result != kSuccess)
        return Keep(result);
    if (!handle->isMemory)
        return Keep(kNotMemory);
    const Result result = handle->End();
    if (memory != nullptr)
        *memory = handle->memory;
    if (length != nullptr)
        *length = static_cast<uint32_t>(handle->written);
    return Keep(result);
}

Result Close(Handle handle) {
    if (const Result result = Check(handle); result != kSuccess)
        return Keep(result);
    const std::unique_ptr<Writer> writer(handle);
    Result result = kNoMemory;
    try {
        result = writer->End();
    } catch (const std::bad_alloc&) {
    }
    // Closing is where some file systems report a write that did not reach the disk.
    if (writer->ownsFd && ::close(writer->fd) != 0 && result == kSuccess)
        result = kWriteFailed;
    writer->mode = 0;
    return Keep(result);
}

bool IsHandle(Handle handle) {
    return handle != nullptr && handle->mode == kCreating;
}

uint32_t FormatResult(Result code, char* buffer, uint32_t size) {
    const char* text =
        TextOf(code == kLastResult ? lastResult.load(std::memory_order_relaxed) : code);
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (buffer != nullptr && size != 0) {
        const uint32_t copied = std::min(length, size - 1);
        std::memcpy(buffer, text, copied);
        buffer[copied] = '\0';
    }
    return length;
}

}  // namespace ZipWriter
