#include "engine/document/structure/external_object_cloner.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/structure/test_document_file.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using Testing::PdfBuilder;

class ExternalObjectClonerTest : public Testing::DocumentFileTest {
protected:
    void SetUp() override { target_ = LoadObjects({{1, "<< /Type /Catalog >>"}}); }

    // The object a reference of the target names.
    PDFObject* Target(const PDFObjectReference& reference) {
        return target_->LoadObjByRef(reference);
    }
    PDFObjectDictionary* TargetDictionary(const PDFObject* reference) {
        EXPECT_NE(reference, nullptr);
        EXPECT_EQ(reference->GetType(), EPOT_Reference);
        PDFObject* object = Target(*static_cast<const PDFObjectReference*>(reference));
        EXPECT_EQ(object->GetType(), EPOT_Dictionary);
        return static_cast<PDFObjectDictionary*>(object);
    }
    static uint32_t NumberOf(const PDFObject* reference) {
        return static_cast<const PDFObjectReference*>(reference)->GetObjectNumber();
    }
    static PDFObjectReference Ref(uint32_t number) { return PDFObjectReference(number, 0); }

    std::unique_ptr<PDFFile> target_;
};

TEST_F(ExternalObjectClonerTest, SharedObjectsStaySharedAndCyclesClose) {
    auto source = LoadObjects({
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /Annots [5 0 R] /Resources << /Font << /F1 6 0 R >> >> >>"},
        {4, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 6 0 R /F2 6 0 R >> >> >>"},
        {5, "<< /Type /Annot /Subtype /Text /P 3 0 R /Rect [0 0 1 1] >>"},
        {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
    });
    CloneMap map;
    // The parent is to be replaced by a node of the target (here its catalog, number 1).
    map.emplace(std::make_shared<PDFObjectReference>(2, 0),
                std::make_shared<PDFObjectReference>(1, 0));
    ExternalObjectCloner cloner(*source, *target_, map);

    const std::shared_ptr<PDFObjectReference> page3 = cloner.Clone(Ref(3));
    PDFObjectDictionary* copy3 = TargetDictionary(page3.get());
    EXPECT_EQ(NumberOf(copy3->GetObject("Parent")), 1u);
    auto* annots = static_cast<PDFObjectArray*>(copy3->GetObject("Annots"));
    PDFObjectDictionary* annot = TargetDictionary(annots->Get(0));
    // The annotation's /P names the copy of its page: the cycle closes in the target.
    EXPECT_EQ(NumberOf(annot->GetObject("P")), page3->GetObjectNumber());

    const std::shared_ptr<PDFObjectReference> page4 = cloner.Clone(Ref(4));
    auto* fonts3 = static_cast<PDFObjectDictionary*>(
        static_cast<PDFObjectDictionary*>(copy3->GetObject("Resources"))->GetObject("Font"));
    auto* fonts4 = static_cast<PDFObjectDictionary*>(
        static_cast<PDFObjectDictionary*>(TargetDictionary(page4.get())->GetObject("Resources"))
            ->GetObject("Font"));
    // One font, copied once, for both pages and both names.
    EXPECT_EQ(NumberOf(fonts3->GetObject("F1")), NumberOf(fonts4->GetObject("F1")));
    EXPECT_EQ(NumberOf(fonts4->GetObject("F1")), NumberOf(fonts4->GetObject("F2")));
    EXPECT_EQ(TargetDictionary(fonts4->GetObject("F1"))->GetObject("BaseFont")->GetType(),
              EPOT_Name);
    // Every copy is new in the target: pages 3, 4, the annotation and the font.
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(cloner.Clone(Ref(3))->GetObjectNumber(), page3->GetObjectNumber());
}

TEST_F(ExternalObjectClonerTest, MapOrdersByGenerationThenNumber) {
    CloneMapOrder less;
    auto a = std::make_shared<PDFObjectReference>(9, 0);
    auto b = std::make_shared<PDFObjectReference>(2, 1);
    auto c = std::make_shared<PDFObjectReference>(3, 1);
    EXPECT_TRUE(less(a, b));
    EXPECT_TRUE(less(b, c));
    EXPECT_FALSE(less(c, b));
    EXPECT_FALSE(less(a, std::make_shared<PDFObjectReference>(9, 0)));
}

TEST_F(ExternalObjectClonerTest, StreamsKeepTheirStoredDataAndEntries) {
    const std::string data = "\x01\x02\x03 raw, still encoded";
    auto source = LoadObjects({
        {1, "<< /Type /Catalog >>"},
        {2, PdfBuilder::Stream("/Type /XObject /Subtype /Form /Resources << /Font << /F 3 0 R >> >>"
                               " /Filter [/ASCIIHexDecode 4 0 R] /DecodeParms [null << /K 5 0 R >>]"
                               " /DL 77",
                               data)},
        {3, "<< /Type /Font >>"},
        {4, "/FlateDecode"},
        {5, "-1"},
    });
    CloneMap map;
    ExternalObjectCloner cloner(*source, *target_, map);
    const std::shared_ptr<PDFObjectReference> copy = cloner.Clone(Ref(2));
    auto* stream = static_cast<PDFObjectStream*>(Target(*copy));
    ASSERT_EQ(stream->GetType(), EPOT_Stream);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetDataSize()),
              data);
    EXPECT_EQ(stream->GetDataState(), StreamDataState::Decrypted);
    EXPECT_EQ(stream->GetDL(), 77);
    ASSERT_NE(stream->GetFilterArray(), nullptr);
    // References inside the parsed members and the other entries name copies.
    const PDFObject* filter = stream->GetFilterArray()->Get(1);
    EXPECT_EQ(Target(*static_cast<const PDFObjectReference*>(filter))->GetType(), EPOT_Name);
    auto* parms = static_cast<PDFObjectDictionary*>(stream->GetDecodeParmsArray()->Get(1));
    EXPECT_EQ(Target(*static_cast<const PDFObjectReference*>(parms->GetObject("K")))->GetType(),
              EPOT_Int);
    auto* resources = static_cast<PDFObjectDictionary*>(stream->GetObject("Resources"));
    auto* fonts = static_cast<PDFObjectDictionary*>(resources->GetObject("Font"));
    EXPECT_NE(NumberOf(fonts->GetObject("F")), 3u);
    EXPECT_EQ(TargetDictionary(fonts->GetObject("F"))->GetCount(), 1u);
    EXPECT_EQ(map.size(), 4u);
    // The source keeps no raw copy of its own.
    auto* original = static_cast<PDFObjectStream*>(Get(*source, 2));
    EXPECT_EQ(original->GetDataState(), StreamDataState::NotLoaded);
}

