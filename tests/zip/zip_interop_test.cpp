#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/zip/archive.h"
#include "common/zip/test_zip_layout.h"
#include "common/zip/zip_writer.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Python's zipfile as a second reader: each entry's name, then its bytes in hex, a line each,
// after testzip has checked every CRC.
const char* kPythonReader = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    if len(sys.argv) > 2:
        archive.setpassword(sys.argv[2].encode())
    bad = archive.testzip()
    print("testzip", bad)
    for info in archive.infolist():
        print(info.filename, info.compress_type, archive.read(info.filename).hex())
)";

std::string PythonListing(const ScratchFolder& scratch, const std::filesystem::path& archive,
                          const std::string& password = {}) {
    const auto script = scratch.Write("reader.py", kPythonReader);
    std::vector<std::string> args = {"python3", script.string(), archive.string()};
    if (!password.empty())
        args.push_back(password);
    const auto result = RunTool(scratch, args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += digits[static_cast<uint8_t>(c) >> 4];
        out += digits[static_cast<uint8_t>(c) & 15];
    }
    return out;
}

// Whether a line of the text holds both pieces, the second at its end.
bool LineHas(const std::string& text, const std::string& piece, const std::string& end) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(piece) != std::string::npos && line.size() >= end.size() &&
            line.compare(line.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> SofficeArgs(const ScratchFolder& scratch, const std::string& format,
                                     const std::filesystem::path& file,
                                     const std::filesystem::path& outdir) {
    return {"soffice",       "-env:UserInstallation=file://" + (scratch / "profile").string(),
            "--headless",    "--convert-to",
            format,          "--outdir",
            outdir.string(), file.string()};
}

TEST(ZipInterop, AWorkbookRepackedEntryByEntryOpensAgain) {
    ScratchFolder scratch;
    const std::string csv = "Item,Count,Price\nPaper,12,3.5\nInk,3,19.99\nStamps,250,0.8\n";
    const auto source = scratch.Write("stock.csv", csv);
    auto converted = RunTool(scratch, SofficeArgs(scratch, "xlsx", source, scratch.Path()));
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const auto original = scratch / "stock.xlsx";
    ASSERT_TRUE(std::filesystem::exists(original)) << converted.out << converted.err;

    // Unpacked by Python, in the archive's order, each part into a file of its own.
    const auto parts = scratch / "parts";
    const auto unpack = scratch.Write("unpack.py",
                                      "import sys, zipfile\n"
                                      "with zipfile.ZipFile(sys.argv[1]) as archive:\n"
                                      "    for info in archive.infolist():\n"
                                      "        if not info.is_dir():\n"
                                      "            print(info.filename)\n"
                                      "            archive.extract(info, sys.argv[2])\n");
    const auto listed =
        RunTool(scratch, {"python3", unpack.string(), original.string(), parts.string()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<std::string> names;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    ASSERT_GE(names.size(), 5u);

    const auto repacked = scratch / "repacked" / "stock.xlsx";
    std::filesystem::create_directories(repacked.parent_path());
    {
        Common::ZIP::Archive archive(repacked);
        for (const std::string& name : names) {
            std::string windowsName = name;
            std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
            archive.AddFile(std::u16string(windowsName.begin(), windowsName.end()), parts / name);
        }
        archive.Close();
    }

    const auto tested = RunTool(scratch, {"unzip", "-t", repacked.string()});
    EXPECT_EQ(tested.exitCode, 0) << tested.out << tested.err;
    EXPECT_NE(tested.out.find("No errors detected"), std::string::npos) << tested.out;

    // Every part comes back byte for byte, its CRC checked, in the order added.
    const std::string listing = PythonListing(scratch, repacked);
    std::istringstream entries(listing);
    std::string line;
    std::getline(entries, line);
    EXPECT_EQ(line, "testzip None");
    for (const std::string& name : names) {
        ASSERT_TRUE(std::getline(entries, line));
        EXPECT_EQ(line, name + " 8 " + Hex(ScratchFolder::Read(parts / name)));
    }

    // The bytes themselves: local and central headers agree, with the writer's fields.
    const std::string bytes = ScratchFolder::Read(repacked);
    const ZipTesting::Layout layout = ZipTesting::ReadLayout(bytes);
    ASSERT_EQ(layout.entries.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const ZipTesting::CentralRecord& entry = layout.entries[i];
        EXPECT_EQ(entry.name, names[i]);
        EXPECT_EQ(entry.local.name, entry.name);
        EXPECT_EQ(entry.local.flags, entry.flags);
        EXPECT_EQ(entry.flags, 0x0002);
        EXPECT_EQ(entry.local.method, entry.method);
        EXPECT_EQ(entry.local.stamp, entry.stamp);
        EXPECT_EQ(entry.local.crc, entry.crc);
        EXPECT_EQ(entry.local.compressedSize, entry.compressedSize);
        EXPECT_EQ(entry.local.uncompressedSize, entry.uncompressedSize);
        EXPECT_EQ(entry.versionMadeBy, 0x0B17);
        EXPECT_EQ(entry.versionNeeded, 20);
        EXPECT_EQ(entry.local.extra.size(), 17u);
        EXPECT_EQ(entry.extra.size(), 9u);
        EXPECT_EQ(entry.externalAttributes >> 16, 0x8180u);  // regular file, owner read/write
    }

    // And LibreOffice reads the repacked workbook as the same table.
    const auto back = scratch / "back";
    auto csvAgain = RunTool(scratch, SofficeArgs(scratch, "csv", repacked, back));
    ASSERT_EQ(csvAgain.exitCode, 0) << csvAgain.err;
    EXPECT_EQ(ScratchFolder::Read(back / "stock.csv"), csv);
}

TEST(ZipInterop, ToolsReadWhatTheWriterMakes) {
    ScratchFolder scratch;
    std::string document;
    for (int i = 0; document.size() < 200000; ++i)
        document += "<w:p><w:r><w:t>Paragraph " + std::to_string(i) + "</w:t></w:r></w:p>\n";
    const auto part = scratch.Write("document.xml", document);
    const auto packed = scratch.Write("inner.zip", "PK not really");
    const auto empty = scratch.Write("empty.txt", "");
    const auto out = scratch / "tools.zip";
    const auto made = RunTool(
        scratch, {kPdfcore, "zip", out.string(), "word\\document.xml=" + part.string(),
                  "inner.zip=" + packed.string(), "empty.txt=" + empty.string(), "word/media/"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out, out.string() + ": 4 entries\n");

    const auto tested = RunTool(scratch, {"unzip", "-t", out.string()});
    EXPECT_EQ(tested.exitCode, 0) << tested.out;
    const auto info = RunTool(scratch, {"zipinfo", out.string()});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // zipinfo's methods: deflated at maximum ("defX"), stored ("stor").
    EXPECT_TRUE(LineHas(info.out, " defX ", " word/document.xml")) << info.out;
    EXPECT_TRUE(LineHas(info.out, " stor ", " inner.zip")) << info.out;
    EXPECT_TRUE(LineHas(info.out, " defX ", " empty.txt")) << info.out;
    EXPECT_TRUE(LineHas(info.out, " stor ", " word/media/")) << info.out;
    const auto extracted = RunTool(scratch, {"unzip", "-p", out.string(), "word/document.xml"});
    EXPECT_EQ(extracted.out, document);

    // Written to a pipe: sizes follow the data, and the readers still agree.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ZipWriter::Handle writer = nullptr;
    ASSERT_EQ(ZipWriter::Create(writer, &ends[1], 0, ZipWriter::kDescriptor, nullptr),
              ZipWriter::kSuccess);
    const auto piped = scratch / "piped.zip";
    const int file = ::open(piped.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The pipe holds the archive while it is written; small entries fit its buffer.
    const std::string small = document.substr(0, 3000);
    ASSERT_EQ(ZipWriter::Add(writer, u"a.xml", small.data(), static_cast<uint32_t>(small.size()),
                             ZipWriter::kMemory),
              ZipWriter::kSuccess);
    ASSERT_EQ(ZipWriter::Add(writer, u"b.zip", small.data(), static_cast<uint32_t>(small.size()),
                             ZipWriter::kMemory),
              ZipWriter::kSuccess);
    ASSERT_EQ(ZipWriter::Close(writer), ZipWriter::kSuccess);
    ::close(ends[1]);
    char chunk[4096];
    for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;)
        ASSERT_EQ(::write(file, chunk, static_cast<size_t>(got)), got);
    ::close(ends[0]);
    ::close(file);
    const auto pipedTest = RunTool(scratch, {"unzip", "-t", piped.string()});
    EXPECT_EQ(pipedTest.exitCode, 0) << pipedTest.out;
    const std::string listing = PythonListing(scratch, piped);
    EXPECT_EQ(listing, "testzip None\na.xml 8 " + Hex(small) + "\nb.zip 0 " + Hex(small) + "\n");
}

TEST(ZipInterop, EncryptedEntriesOpenWithThePassword) {
    ScratchFolder scratch;
    const std::string secret = "The quarterly figures, not for release.\n";
    const auto part = scratch.Write("secret.txt", secret + secret + secret);
    const auto stored = scratch.Write("secret.gz", secret);
    const auto out = scratch / "locked.zip";
    const auto made =
        RunTool(scratch, {kPdfcore, "zip", out.string(), "--password", "s3cr\xc3\xa9t",
                          "secret.txt=" + part.string(), "secret.gz=" + stored.string(), "d/"});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    const auto opened =
        RunTool(scratch, {"unzip", "-P", "s3cr\xc3\xa9t", "-p", out.string(), "secret.txt"});
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(opened.out, secret + secret + secret);
    const auto tested = RunTool(scratch, {"unzip", "-P", "s3cr\xc3\xa9t", "-t", out.string()});
    EXPECT_EQ(tested.exitCode, 0) << tested.out;
    const auto wrong = RunTool(scratch, {"unzip", "-P", "guess", "-p", out.string(), "secret.txt"});
    EXPECT_NE(wrong.out, secret + secret + secret);
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_EQ(PythonListing(scratch, out, "s3cr\xc3\xa9t"),
              "testzip None\nsecret.txt 8 " + Hex(secret + secret + secret) + "\nsecret.gz 0 " +
                  Hex(secret) + "\nd/ 0 \n");

    // Encrypted entries keep their descriptors and bit 0; the folder is not encrypted.
    const ZipTesting::Layout layout = ZipTesting::ReadLayout(ScratchFolder::Read(out));
    ASSERT_EQ(layout.entries.size(), 3u);
    EXPECT_EQ(layout.entries[0].flags, 0x000B);
    EXPECT_EQ(layout.entries[1].flags, 0x0009);
    EXPECT_EQ(layout.entries[1].compressedSize, secret.size() + 12);
    EXPECT_EQ(layout.entries[1].local.compressedSize, secret.size() + 12);
    EXPECT_EQ(layout.entries[2].flags, 0x0000);
}

}  // namespace
