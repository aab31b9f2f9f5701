/*
 * Checks the zip writer by building small archives in files, in memory, through pipes and on a
 * full device, then comparing the bytes with what is expected. A test usually has Create fill a
 * handle, Add put in entries and Close complete the archive; ReadLayout then parses the raw bytes
 * into records that are compared field by field. Contents turns an entry back into its data,
 * through zlib where it was deflated, so the comparison reaches the original bytes. Failures are
 * covered too: some spoil a single entry, others stop the writer for good.
 */
#include "common/zip/zip_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/zip/test_zip_layout.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using Core::Testing::ScratchFolder;
using ZipTesting::CentralRecord;
using ZipTesting::Layout;
using ZipTesting::ReadLayout;

// Window bits of -15 make zlib expect raw deflate data, without zlib's header and checksum, which
// is how a zip holds it. The spare output byte gives zlib somewhere to write even when nothing is
// expected, and lets a stream that is one byte too long show in the size. A cut or damaged stream
// does not reach Z_STREAM_END and comes back as a marker text that equals none of the test data.
std::string Inflated(const std::string& compressed, size_t expected) {
    std::string out(expected + 1, '\0');
    z_stream stream{};
    inflateInit2(&stream, -15);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : "<not a whole stream>";
}

// The zip CRC is the plain zlib one started from 0, so no bytes give 0, the value expected for the
// empty file further down.
uint32_t Crc(const std::string& bytes) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The entry's data as a reader gets it.
std::string Contents(const std::string& archive, const CentralRecord& entry) {
    const std::string stored = ZipTesting::StoredData(archive, entry);
    // Method 8 is deflate. Otherwise the bytes are returned as they lie in the archive, which is
    // right for method 0, the other one expected here.
    return entry.method == 8 ? Inflated(stored, entry.uncompressedSize) : stored;
}

