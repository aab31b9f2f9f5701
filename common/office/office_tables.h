#pragma once

#include <string>
#include <vector>

// The pieces of office product codes: which applications and suites a code names, per
// generation. Built once, on first use, and never changed.
namespace OfficeTables {

// Applications: 0 Outlook, 1 Word, 2 Excel, 3 PowerPoint, 4 Publisher.
inline constexpr int kApplicationCount = 5;
// Generations: 0 Office 2003, 1 Office 2007, 2 Office 2010.
inline constexpr int kGenerationCount = 3;

// The code of the stand-alone application product of a generation ("1B", "001B", ...).
const std::u16string& ApplicationCode(int application, int generation);
// The installer feature that holds the application inside a suite ("WORDFiles", ...).
const std::u16string& ApplicationFeature(int application);
// The suite codes of a generation, by suite number.
const std::vector<std::u16string>& SuiteCodes(int generation);

// Product code pieces and where they stand (positions counted from the opening brace).
inline constexpr char16_t kSuffix2003[] = u"-6000-11D3-8CFE-0150048383C9";
inline constexpr std::size_t kSuffix2003Position = 9;
inline constexpr char16_t kSuffix2007[] = u"000000FF1CE";
inline constexpr std::size_t kSuffix2007Position = 26;
inline constexpr char16_t kVersion2007[] = u"12";
inline constexpr char16_t kVersion2010[] = u"14";
inline constexpr std::size_t kVersionPosition = 3;
// The two-character application or suite field of 2003 codes, the four-character one of later.
inline constexpr std::size_t kField2003Position = 3;
inline constexpr std::size_t kField2003Length = 2;
inline constexpr std::size_t kFieldPosition = 10;
inline constexpr std::size_t kFieldLength = 4;

// The Office 2007 compatibility pack: suite 4 of 2007.
inline constexpr int kCompatibilityPackSuite = 4;

}  // namespace OfficeTables
