#include "resources/embedded_face_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/output_buffer.h"
#include "fonts/font_cmap.h"
#include "fonts/font_resource.h"
#include "fonts/free_type.h"
#include "fonts/free_type_face.h"
#include "fonts/parsed_cmap_cache.h"
#include "fonts/system_font_list.h"
#include "objects/pdf_objects.h"
#include "resources/repository.h"
#include "resources/test_object_file.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using Testing::ObjectFile;

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string Saved(PDFObject& object) {
    CMemory_Output_Buffer out;
    object.Save(out);
    return out.GetString();
}

// A blank document whose installed fonts are one file as the default family.
class Document {
public:
    explicit Document(const fs::path& defaultFile)
        : objects_({{1, "<< /Type /Catalog >>"}}),
          installed_({Entry(defaultFile)}),
          repository_(std::make_unique<Repository>(objects_.File())) {
        repository_->SetInstalledFonts(&installed_);
    }

    std::shared_ptr<FontResource> DefaultFont() { return repository_->GetDefaultFont(); }

    PDFObjectDictionary& FontDictionary(const std::shared_ptr<FontResource>& font) {
        return *static_cast<PDFObjectDictionary*>(
            objects_.File().LoadObjByRef(*font->GetReference()));
    }

    std::string BaseFont(const std::shared_ptr<FontResource>& font) {
        return Saved(*FontDictionary(font).GetObject("BaseFont"));
    }

    // The bytes of the descendant's FontFile2 stream.
    std::string Program(const std::shared_ptr<FontResource>& font) {
        PDFFile& file = objects_.File();
        auto* descendants =
            static_cast<PDFObjectArray*>(FontDictionary(font).GetObject("DescendantFonts"));
        auto* descendant = static_cast<PDFObjectDictionary*>(descendants->Get(0)->Resolve(file));
        auto* descriptor =
            static_cast<PDFObjectDictionary*>(descendant->GetObject("FontDescriptor"));
        auto* program =
            static_cast<PDFObjectStream*>(descriptor->GetObject("FontFile2")->Resolve(file));
        return {reinterpret_cast<const char*>(program->GetData()), program->GetDataSize()};
    }

private:
    static SystemFontEntry Entry(const fs::path& path) {
        SystemFontEntry entry;
        entry.familyName = "Times New Roman";
        entry.kind = kFamilyKindTrueType;
        entry.style = kStyleRegular;
        entry.path = path.string();
        return entry;
    }

    ObjectFile objects_;
    SystemFontList installed_;
    std::unique_ptr<Repository> repository_;
};

std::string FileBytes(const fs::path& path) {
    return ReadFontFile(path.string()).value_or(std::string());
}

class EmbeddedFaceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kDejaVuSans) || !fs::exists(kDejaVuSansBold))
            GTEST_SKIP() << "DejaVu Sans is not installed";
        EmbeddedFaceCache::Instance().Clear();
        font_ = scratch_ / "default.ttf";
        fs::copy_file(kDejaVuSans, font_);
    }
    void TearDown() override { EmbeddedFaceCache::Instance().Clear(); }

    // The glyph FreeType finds for the character in the file, independently of the embedding.
    static uint32_t GlyphOf(const char* path, char16_t character) {
        const std::string bytes = FileBytes(path);
        CFree_Type freeType;
        auto face = freeType.OpenMemoryFace(bytes);
        return face == nullptr ? 0 : face->CharIndex(character);
    }

    // The font's codes are Unicode values: each shows the file's own glyph of its character,
    // and the font's ToUnicode map reads it back.
    static void ExpectShows(FontResource& font, const char* path) {
        ASSERT_NE(font.GetToUnicode(), nullptr);
        for (const char16_t character : std::u16string(u"Aé€")) {
            const std::string code{static_cast<char>(character >> 8),
                                   static_cast<char>(character & 0xFF)};
            EXPECT_EQ(static_cast<uint32_t>(font.GetGlyphIndex(code)), GlyphOf(path, character));
            EXPECT_EQ(font.GetToUnicode()->GetUnicode(code), std::u16string(1, character));
        }
    }

    Testing::ScratchFolder scratch_;
    fs::path font_;
};

TEST_F(EmbeddedFaceCacheTest, DocumentsEmbeddingOneFileWriteItWholeFromOneDescription) {
    Document first(font_);
    Document second(font_);
    const std::shared_ptr<FontResource> a = first.DefaultFont();
    const std::shared_ptr<FontResource> b = second.DefaultFont();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(EmbeddedFaceCache::Instance().Size(), 1u);
    EXPECT_EQ(first.BaseFont(a), "/DejaVuSans");
    EXPECT_EQ(second.BaseFont(b), "/DejaVuSans");
    const std::string bytes = FileBytes(kDejaVuSans);
    EXPECT_EQ(first.Program(a), bytes);
    EXPECT_EQ(second.Program(b), bytes);
    ExpectShows(*a, kDejaVuSans);
    ExpectShows(*b, kDejaVuSans);
}

// A font file replaced by another (an update of the system's fonts) is read again: the document
// must not get the old file's glyphs under the new file's name.
TEST_F(EmbeddedFaceCacheTest, AFileChangedSinceItWasDescribedIsDescribedAgain) {
    Document before(font_);
    const std::shared_ptr<FontResource> old = before.DefaultFont();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(before.BaseFont(old), "/DejaVuSans");

    fs::copy_file(kDejaVuSansBold, font_, fs::copy_options::overwrite_existing);
    Document after(font_);
    const std::shared_ptr<FontResource> changed = after.DefaultFont();
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(after.BaseFont(changed), "/DejaVuSans-Bold");
    EXPECT_EQ(after.Program(changed), FileBytes(kDejaVuSansBold));
    ExpectShows(*changed, kDejaVuSansBold);
    EXPECT_EQ(EmbeddedFaceCache::Instance().Size(), 1u);
}

TEST_F(EmbeddedFaceCacheTest, WhatIsNoFontIsNotKept) {
    const fs::path text = scratch_.Write("notes.ttf", "not a font");
    Document document(text);
    const std::shared_ptr<FontResource> font = document.DefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(document.BaseFont(font), "/Times-Roman");
    EXPECT_EQ(EmbeddedFaceCache::Instance().Size(), 0u);
    Document missing(scratch_ / "missing.ttf");
    EXPECT_EQ(missing.BaseFont(missing.DefaultFont()), "/Times-Roman");
    EXPECT_EQ(EmbeddedFaceCache::Instance().Size(), 0u);
}

// Documents opened on several threads embed the default font at once; each gets a sound font,
// from the first description or its own.
TEST_F(EmbeddedFaceCacheTest, DocumentsOnSeveralThreadsEmbedTheFileAtOnce) {
    ParsedCMapCache::Instance().Clear();
    constexpr int kThreads = 4;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2; ++round) {
                Document document(font_);
                const std::shared_ptr<FontResource> font = document.DefaultFont();
                if (font == nullptr || document.BaseFont(font) != "/DejaVuSans") {
                    ++faults[t];
                    continue;
                }
                const std::string code("\x00\xe9", 2);
                faults[t] += font->GetToUnicode() == nullptr ||
                             font->GetToUnicode()->GetUnicode(code) != u"é" ||
                             font->GetGlyphIndex(code) == 0;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(faults, std::vector<int>(kThreads, 0));
    EXPECT_EQ(EmbeddedFaceCache::Instance().Size(), 1u);
}

}  // namespace
}  // namespace Core