TEST_F(ExternalObjectClonerTest, DecodedDataInMemoryIsCopiedDecoded) {
    auto source = LoadObjects({
        {1, "<< /Type /Catalog >>"},
        {2, PdfBuilder::Stream("/Filter /ASCIIHexDecode", "48656C6C6F>")},
    });
    // The source holds the decoded content, as a page being edited would.
    PDFObjectStream* original = source->Load_Source_Stream(Ref(2));
    ASSERT_EQ(original->GetDataState(), StreamDataState::Decoded);
    CloneMap map;
    ExternalObjectCloner cloner(*source, *target_, map);
    auto* stream = static_cast<PDFObjectStream*>(Target(*cloner.Clone(Ref(2))));
    EXPECT_EQ(stream->GetDataState(), StreamDataState::Decoded);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetDataSize()),
              "Hello");
}

TEST_F(ExternalObjectClonerTest, CopiedDataSurvivesReadingUntilTheSave) {
    // No file holds a copy's bytes: reading its content, as drawing a page does, must leave
    // them for the next reader and for the save.
    auto source = LoadObjects({
        {1, "<< /Type /Catalog >>"},
        {2, PdfBuilder::Stream("/Filter /ASCIIHexDecode", "48656C6C6F>")},
    });
    CloneMap map;
    ExternalObjectCloner cloner(*source, *target_, map);
    auto* stream = static_cast<PDFObjectStream*>(Target(*cloner.Clone(Ref(2))));
    EXPECT_EQ(stream->GetDecodedData(*target_), "Hello");
    EXPECT_EQ(stream->GetDecodedData(*target_), "Hello");
    EXPECT_EQ(stream->GetDataState(), StreamDataState::Decoded);
}

TEST_F(ExternalObjectClonerTest, UnreadableStreamsBecomeNullObjects) {
    auto source = LoadObjects({
        {1, "<< /Type /Catalog >>"},
        {2, "[3 0 R 3 0 R]"},
        {3, PdfBuilder::Stream("", std::string(300, 'x'))},
    });
    // The stream's dictionary is read; then the file loses its data.
    ASSERT_EQ(Get(*source, 3)->GetType(), EPOT_Stream);
    std::filesystem::resize_file(source->GetPath(), 400);
    CloneMap map;
    ExternalObjectCloner cloner(*source, *target_, map);
    const std::shared_ptr<PDFObjectReference> array = cloner.Clone(Ref(2));
    auto* copy = static_cast<PDFObjectArray*>(Target(*array));
    ASSERT_EQ(copy->GetType(), EPOT_Array);
    for (size_t i = 0; i < 2; ++i) {
        const auto* element = static_cast<const PDFObjectReference*>(copy->Get(i));
        EXPECT_EQ(Target(*element)->GetType(), EPOT_Null);
    }
    // Not mapped: each reference got its own Null object.
    EXPECT_NE(NumberOf(copy->Get(0)), NumberOf(copy->Get(1)));
    EXPECT_EQ(map.size(), 1u);
}

