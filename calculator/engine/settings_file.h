#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// "initialSetting.dat": the register's settings (3000 bytes) followed by its running totals (556
// bytes), every field a signed 32-bit little-endian integer.
namespace TillCalc {

inline constexpr int kDepartmentCount = 8;
inline constexpr int kPluSlots = 100;  // PLU 0 has a slot but is never sold.
inline constexpr int kTaxCount = 4;
inline constexpr const char* kSettingsFileName = "initialSetting.dat";

struct PluEntry {
    int32_t department = 1;
    int32_t status = 0;  // 0 fixed price, 1 open price.
    int32_t price = -1;  // -1: not programmed.
};

// The settings; a default record holds the values the settings dialog opens with.
struct SettingsRecord {
    static constexpr std::size_t kSize = 3000;

    int32_t operateMode = 1;  // 0 journal tape, 1 customer receipt, 2 report, 3 report and reset.
    int32_t dateMode = 0;     // 0 month-day-year, 1 day-month-year.
    int32_t zeroPrice = 0;    // 1 refuses a department key without an amount.
    int32_t discountRate = 0;
    int32_t taxSystem = 1;  // 0 USA, 1 Canadian, 2 VAT.
    std::array<int32_t, kTaxCount> taxRates{};
    std::array<int32_t, kDepartmentCount> departmentTaxTypes;
    std::array<int32_t, kDepartmentCount> presetPrices;
    std::array<PluEntry, kPluSlots> plus{};
    int32_t decimalPlaces = 2;
    std::array<int32_t, 4> clerkPasswords{};
    int32_t managerPassword = 0;

    SettingsRecord() {
        departmentTaxTypes.fill(-1);
        presetPrices.fill(-1);
    }

    std::array<uint8_t, kSize> Encode() const;
    // The fields of `bytes` laid over this record's own: a short read keeps the rest.
    void Decode(std::string_view bytes);
};

// Amount and count of one kind of booking.
struct KindTotal {
    int32_t amount = 0;
    int32_t count = 0;
};

// The running totals, kept as the record's 139 words so that every field sits at its offset.
class TotalsRecord {
public:
    static constexpr std::size_t kSize = 556;

    int32_t DepartmentAmount(int department) const { return words_[1 + department - 1]; }
    int32_t DepartmentCount(int department) const { return words_[9 + department - 1]; }
    int32_t TaxTotal(int tax) const { return words_[17 + tax - 1]; }
    // PLUs 1 to 98 have their own words; PLU 99 counts in the word at offset 148.
    int32_t PluCount(int plu) const;

    // Adds to the department pair ("CA") or the kind's pair; other kinds change nothing. Throws
    // AmountRangeError, changing nothing, when a sum leaves the 32-bit range.
    void PostTotals(int department, int32_t amount, std::string_view kind, int32_t count);
    void AddTaxTotal(int tax, int64_t amount);
    void AddPluCount(int plu, int32_t delta);
    // The pair of "VD", "REF", "REFDEPART", "CHECK", "CHARGE", "RA", "PO", "%" or "CASH"; zero for
    // anything else.
    KindTotal ReadKindTotal(std::string_view kind) const;
    void ResetTotals() { words_.fill(0); }

    std::array<uint8_t, kSize> Encode() const;
    void Decode(std::string_view bytes);

    bool operator==(const TotalsRecord&) const = default;

private:
    static int PluWord(int plu);
    // The word of a kind's amount; its count follows it. -1 for no kind.
    static int KindWord(std::string_view kind);

    std::array<int32_t, kSize / 4> words_{};
};

// A sum or product that a 32-bit field cannot hold.
struct AmountRangeError {};

// The value when a 32-bit field holds it; else AmountRangeError.
int32_t CheckedAmount(int64_t value);
int32_t CheckedAmount(double value);

// An operation on the file: its errno when it failed.
struct FileResult {
    bool ok = true;
    int error = 0;
};

std::filesystem::path SettingsFilePath(const std::filesystem::path& folder);

// Reads the file of the folder into the records (creating it empty when missing); on failure
// the records are left as given.
FileResult ReadSettingsFile(const std::filesystem::path& file, SettingsRecord& settings,
                            TotalsRecord& totals);
// Creates or truncates the file and writes both records.
FileResult WriteSettingsFile(const std::filesystem::path& file, const SettingsRecord& settings,
                             const TotalsRecord& totals);
// Writes the totals in place at their offset when the file holds both records; a missing file
// or one too short for the totals is left alone.
FileResult WriteTotalsInPlace(const std::filesystem::path& file, const TotalsRecord& totals);

}  // namespace TillCalc
