/*
 * Turns the settings and totals records into fixed byte images and back, and moves those images to
 * and from one file, settings first and totals at offset 3000. Both records go through the same
 * word helpers, and each Decode lays its input over the record's own Encode, so whatever the input
 * lacks keeps its value. Changes to the totals pass through CheckedAmount, which throws before
 * anything is stored. The file functions don't throw for a failed system call but return its errno
 * in a FileResult.
 */
#include "calculator/engine/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace TillCalc {
namespace {

// Shifting an unsigned copy fixes the byte order whatever the host's own, and is well defined for
// negatives: 525 (0x20D) is stored as 0D 02 00 00. The caller must leave four bytes of room at the
// offset.
void PutWord(uint8_t* bytes, std::size_t offset, int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Each byte is widened to unsigned before the shift, so a high byte of 0x80 or more cannot
// overflow a signed int. FF FF FF FF comes back as -1.
int32_t GetWord(const uint8_t* bytes, std::size_t offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(u);
}

// The settings' field offsets.
constexpr std::size_t kTaxRates = 20;
constexpr std::size_t kDepartmentTypes = 36;
constexpr std::size_t kPresetPrices = 68;
// Twelve bytes per slot: department, status, price. The 100 slots end at 1300, where the decimal
// places begin.
constexpr std::size_t kPlus = 100;
constexpr std::size_t kDecimalPlaces = 1300;
constexpr std::size_t kClerkPasswords = 1304;
// The last field; it ends at 1324, and the rest of the 3000 bytes is written as zero.
constexpr std::size_t kManagerPassword = 1320;

// The totals' reserved words: offsets 0 and 160.
constexpr int kReservedWords[] = {0, 40};

// Closes the descriptor when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same number twice, and the second close could hit a descriptor opened
    // in between.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now; the errno of a failed close, else 0.
    int Close() {
        int result = ::close(fd_) == 0 ? 0 : errno;
        // Forgotten even when the close failed, so that the destructor doesn't close it again.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Takes errno as it stands, so it has to be called right after the failed call. In a return
// statement the result is built before a FileDescriptor's destructor runs, so its close cannot
// replace the error.
FileResult Failure() {
    return FileResult{false, errno};
}

// Reads up to `size` bytes, fewer only at the end of the file.
bool ReadUpTo(int fd, std::string& out, std::size_t size) {
    out.assign(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        // One read may deliver less than asked for, so each pass continues behind the bytes
        // already there; an interrupted call is simply repeated.
        ssize_t n = ::read(fd, out.data() + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // Cut to what arrived, so that Decode can tell missing bytes from zeros.
    out.resize(done);
    return true;
}

// Writes at explicit offsets without using the file position, and goes on after a partial write
// until all bytes are out.
bool WriteAllAt(int fd, const uint8_t* data, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::array<uint8_t, SettingsRecord::kSize> SettingsRecord::Encode() const {
    std::array<uint8_t, kSize> bytes{};
    PutWord(bytes.data(), 0, operateMode);
    PutWord(bytes.data(), 4, dateMode);
    PutWord(bytes.data(), 8, zeroPrice);
    PutWord(bytes.data(), 12, discountRate);
    PutWord(bytes.data(), 16, taxSystem);
    for (int i = 0; i < kTaxCount; ++i)
        PutWord(bytes.data(), kTaxRates + 4 * i, taxRates[i]);
    for (int d = 0; d < kDepartmentCount; ++d) {
        PutWord(bytes.data(), kDepartmentTypes + 4 * d, departmentTaxTypes[d]);
        PutWord(bytes.data(), kPresetPrices + 4 * d, presetPrices[d]);
    }
    for (int n = 0; n < kPluSlots; ++n) {
        // PLU n starts at 100 + 12n: PLU 7 has its department at 184, status at 188 and price at
        // 192.
        PutWord(bytes.data(), kPlus + 12 * n, plus[n].department);
        PutWord(bytes.data(), kPlus + 12 * n + 4, plus[n].status);
        PutWord(bytes.data(), kPlus + 12 * n + 8, plus[n].price);
    }
    PutWord(bytes.data(), kDecimalPlaces, decimalPlaces);
    for (int c = 0; c < 4; ++c)
        PutWord(bytes.data(), kClerkPasswords + 4 * c, clerkPasswords[c]);
    PutWord(bytes.data(), kManagerPassword, managerPassword);
    return bytes;
}

void SettingsRecord::Decode(std::string_view read) {
    // Starting from the current values is what makes a short input harmless to the later fields: 8
    // bytes replace operateMode and dateMode only.
    std::array<uint8_t, kSize> bytes = Encode();
    // Input beyond the record's size is ignored.
    std::memcpy(bytes.data(), read.data(), std::min(read.size(), kSize));
    const uint8_t* b = bytes.data();
    operateMode = GetWord(b, 0);
    dateMode = GetWord(b, 4);
    zeroPrice = GetWord(b, 8);
    discountRate = GetWord(b, 12);
    taxSystem = GetWord(b, 16);
    for (int i = 0; i < kTaxCount; ++i)
        taxRates[i] = GetWord(b, kTaxRates + 4 * i);
    for (int d = 0; d < kDepartmentCount; ++d) {
        departmentTaxTypes[d] = GetWord(b, kDepartmentTypes + 4 * d);
        presetPrices[d] = GetWord(b, kPresetPrices + 4 * d);
    }
    for (int n = 0; n < kPluSlots; ++n) {
        plus[n].department = GetWord(b, kPlus + 12 * n);
        plus[n].status = GetWord(b, kPlus + 12 * n + 4);
        plus[n].price = GetWord(b, kPlus + 12 * n + 8);
    }
    decimalPlaces = GetWord(b, kDecimalPlaces);
    for (int c = 0; c < 4; ++c)
        clerkPasswords[c] = GetWord(b, kClerkPasswords + 4 * c);
    managerPassword = GetWord(b, kManagerPassword);
}

int32_t CheckedAmount(int64_t value) {
    // Compared in 64 bits, before the narrowing could lose anything; both limits themselves are
    // allowed.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw AmountRangeError{};
    return static_cast<int32_t>(value);
}

// NaN would pass both comparisons, hence the separate test for finite values. The cast drops any
// fraction (72.9 gives 72), so a caller that wants rounding must round first.
int32_t CheckedAmount(double value) {
    if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        throw AmountRangeError{};
    return static_cast<int32_t>(value);
}

// PLU 1 is word 41 and PLU 98 is word 138, the last one. PLU 99 would fall past the end and uses
// word 37, between the "%" and "CASH" pairs. Other numbers, 0 included, give -1.
int TotalsRecord::PluWord(int plu) {
    if (plu >= 1 && plu <= 98)
        return 40 + plu;
    if (plu == 99)
        return 37;
    return -1;
}

// "CA" is absent because a department's amount and count aren't adjacent, while every kind listed
// here has its count in the next word.
int TotalsRecord::KindWord(std::string_view kind) {
    static constexpr std::pair<std::string_view, int> kKinds[] = {
        {"VD", 21}, {"REF", 23}, {"REFDEPART", 25}, {"CHECK", 27}, {"CHARGE", 29},
        {"RA", 31}, {"PO", 33},  {"%", 35},         {"CASH", 38},
    };
    for (const auto& [name, word] : kKinds) {
        if (name == kind)
            return word;
    }
    return -1;
}

int32_t TotalsRecord::PluCount(int plu) const {
    int word = PluWord(plu);
    return word < 0 ? 0 : words_[word];
}

void TotalsRecord::PostTotals(int department, int32_t amount, std::string_view kind,
                              int32_t count) {
    int word = -1;
    int countWord = -1;
    if (kind == "CA") {
        if (department < 1 || department > kDepartmentCount)
            return;
        // Amounts fill words 1 to 8 and counts 9 to 16: department 3 uses words 3 and 11.
        word = department;
        countWord = 8 + department;
    } else {
        word = KindWord(kind);
        if (word < 0)
            return;
        countWord = word + 1;
    }
    // Both sums are formed in 64 bits and checked before either is stored; storing the first at
    // once would leave an amount without its count if the second threw.
    int32_t newAmount = CheckedAmount(int64_t{words_[word]} + amount);
    int32_t newCount = CheckedAmount(int64_t{words_[countWord]} + count);
    words_[word] = newAmount;
    words_[countWord] = newCount;
}

// Taxes 1 to 4 are words 17 to 20. The number isn't checked here, so the caller must keep it in
// that range.
void TotalsRecord::AddTaxTotal(int tax, int64_t amount) {
    words_[17 + tax - 1] = CheckedAmount(words_[17 + tax - 1] + amount);
}

// A PLU without a word is ignored; a sum out of range throws and leaves the old count.
void TotalsRecord::AddPluCount(int plu, int32_t delta) {
    int word = PluWord(plu);
    if (word >= 0)
        words_[word] = CheckedAmount(int64_t{words_[word]} + delta);
}

KindTotal TotalsRecord::ReadKindTotal(std::string_view kind) const {
    int word = KindWord(kind);
    if (word < 0)
        return {};
    return KindTotal{words_[word], words_[word + 1]};
}

std::array<uint8_t, TotalsRecord::kSize> TotalsRecord::Encode() const {
    std::array<uint8_t, kSize> bytes{};
    for (std::size_t i = 0; i < words_.size(); ++i)
        PutWord(bytes.data(), 4 * i, words_[i]);
    for (int reserved : kReservedWords)
        PutWord(bytes.data(), 4 * reserved, 0);
    return bytes;
}

void TotalsRecord::Decode(std::string_view read) {
    std::array<uint8_t, kSize> bytes = Encode();
    std::memcpy(bytes.data(), read.data(), std::min(read.size(), kSize));
    for (std::size_t i = 0; i < words_.size(); ++i)
        words_[i] = GetWord(bytes.data(), 4 * i);
    // Dropped after the copy, so stray values in the file cannot make two otherwise equal records
    // differ.
    for (int reserved : kReservedWords)
        words_[reserved] = 0;
}

std::filesystem::path SettingsFilePath(const std::filesystem::path& folder) {
    return folder / kSettingsFileName;
}

FileResult ReadSettingsFile(const std::filesystem::path& file, SettingsRecord& settings,
                            TotalsRecord& totals) {
    int raw = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // Created only when missing; the new file is empty, both reads then return nothing, and the
    // records keep their values.
    if (raw < 0 && errno == ENOENT)
        raw = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    FileDescriptor fd(raw);
    if (fd.Get() < 0)
        return Failure();
    std::string settingsBytes;
    std::string totalsBytes;
    // The second read continues where the first stopped, so the order matters. Both must succeed
    // before either record is decoded; that keeps the records untouched on failure.
    if (!ReadUpTo(fd.Get(), settingsBytes, SettingsRecord::kSize) ||
        !ReadUpTo(fd.Get(), totalsBytes, TotalsRecord::kSize))
        return Failure();
    settings.Decode(settingsBytes);
    totals.Decode(totalsBytes);
    return {};
}

FileResult WriteSettingsFile(const std::filesystem::path& file, const SettingsRecord& settings,
                             const TotalsRecord& totals) {
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.Get() < 0)
        return Failure();
    std::array<uint8_t, SettingsRecord::kSize> settingsBytes = settings.Encode();
    std::array<uint8_t, TotalsRecord::kSize> totalsBytes = totals.Encode();
    if (!WriteAllAt(fd.Get(), settingsBytes.data(), settingsBytes.size(), 0) ||
        !WriteAllAt(fd.Get(), totalsBytes.data(), totalsBytes.size(), SettingsRecord::kSize))
        return Failure();
    // Closed explicitly because a write error may surface only here, and the destructor would
    // discard it.
    if (int error = fd.Close(); error != 0)
        return FileResult{false, error};
    return {};
}

FileResult WriteTotalsInPlace(const std::filesystem::path& file, const TotalsRecord& totals) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return {};
    // Neither O_CREAT nor O_TRUNC: the settings already in the file must survive.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return Failure();
    // The size is asked of the open descriptor, so it belongs to the very file about to be
    // written.
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        return Failure();
    // The totals have their place after the settings; a shorter file holds no totals to replace.
    if (info.st_size < static_cast<off_t>(SettingsRecord::kSize + TotalsRecord::kSize))
        return {};
    std::array<uint8_t, TotalsRecord::kSize> bytes = totals.Encode();
    if (!WriteAllAt(fd.Get(), bytes.data(), bytes.size(), SettingsRecord::kSize))
        return Failure();
    if (int error = fd.Close(); error != 0)
        return FileResult{false, error};
    return {};
}

}  // namespace TillCalc