TEST_F(ExternalObjectClonerTest, ReferenceToReferenceFailsAfterTheCopyIsComplete) {
    auto source = LoadObjects({
        {1, "<< /Type /Catalog >>"},
        {2, "<< /A 3 0 R >>"},
        {4, "<< /B 2 0 R >>"},
    });
    // The reader never makes one (a reference at the top of an object reads as a number), but
    // an edit in memory can.
    source->SetObject(std::make_shared<PDFObjectReference>(4, 0), 3, 0);
    CloneMap map;
    ExternalObjectCloner cloner(*source, *target_, map);
    const std::string message = ErrorOf<CObjects_Exception>([&] { cloner.Clone(Ref(2)); }, 15);
    EXPECT_NE(message.find("Reference to reference"), std::string::npos) << message;
    EXPECT_NE(message.find("Core::Document::CloneExternalObject"), std::string::npos) << message;
    // Every registered copy names copies only: the reference's copy names the copy of 4,
    // whose /B names the copy of 2.
    ASSERT_EQ(map.size(), 3u);
    const auto three = map.at(std::make_shared<PDFObjectReference>(3, 0));
    const auto four = map.at(std::make_shared<PDFObjectReference>(4, 0));
    const auto two = map.at(std::make_shared<PDFObjectReference>(2, 0));
    EXPECT_EQ(NumberOf(Target(*three)), four->GetObjectNumber());
    EXPECT_EQ(NumberOf(static_cast<PDFObjectDictionary*>(Target(*four))->GetObject("B")),
              two->GetObjectNumber());
    // A retry with the same map answers the registered object.
    EXPECT_EQ(cloner.Clone(Ref(2))->GetObjectNumber(), two->GetObjectNumber());
}

TEST_F(ExternalObjectClonerTest, MissingObjectsAreCopiedAsNull) {
    auto source = LoadObjects({{1, "<< /Type /Catalog >>"}, {2, "<< /Missing 40 0 R >>"}});
    CloneMap map;
    ExternalObjectCloner cloner(*source, *target_, map);
    PDFObjectDictionary* copy = TargetDictionary(cloner.Clone(Ref(2)).get());
    EXPECT_EQ(Target(*static_cast<PDFObjectReference*>(copy->GetObject("Missing")))->GetType(),
              EPOT_Null);
}

TEST_F(ExternalObjectClonerTest, LongChainsAndDirectObjectsNeedNoRecursion) {
    // 30000 objects, each naming the next: a recursive copy would run out of stack.
    std::map<uint32_t, std::string> objects{{1, "<< /Type /Catalog >>"}};
    constexpr uint32_t kCount = 30000;
    for (uint32_t n = 2; n < kCount; ++n) {
        objects[n] = "<< /Next " + std::to_string(n + 1) + " 0 R >>";
    }
    objects[kCount] = "<< /Last true /First 2 0 R >>";
    auto source = LoadObjects(objects);
    CloneMap map;
    ExternalObjectCloner cloner(*source, *target_, map);
    cloner.Clone(Ref(2));
    EXPECT_EQ(map.size(), kCount - 1);

    // Rewriting a direct object of the target: its references name copies.
    PDFObjectArray direct;
    direct.Add(PDFObjectReference(kCount, 0));
    PDFObjectDictionary inner;
    inner.SetObject("X", PDFObjectReference(2, 0));
    direct.Add(inner);
    cloner.Rewrite(direct);
    EXPECT_EQ(NumberOf(direct.Get(0)),
              map.at(std::make_shared<PDFObjectReference>(kCount, 0))->GetObjectNumber());
    EXPECT_EQ(NumberOf(static_cast<PDFObjectDictionary*>(direct.Get(1))->GetObject("X")),
              map.at(std::make_shared<PDFObjectReference>(2, 0))->GetObjectNumber());
    EXPECT_EQ(map.size(), kCount - 1);
}

}  // namespace
}  // namespace Core