// The pointer leads into layout.entries and holds only as long as that layout does. Without a
// match it is null; of several entries with one name the first is returned.
const CentralRecord* Find(const Layout& layout, const std::string& name) {
    for (const CentralRecord& entry : layout.entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// A writer on a file of the scratch folder, closed by the test.
struct FileArchive {
    explicit FileArchive(const ScratchFolder& scratch) : path(scratch / "out.zip") {
        // The aborting ASSERT macros cannot be used in a constructor, so a failed Create is noted
        // as a failure here and the test runs on.
        EXPECT_EQ(ZipWriter::Create(writer, path.c_str(), 0, ZipWriter::kFileName, nullptr),
                  ZipWriter::kSuccess);
    }
    // The data must not be empty: a memory source of length 0 is refused with kBadArguments.
    ZipWriter::Result Add(const std::u16string& name, const std::string& data) {
        return ZipWriter::Add(writer, name, data.data(), static_cast<uint32_t>(data.size()),
                              ZipWriter::kMemory);
    }
    // Closing comes before reading because the archive is not complete until then. Call it once,
    // as the last use of the writer.
    std::string CloseAndRead() {
        EXPECT_EQ(ZipWriter::Close(writer), ZipWriter::kSuccess);
        return ScratchFolder::Read(path);
    }
    std::filesystem::path path;
    ZipWriter::Handle writer = nullptr;
};

// Makes repetitive markup that deflates well but is not one constant run: the row numbers follow
// the length so far, 0, 16, 33, 50, 67, 84 and then 101 % 97 = 4. The last row is cut so that the
// result has exactly count bytes.
std::string Text(size_t count) {
    std::string text;
    while (text.size() < count)
        text += "<w:t>row " + std::to_string(text.size() % 97) + "</w:t>";
    return text.substr(0, count);
}

TEST(ZipWriter, NamesMethodsAndHeadersAsStored) {
    ScratchFolder scratch;
    FileArchive archive(scratch);
    const std::string body = Text(5000);
    struct Case {
        std::u16string given;
        std::string stored;
        uint16_t method;
    };
    // Backslashes become slashes and the names are stored as UTF-8. The last extension decides the
    // method, whatever its case: data.ZIP and a.Gz are already compressed and are stored, while
    // archive.zip.txt counts as txt and is deflated. A dot in a folder's name is no extension, so
    // dot.in/folder is deflated as well.
    const Case cases[] = {
        {u"word\\document.xml", "word/document.xml", 8},
        {u"data.ZIP", "data.ZIP", 0},
        {u"x.tgz", "x.tgz", 0},
        {u"nested/a.Gz", "nested/a.Gz", 0},
        {u"archive.zip.txt", "archive.zip.txt", 8},
        {u"no extension", "no extension", 8},
        {u"dot.in/folder", "dot.in/folder", 8},
        {u"caf\u00e9\\\u65e5\u672c.xml", "caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac.xml", 8},
    };
    for (const Case& c : cases)
        ASSERT_EQ(archive.Add(c.given, body), ZipWriter::kSuccess) << c.stored;
    const std::string bytes = archive.CloseAndRead();
    const Layout layout = ReadLayout(bytes);
    // This has to abort: the loop below indexes layout.entries by the position in cases and relies
    // on the entries keeping the order in which they were added.
    ASSERT_EQ(layout.entries.size(), std::size(cases));
    EXPECT_EQ(layout.entriesOnDisk, std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CentralRecord& entry = layout.entries[i];
        EXPECT_EQ(entry.name, cases[i].stored);
        EXPECT_EQ(entry.local.name, cases[i].stored);
        EXPECT_EQ(entry.method, cases[i].method) << entry.name;
        EXPECT_EQ(entry.local.method, cases[i].method);
        // Seekable target: the header is rewritten, no descriptor, no bit 3, and level 8's bit 1
        // on deflated entries; the language-encoding bit stays clear even for UTF-8 names.
        EXPECT_FALSE(entry.hasDescriptor);
        EXPECT_EQ(entry.flags, cases[i].method == 8 ? 0x0002 : 0x0000) << entry.name;
        EXPECT_EQ(entry.local.flags, entry.flags);
        // With the header rewritten after the data, the local record has to agree with the central
        // one on checksum, sizes and time, so a reader may use either of them.
        EXPECT_EQ(entry.local.crc, entry.crc);
        EXPECT_EQ(entry.local.compressedSize, entry.compressedSize);
        EXPECT_EQ(entry.local.uncompressedSize, entry.uncompressedSize);
        EXPECT_EQ(entry.local.stamp, entry.stamp);
        EXPECT_EQ(entry.versionMadeBy, 0x0B17);
        EXPECT_EQ(entry.versionNeeded, 20);
        EXPECT_EQ(entry.local.versionNeeded, 20);
        EXPECT_EQ(entry.uncompressedSize, body.size());
        EXPECT_EQ(entry.crc, Crc(body));
        // Data from memory has no file mode to carry over, so the upper 16 bits hold only the
        // regular file type, 0x8000, without permission bits.
        EXPECT_EQ(entry.externalAttributes, 0x80000000u);
        EXPECT_EQ(Contents(bytes, entry), body) << entry.name;
        // "UT" extras: three times in the local header, the modification time in the central.
        ASSERT_EQ(entry.local.extra.size(), 17u);
        // The block is the id UT, a two-byte length, a flag byte and the times. Length 13 is one
        // flag byte and three times of 4 bytes, and with the 4 bytes in front it makes 17. The
        // explicit 5 is needed because the literal holds a zero byte, at which the string would
        // otherwise end.
        EXPECT_EQ(entry.local.extra.substr(0, 5), std::string("UT\x0d\x00\x07", 5));
        ASSERT_EQ(entry.extra.size(), 9u);
        // The central block has length 5, one flag byte and one time, and so 9 bytes in all. The
        // flag byte stays 7, as in the local block, although two of the times it announces are
        // left out here.
        EXPECT_EQ(entry.extra.substr(0, 5), std::string("UT\x05\x00\x07", 5));
        // Bytes 5 to 8 of both blocks are the modification time.
        EXPECT_EQ(entry.extra.substr(5), entry.local.extra.substr(5, 4));
    }
    // The first entry is a deflated one, so its 5000 bytes must shrink below 1250. This catches
    // data that is marked as method 8 but hardly compressed.
    EXPECT_LT(layout.entries[0].compressedSize, body.size() / 4);
}

TEST(ZipWriter, AnArchiveWithoutEntriesIsItsEndRecord) {
    ScratchFolder scratch;
    FileArchive archive(scratch);
    const std::string bytes = archive.CloseAndRead();
    // The end record is the 4-byte signature and 18 more bytes. With no entries and no comment,
    // its counts, directory size, directory offset and comment length are all zero.
    EXPECT_EQ(bytes, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(ZipWriter, FilesCarryTheirTimesAttributesAndExecutableBit) {
    const char* oldZone = std::getenv("TZ");
    // The value is copied because setenv may overwrite or move the text that getenv points to. The
    // null check on oldZone later tells an unset variable from an empty one.
    const std::string saved = oldZone != nullptr ? oldZone : "";
    // The DOS time in a zip is local time, so the zone is fixed to make the expected stamp the
    // same on every machine. tzset makes the C library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    ScratchFolder scratch;
    // 2021-06-15 13:45:31 UTC.
    const std::time_t modified = 1623764731;
    const auto stamped = [&](const std::string& name, const std::string& data) {
        const auto path = scratch.Write(name, data);
        // The first element is the access time and the second the modification time. They lie 100
        // seconds apart so that a mix-up of the two shows in the extra block.
        const timespec times[2] = {{modified - 100, 0}, {modified, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    };
    // A DOS stub whose offset at 60 leads to "PE\0\0" more than 52 bytes before the end.
    std::string program(200, '\0');
    program[0] = 'M';
    program[1] = 'Z';
    // The offset is a little-endian number whose other bytes are already zero, so this one byte
    // makes it 100. In the 200-byte file the signature then starts 100 bytes before the end, well
    // over the 52 that are needed.
    program[60] = 100;
    program.replace(100, 4, std::string("PE\0\0", 4));
    // 152 - 100 leaves exactly 52 bytes, which is the largest distance that does not yet count as
    // a program.
    std::string tooShort = program.substr(0, 152);  // the signature only 52 bytes before the end
    std::string notPe = program;
    notPe.replace(100, 4, "PX\0\0");
    std::string ne = program;
    // An NE signature marks a Windows program just as PE does, so this file is expected to get the
    // execute bit too.
    ne.replace(100, 4, std::string("NE\0\0", 4));
    const auto programPath = stamped("setup.exe", program);
    const auto shortPath = stamped("short.exe", tooShort);
    const auto notPePath = stamped("notpe.exe", notPe);
    const auto nePath = stamped("ne.exe", ne);
    // The file is made read-only after it has been written and stamped; chmod leaves the access
    // and modification times as they are.
    const auto readOnlyPath = stamped("locked.txt", "fixed text");
    ::chmod(readOnlyPath.c_str(), 0444);
    const auto emptyPath = stamped("empty.txt", "");

    FileArchive archive(scratch);
    for (const auto& [name, path] : std::vector<std::pair<std::u16string, std::filesystem::path>>{
             {u"setup.exe", programPath},
             {u"short.exe", shortPath},
             {u"notpe.exe", notPePath},
             {u"ne.exe", nePath},
             {u"locked.txt", readOnlyPath},
             {u"empty.txt", emptyPath}}) {
        ASSERT_EQ(ZipWriter::Add(archive.writer, name, path.c_str(), 0, ZipWriter::kFileName),
                  ZipWriter::kSuccess);
    }
    // A folder needs no source, hence the null pointer. Its name is given without a slash and is
    // found below as media/, with the slash that the writer adds.
    ASSERT_EQ(ZipWriter::Add(archive.writer, u"media", nullptr, 0, ZipWriter::kFolder),
              ZipWriter::kSuccess);
    const std::string bytes = archive.CloseAndRead();
    // The zone can go back now because the stamps were made when the entries were added; reading
    // the layout only compares numbers.
    if (oldZone != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    const Layout layout = ReadLayout(bytes);
    ASSERT_EQ(layout.entries.size(), 7u);

    // Regular, owner read and write, archive bit; owner execute for the Windows programs.
    const uint32_t plain = (0x8000u | 0x0100u | 0x0080u) << 16 | 0x20u;
    EXPECT_EQ(Find(layout, "setup.exe")->externalAttributes, plain | 0x0040u << 16);
    EXPECT_EQ(Find(layout, "ne.exe")->externalAttributes, plain | 0x0040u << 16);
    EXPECT_EQ(Find(layout, "short.exe")->externalAttributes, plain);
    EXPECT_EQ(Find(layout, "notpe.exe")->externalAttributes, plain);
    // Without write permission the mode loses 0x0080 and the DOS side gains the read-only bit
    // 0x01, which turns 0x20 into 0x21.
    EXPECT_EQ(Find(layout, "locked.txt")->externalAttributes, (0x8000u | 0x0100u) << 16 | 0x21u);

    // Date (41 << 9 | 6 << 5 | 15) and time (13 << 11 | 45 << 5 | 31 / 2) of the last write.
    const uint32_t dos = (41u << 9 | 6u << 5 | 15u) << 16 | (13u << 11 | 45u << 5 | 15u);
    const CentralRecord& setup = *Find(layout, "setup.exe");
    EXPECT_EQ(setup.stamp, dos);
    const std::string unixTime("\xfb\xae\xc8\x60", 4);  // 1623764731 little-endian
    EXPECT_EQ(setup.extra.substr(5), unixTime);
    EXPECT_EQ(setup.local.extra.substr(5, 4), unixTime);
    // The access time follows the modification time. It is 100 seconds earlier, and 100 is 0x64,
    // so the low byte falls from 0xFB to 0x97.
    EXPECT_EQ(setup.local.extra.substr(9, 4), std::string("\x97\xae\xc8\x60", 4));  // access

    // An empty file is deflated into the encoding of nothing.
    const CentralRecord& empty = *Find(layout, "empty.txt");
    EXPECT_EQ(empty.method, 8);
    EXPECT_EQ(empty.uncompressedSize, 0u);
    EXPECT_EQ(empty.crc, 0u);
    // In these two bytes the lowest bit marks the last block, the next two choose the fixed codes,
    // and seven zero bits end the block: ten bits, filled up to sixteen. So a deflated entry of
    // nothing still takes 2 bytes.
    EXPECT_EQ(ZipTesting::StoredData(bytes, empty), std::string("\x03\x00", 2));

    const CentralRecord* folder = Find(layout, "media/");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->method, 0);
    // The upper half, 0x41C0, is the directory type 0x4000 with read, write and search for the
    // owner, 0x01C0. The lower half is the DOS directory bit 0x10.
    EXPECT_EQ(folder->externalAttributes, 0x41C00010u);
    EXPECT_EQ(folder->compressedSize, 0u);
    EXPECT_EQ(folder->uncompressedSize, 0u);
}

TEST(ZipWriter, RefusedNamesAndSourcesLeaveTheOtherEntries) {
    ScratchFolder scratch;
    FileArchive archive(scratch);
    const std::string data = "data";
    struct Case {
        std::u16string name;
        ZipWriter::Result result;
    };
    // The name is measured twice: up to 260 UTF-16 units, then up to 259 bytes of UTF-8. 129
    // two-byte characters and one n are 258 + 1 = 259 bytes and just fit.
    const Case cases[] = {
        {u"", ZipWriter::kBadArguments},
        {std::u16string(261, u'n'), ZipWriter::kBadArguments},
        // 260 units pass the first limit, but their 260 UTF-8 bytes not the second.
        {std::u16string(260, u'n'), ZipWriter::kBadArguments},
        {std::u16string(259, u'n'), ZipWriter::kSuccess},
        // 130 two-byte characters are 260 bytes.
        {std::u16string(130, u'\u00e9'), ZipWriter::kBadArguments},
        {std::u16string(129, u'\u00e9') + u"n", ZipWriter::kSuccess},
    };
    for (const Case& c : cases)
        EXPECT_EQ(archive.Add(c.name, data), c.result) << c.name.size();
    EXPECT_EQ(ZipWriter::Add(archive.writer, u"missing.txt", (scratch / "not-there.txt").c_str(), 0,
                             ZipWriter::kFileName),
              ZipWriter::kCannotOpen);
    // A folder given as a file source counts as one that cannot be opened.
    EXPECT_EQ(ZipWriter::Add(archive.writer, u"folder.txt", scratch.Path().c_str(), 0,
                             ZipWriter::kFileName),
              ZipWriter::kCannotOpen);
    EXPECT_EQ(ZipWriter::Add(archive.writer, u"null.txt", nullptr, 4, ZipWriter::kMemory),
              ZipWriter::kBadArguments);
    // A valid pointer with length 0 is refused as well. An empty entry has to come from an empty
    // file, as in the test of times and attributes.
    EXPECT_EQ(ZipWriter::Add(archive.writer, u"none.txt", "x", 0, ZipWriter::kMemory),
              ZipWriter::kBadArguments);
    EXPECT_EQ(ZipWriter::Add(archive.writer, u"kind.txt", "x", 1, 9), ZipWriter::kBadArguments);
    // A source that cannot be read is a failure of that entry, not an empty entry.
    const auto path = scratch.Write("write-only.txt", "secret");
    // Reading from a write-only descriptor fails for any user, root included, whereas file
    // permissions would not stop root.
    const int writeOnly = ::open(path.c_str(), O_WRONLY);
    EXPECT_EQ(
        ZipWriter::Add(archive.writer, u"unreadable.txt", &writeOnly, 0, ZipWriter::kDescriptor),
        ZipWriter::kReadFailed);
    ::close(writeOnly);
    // The writer still takes entries after all these refusals, the failed read included. A failed
    // write is different: it blocks the later entries, as the full device shows.
    ASSERT_EQ(archive.Add(u"last.txt", data), ZipWriter::kSuccess);
    const std::string bytes = archive.CloseAndRead();
    const Layout layout = ReadLayout(bytes);
    // Just the three successful additions are listed: two names of exactly 259 bytes and last.txt.
    ASSERT_EQ(layout.entries.size(), 3u);
    EXPECT_EQ(layout.entries[0].name.size(), 259u);
    EXPECT_EQ(layout.entries[1].name.size(), 259u);
    EXPECT_EQ(layout.entries[2].name, "last.txt");
    EXPECT_EQ(Contents(bytes, layout.entries[2]), data);
}

TEST(ZipWriter, HandleChecksAndResultTexts) {
    EXPECT_EQ(ZipWriter::Add(nullptr, u"a", "a", 1, ZipWriter::kMemory), ZipWriter::kBadArguments);
    EXPECT_EQ(ZipWriter::Close(nullptr), ZipWriter::kBadArguments);
    EXPECT_FALSE(ZipWriter::IsHandle(nullptr));
    char text[64];
    // The text belongs to the failed Add and Close above, both kBadArguments; the IsHandle call in
    // between leaves the last result as it was. Another writer call placed before this line could
    // change the text.
    EXPECT_EQ(ZipWriter::FormatResult(ZipWriter::kLastResult, text, sizeof text),
              std::strlen("Caller: faulty arguments"));
    EXPECT_STREQ(text, "Caller: faulty arguments");

    struct Case {
        ZipWriter::Result code;
        const char* text;
    };
    // The texts are compared letter by letter, spelling included, so a change of wording in the
    // writer needs the same change here. Codes must match in full: 0x00000201 is not taken for its
    // neighbour 0x00000200.
    const Case cases[] = {
        {0x00000000, "Success"},
        {0x00000100, "Culdn't duplicate handle"},
        {0x00000200, "Couldn't create/open file"},
        {0x00000300, "Failed to allocate memory"},
        {0x00000400, "Error writing to file"},
        {0x00000500, "File not found in the zipfile"},
        {0x00000600, "Still more data to unzip"},
        {0x00000700, "Zipfile is corrupt or not a zipfile"},
        {0x00000800, "Error reading file"},
        {0x00010000, "Caller: faulty arguments"},
        {0x00020000, "Caller: can only get memory of a memory zipfile"},
        {0x00030000, "Caller: not enough space allocated for memory zipfile"},
        {0x00040000, "Caller: there was a previous error"},
        {0x00050000, "Caller: additions to the zip have already been ended"},
        {0x00060000, "Zip-bug: the anticipated size turned out wrong"},
        {0x00070000, "Caller: the file had already been partially unzipped"},
        {0x00080000, "Caller: mixing creation and opening of zip"},
        {0x01000000, "Zip-bug: internal initialisation not completed"},
        {0x02000000, "Zip-bug: trying to seek the unseekable"},
        {0x04000000, "Zip-bug: tried to change mind, but not allowed"},
        {0x05000000, "Zip-bug: an internal error during flation"},
        {0x00000201, "unknown zip result code"},
    };
    for (const Case& c : cases) {
        char buffer[128];
        EXPECT_EQ(ZipWriter::FormatResult(c.code, buffer, sizeof buffer), std::strlen(c.text));
        EXPECT_STREQ(buffer, c.text);
    }
    // Cut to the buffer, terminated; nothing copied without a buffer, the full length still.
    char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // The full text, Error writing to file, has 21 characters. Six bytes hold five of them and the
    // terminator; the x filling makes sure that the terminator comes from the call.
    EXPECT_EQ(ZipWriter::FormatResult(0x00000400, small, sizeof small), 21u);
    EXPECT_STREQ(small, "Error");
    EXPECT_EQ(ZipWriter::FormatResult(0x00000400, nullptr, 10), 21u);
    // With size 0 the buffer is left alone, so it still holds Error from the first call.
    EXPECT_EQ(ZipWriter::FormatResult(0x00000400, small, 0), 21u);
    EXPECT_STREQ(small, "Error");
}

TEST(ZipWriter, MemoryTargets) {
    ZipWriter::Handle writer = nullptr;
    // With neither a buffer nor a size there is no room to write into, and the handle must stay
    // null.
    EXPECT_EQ(ZipWriter::Create(writer, nullptr, 0, ZipWriter::kMemory, nullptr),
              ZipWriter::kMemoryTooSmall);
    EXPECT_EQ(writer, nullptr);

    // The writer's own mapping: entries, then the archive through GetMemory.
    ASSERT_EQ(ZipWriter::Create(writer, nullptr, 1 << 20, ZipWriter::kMemory, nullptr),
              ZipWriter::kSuccess);
    EXPECT_TRUE(ZipWriter::IsHandle(writer));
    const std::string body = Text(30000);
    ASSERT_EQ(ZipWriter::Add(writer, u"word/document.xml", body.data(),
                             static_cast<uint32_t>(body.size()), ZipWriter::kMemory),
              ZipWriter::kSuccess);
    void* memory = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(ZipWriter::GetMemory(writer, &memory, &length), ZipWriter::kSuccess);
    // GetMemory has completed the archive, so it can be parsed before Close. The bytes are copied
    // because the memory is the writer's own and the pointer should not be used after Close.
    const std::string bytes(static_cast<const char*>(memory), length);
    const Layout layout = ReadLayout(bytes);
    ASSERT_EQ(layout.entries.size(), 1u);
    EXPECT_EQ(Contents(bytes, layout.entries[0]), body);
    // Ended: no more entries; the end's result stays the close's.
    EXPECT_EQ(ZipWriter::Add(writer, u"late", "x", 1, ZipWriter::kMemory),
              ZipWriter::kAlreadyEnded);
    EXPECT_EQ(ZipWriter::Close(writer), ZipWriter::kSuccess);

    // A caller's buffer too small for the first entry: that entry and everything after fail.
    std::vector<uint8_t> buffer(100);
    // The entry's local header alone takes 30 + 7 + 17 = 54 of the 100 bytes, which leaves 46 for
    // the data.
    ASSERT_EQ(ZipWriter::Create(writer, buffer.data(), static_cast<uint32_t>(buffer.size()),
                                ZipWriter::kMemory, nullptr),
              ZipWriter::kSuccess);
    EXPECT_EQ(ZipWriter::Add(writer, u"big.bin", body.data(), static_cast<uint32_t>(body.size()),
                             ZipWriter::kMemory),
              ZipWriter::kMemoryTooSmall);
    EXPECT_EQ(ZipWriter::Add(writer, u"a", "a", 1, ZipWriter::kMemory), ZipWriter::kPreviousError);
    EXPECT_NE(ZipWriter::Close(writer), ZipWriter::kSuccess);

    // An archive that fills its buffer to the last byte is refused: one byte stays free.
    const std::string one = "z";
    // Local header 30 + 5 + 17, stored data 1, central header 46 + 5 + 9, end record 22.
    const uint32_t exact = 30 + 5 + 17 + 1 + 46 + 5 + 9 + 22;
    for (const uint32_t size : {exact, exact + 1}) {
        std::vector<uint8_t> room(size);
        ASSERT_EQ(ZipWriter::Create(writer, room.data(), size, ZipWriter::kMemory, nullptr),
                  ZipWriter::kSuccess);
        // Adding works at 135 bytes as well as at 136. The shortage shows only when the central
        // directory and the end record are written, which GetMemory does, and Close then repeats
        // that result.
        ASSERT_EQ(ZipWriter::Add(writer, u"z.zip", one.data(), 1, ZipWriter::kMemory),
                  ZipWriter::kSuccess);
        EXPECT_EQ(ZipWriter::GetMemory(writer, &memory, &length),
                  size == exact ? ZipWriter::kMemoryTooSmall : ZipWriter::kSuccess);
        EXPECT_EQ(ZipWriter::Close(writer),
                  size == exact ? ZipWriter::kMemoryTooSmall : ZipWriter::kSuccess);
    }

    // Only memory writers give memory.
    ScratchFolder scratch;
    FileArchive file(scratch);
    EXPECT_EQ(ZipWriter::GetMemory(file.writer, &memory, &length), ZipWriter::kNotMemory);
    file.CloseAndRead();
}

TEST(ZipWriter, AFullDeviceFailsThatEntryAndTheLaterOnes) {
    // Writes to this Linux device fail with no space left, so the error arises without filling a
    // real disk.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ZipWriter::Handle writer = nullptr;
    ASSERT_EQ(ZipWriter::Create(writer, &full, 0, ZipWriter::kDescriptor, nullptr),
              ZipWriter::kSuccess);
    EXPECT_EQ(ZipWriter::Add(writer, u"a.txt", "abc", 3, ZipWriter::kMemory),
              ZipWriter::kWriteFailed);
    EXPECT_EQ(ZipWriter::Add(writer, u"b.txt", "abc", 3, ZipWriter::kMemory),
              ZipWriter::kPreviousError);
    EXPECT_EQ(ZipWriter::Add(writer, u"c", nullptr, 0, ZipWriter::kFolder),
              ZipWriter::kPreviousError);
    // Close reports the first cause, kWriteFailed, and not the kPreviousError that the later
    // additions got.
    EXPECT_EQ(ZipWriter::Close(writer), ZipWriter::kWriteFailed);
    // The descriptor is the caller's: still open.
    EXPECT_GE(::fcntl(full, F_GETFD), 0);
    ::close(full);
}

TEST(ZipWriter, DescriptorTargetsKeepTheirPrefixAndAbsoluteOffsets) {
    ScratchFolder scratch;
    const auto path = scratch.Write("prefixed.zip", "");
    const int fd = ::open(path.c_str(), O_WRONLY);
    const std::string prefix(100, 'P');
    // The write leaves the descriptor at position 100, and the writer starts there instead of
    // going back to 0.
    ASSERT_EQ(::write(fd, prefix.data(), prefix.size()), 100);
    ZipWriter::Handle writer = nullptr;
    ASSERT_EQ(ZipWriter::Create(writer, &fd, 0, ZipWriter::kDescriptor, nullptr),
              ZipWriter::kSuccess);
    ASSERT_EQ(ZipWriter::Add(writer, u"a.txt", "hello", 5, ZipWriter::kMemory),
              ZipWriter::kSuccess);
    ASSERT_EQ(ZipWriter::Close(writer), ZipWriter::kSuccess);
    ::close(fd);
    const std::string bytes = ScratchFolder::Read(path);
    EXPECT_EQ(bytes.substr(0, 100), prefix);
    const Layout layout = ReadLayout(bytes);
    ASSERT_EQ(layout.entries.size(), 1u);
    // The offset counts from the start of the file and not from where the writer began, so a
    // reader of the whole file finds the entry without knowing about the prefix.
    EXPECT_EQ(layout.entries[0].localOffset, 100u);
    EXPECT_EQ(Contents(bytes, layout.entries[0]), "hello");
}

TEST(ZipWriter, ArchivesPast4GBAreRefusedNotWrapped) {
    ScratchFolder scratch;
    const auto path = scratch.Write("sparse.zip", "");
    const int fd = ::open(path.c_str(), O_WRONLY);
    // 5 GiB is past 4294967296, the first offset that 32 bits cannot hold; cut to 32 bits it would
    // pass for 1 GiB. The shift is done in off_t because it would overflow an int. Seeking alone
    // writes nothing, so the test needs no such disk space.
    ASSERT_GE(::lseek(fd, off_t{5} << 30, SEEK_SET), 0);
    ZipWriter::Handle writer = nullptr;
    ASSERT_EQ(ZipWriter::Create(writer, &fd, 0, ZipWriter::kDescriptor, nullptr),
              ZipWriter::kSuccess);
    EXPECT_EQ(ZipWriter::Add(writer, u"a.txt", "hello", 5, ZipWriter::kMemory),
              ZipWriter::kBadArguments);
    ZipWriter::Close(writer);
    ::close(fd);
}

TEST(ZipWriter, UnseekableTargetsGetDataDescriptors) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ZipWriter::Handle writer = nullptr;
    ASSERT_EQ(ZipWriter::Create(writer, &pipeEnds[1], 0, ZipWriter::kDescriptor, nullptr),
              ZipWriter::kSuccess);
    // Nothing reads the pipe until the archive is closed, so the whole archive has to fit in the
    // pipe's buffer, 64 KiB by default on Linux. Much larger bodies would make this single thread
    // wait forever.
    const std::string body = Text(3000);
    ASSERT_EQ(ZipWriter::Add(writer, u"deflated.xml", body.data(),
                             static_cast<uint32_t>(body.size()), ZipWriter::kMemory),
              ZipWriter::kSuccess);
    ASSERT_EQ(ZipWriter::Add(writer, u"stored.zip", body.data(), static_cast<uint32_t>(body.size()),
                             ZipWriter::kMemory),
              ZipWriter::kSuccess);
    // A stored entry of unknown length: its header announced no size, and there is no way back.
    int sourceEnds[2];
    ASSERT_EQ(::pipe(sourceEnds), 0);
    // The three bytes wait in the pipe's buffer. The writing end is closed before Add so that the
    // source has an end; otherwise the reading would block.
    ASSERT_EQ(::write(sourceEnds[1], "abc", 3), 3);
    ::close(sourceEnds[1]);
    EXPECT_EQ(ZipWriter::Add(writer, u"piped.gz", &sourceEnds[0], 0, ZipWriter::kDescriptor),
              ZipWriter::kCannotChangeMind);
    ::close(sourceEnds[0]);
    // The same through deflate is fine: the descriptor carries the sizes.
    ASSERT_EQ(::pipe(sourceEnds), 0);
    ASSERT_EQ(::write(sourceEnds[1], "abcabcabc", 9), 9);
    ::close(sourceEnds[1]);
    EXPECT_EQ(ZipWriter::Add(writer, u"piped.txt", &sourceEnds[0], 0, ZipWriter::kDescriptor),
              ZipWriter::kSuccess);
    ::close(sourceEnds[0]);
    ASSERT_EQ(ZipWriter::Close(writer), ZipWriter::kSuccess);
    ::close(pipeEnds[1]);
    std::string bytes;
    char chunk[4096];
    // The loop ends when read returns 0, which needs the writing end closed. Close on the writer
    // leaves the caller's descriptor open, so the test has closed it itself just before.
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<size_t>(got));
    ::close(pipeEnds[0]);

    const Layout layout = ReadLayout(bytes);
    ASSERT_EQ(layout.entries.size(), 3u);
    for (const CentralRecord& entry : layout.entries) {
        EXPECT_TRUE(entry.hasDescriptor) << entry.name;
        // Bit 3 tells a reader that checksum and sizes follow the data. The local header has gone
        // down the pipe by then and keeps a zero checksum, while descriptor and central record
        // carry the real values.
        EXPECT_EQ(entry.flags & 0x0008, 0x0008);
        EXPECT_EQ(entry.local.flags, entry.flags);
        EXPECT_EQ(entry.local.crc, 0u);
        EXPECT_EQ(entry.descriptorCrc, entry.crc);
        EXPECT_EQ(entry.descriptorCompressed, entry.compressedSize);
        EXPECT_EQ(entry.descriptorUncompressed, entry.uncompressedSize);
    }
    // The local sizes hold what was known in advance: for deflated memory the input length but not
    // the compressed one, for stored memory the compressed size as well, and for a pipe of unknown
    // length all bits set.
    EXPECT_EQ(layout.entries[0].local.compressedSize, 0u);
    EXPECT_EQ(layout.entries[0].local.uncompressedSize, body.size());
    EXPECT_EQ(layout.entries[1].local.compressedSize, body.size());
    EXPECT_EQ(layout.entries[2].local.uncompressedSize, 0xFFFFFFFFu);
    // The failed entry's header stays in the stream, unlisted.
    EXPECT_NE(bytes.find("piped.gz"), std::string::npos);
    EXPECT_EQ(Find(layout, "piped.gz"), nullptr);
    EXPECT_EQ(Contents(bytes, layout.entries[0]), body);
    EXPECT_EQ(Contents(bytes, layout.entries[1]), body);
    // The data comes out whole although the local header knew no length, because Contents takes
    // the uncompressed size from the central record.
    EXPECT_EQ(Contents(bytes, layout.entries[2]), "abcabcabc");
}

}  // namespace
