// The Word conversion job on hand-made pages: the page scale, where each page stands in the
// output, headers and footers by their kind, the stops and the saving questions, a page or a
// document the word processor refuses (its recording stand-in), another file for a refused
// destination and the opening of the result.
#include "convert/word/word_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/strings/native_path.h"
#include "convert/word/word_automation_fakes.h"
#include "convert/word/word_test_support.h"
#include "convert/worker_dialogs.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page_repository.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_object_stream.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::PdfBuilder;
using Core::Testing::ScratchFolder;
using namespace Testing;

constexpr uint32_t kLockedQuestion = 5453;
constexpr int32_t kYes = 6;

// The process's log goes to a folder of its own, made before any test writes to it.
class LogFolder final : public ::testing::Environment {
public:
    LogFolder() {
        ::setenv("XDG_DATA_HOME", (scratch_.Path() / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (scratch_.Path() / "cache").c_str(), 1);
    }
    static std::string Read() {
        std::string log;
        std::error_code error;
        for (const auto& entry :
             fs::recursive_directory_iterator(Instance().scratch_.Path() / "data", error)) {
            if (entry.is_regular_file())
                log += ScratchFolder::Read(entry.path());
        }
        return log;
    }
    static LogFolder& Instance() {
        static LogFolder* const folder = [] {
            auto* made = new LogFolder;
            // The framework owns its environments.
            ::testing::AddGlobalTestEnvironment(made);
            return made;
        }();
        return *folder;
    }

private:
    ScratchFolder scratch_;
};
const LogFolder& kLogFolder = LogFolder::Instance();

class Document final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

struct PageSpec {
    std::string text;
    float width = 612;
    float height = 792;
};

// Pages of the given sizes, each with one line of Helvetica text (none for an empty text).
std::string MakeFile(const std::vector<PageSpec>& pages) {
    PdfBuilder pdf;
    const uint32_t count = static_cast<uint32_t>(pages.size());
    std::string kids;
    for (uint32_t i = 0; i < count; ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    pdf.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.Object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + ">>");
    pdf.Object(3, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    for (uint32_t i = 0; i < count; ++i) {
        pdf.Object(4 + 2 * i,
                   "<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(pages[i].width) +
                       " " + std::to_string(pages[i].height) + "] /Contents " +
                       std::to_string(5 + 2 * i) + " 0 R /Resources <</Font <</F1 3 0 R>>>>>>");
        const std::string content = pages[i].text.empty()
                                        ? std::string()
                                        : "BT /F1 12 Tf 72 500 Td (" + pages[i].text + ") Tj ET";
        pdf.Object(5 + 2 * i, PdfBuilder::Stream("", content));
    }
    const int64_t xref =
        pdf.Xref(pdf.Objects(), "/Size " + std::to_string(4 + 2 * count) + " /Root 1 0 R");
    return pdf.Finish(xref);
}

std::vector<PageSpec> Texts(const std::vector<std::string>& texts) {
    std::vector<PageSpec> pages;
    for (const std::string& text : texts)
        pages.push_back({text});
    return pages;
}

// A job of the pages with its questions answered from the script; the word processor is the
// recorder's stand-in when one is given, else absent.
struct Job {
    Job(Core::Document& document, std::vector<int32_t> pages, const fs::path& output,
        Recorder* recorder = nullptr, bool open = false)
        : answerer(std::make_shared<ScriptedAnswerer>()),
          path(StringHelpers::FromNativePath(output)),
          converter(&document, std::move(pages), &path, open, recorder != nullptr) {
        converter.SetDialogs(answerer);
        Recorder& shown = recorder != nullptr ? *recorder : noWord;
        converter.SetAutomationEnvironment(Recording(shown));
    }
    std::vector<uint32_t> Asked() const {
        std::vector<uint32_t> ids;
        for (const WorkerMessage& message : answerer->GetMessages())
            ids.push_back(message.textId);
        return ids;
    }
    Recorder noWord;
    std::shared_ptr<ScriptedAnswerer> answerer;
    std::u16string path;
    Converter converter;
};

// The main part of a package, as text.
std::string MainPart(const ScratchFolder& scratch, const fs::path& docx) {
    const auto listed = RunTool(scratch, {"unzip", "-o", "-q", docx.string(), "word/document.xml",
                                          "-d", (scratch / "unzipped").string()});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    return ReadUtf16File(scratch / "unzipped/word/document.xml");
}

TEST(WordConverterTest, PagesLargerThanTheLargestSideShrinkToItAndOthersKeepTheirSize) {
    ScratchFolder scratch;
    Document document;
    // 1583.7166 / 2000 by hand; an A4 page and one just at the limit keep their size.
    ASSERT_TRUE(document.Load(
        scratch.Write(
            "sizes.pdf",
            MakeFile({{"", 2000, 1000}, {"", 1000, 2000}, {"", 595, 842}, {"", 1583.7166f, 100}})),
        {}));
    const float expected[] = {0.7918583f, 0.7918583f, 1.0f, 1.0f};
    for (int32_t i = 0; i < 4; ++i) {
        Core::Page* page = document.GetPageRepository().GetLoadedPage(i);
        ASSERT_NE(page, nullptr);
        EXPECT_NEAR(Converter::ComputePageScale(*page), expected[i], 1e-6) << i;
    }
}

TEST(WordConverterTest, EachPageStandsFirstInTheMiddleLastOrAloneInTheOutput) {
    const struct {
        const char* name;
        std::vector<int32_t> pages;
        std::vector<int32_t> positions;
        std::vector<std::string> words;
    } cases[] = {
        {"one page", {1}, {kOnlyPage}, {"Beta"}},
        {"a list starting at page 4",
         {3, 4, 5},
         {kFirstPage, kMiddlePage, kLastPage},
         {"Delta", "Epsilon", "Zeta"}},
        {"pages in reverse", {1, 0}, {kFirstPage, kLastPage}, {"Beta", "Alpha"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        Document document;
        ASSERT_TRUE(document.Load(
            scratch.Write("six.pdf",
                          MakeFile(Texts({"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"}))),
            {}));
        Job job(document, c.pages, scratch / "out.docx");
        job.converter.Run();
        EXPECT_EQ(job.converter.GetPositions(), c.positions);
        ASSERT_TRUE(job.converter.IsSucceeded());
        EXPECT_TRUE(job.Asked().empty());
        // The package holds the pages' words in the list's order, and no other page's.
        const std::string text = MainPart(scratch, scratch / "out.docx");
        size_t at = 0;
        for (const std::string& word : c.words) {
            const size_t found = text.find(">" + word + "<", at);
            ASSERT_NE(found, std::string::npos) << word << "\n" << text;
            at = found;
        }
        for (const char* other : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"}) {
            if (std::find(c.words.begin(), c.words.end(), other) == c.words.end())
                EXPECT_EQ(text.find(other), std::string::npos) << other;
        }
    }
}

// A text set of the kind, as the program's header manager holds it.
void AddTextSet(Core::Document& document, Core::CoreColontitleMng& manager,
                Core::ColontitleKind kind, const std::string& text, int y) {
    Core::PageResources resources(document.GetRepository());
    const std::string font = resources.AddResource(document.GetRepository()->GetHelveticaFont());
    const std::string content =
        "BT /" + font + " 12 Tf 72 " + std::to_string(y) + " Td (" + text + ") Tj ET";
    auto sequence = std::make_unique<Core::PageElementSequence>();
    Core::PDFObjectStream stream{std::string_view(content)};
    stream.SetDataState(Core::StreamDataState::Decoded);
    stream.SetReleasable(false);
    sequence->LoadContentStream(&stream, resources);
    auto set = std::make_unique<Core::Colontitle>(kind, document.CreateColontitlePage(nullptr));
    std::vector<std::unique_ptr<Core::CPhrase>> runs;
    const auto& shown = static_cast<const Core::TextObject&>(*sequence->GetChild(0));
    runs.push_back(std::make_unique<Core::CPhrase>(*shown.GetRuns()[0]));
    set->AddPhrases(std::move(runs));
    set->BuildTextBlocks();
    manager.InsertColontitle(std::move(set));
}

TEST(WordConverterTest, HeadersAndFootersApplyByTheirKindToOddAndEvenPages) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("two.pdf", MakeFile(Texts({"First", "Second"}))), {}));
    auto owned = std::make_unique<Core::CoreColontitleMng>(document);
    Core::CoreColontitleMng& manager = *owned;
    document.SetColontitleManager(std::move(owned));
    AddTextSet(document, manager, Core::AllPages, "EVERYPAGE", 40);
    AddTextSet(document, manager, Core::EvenPages, "EVENHEAD", 750);
    AddTextSet(document, manager, Core::OddPages, "ODDHEAD", 760);
    // Index 0 is page 1, an odd page: kinds 1 and 3; index 1 takes kinds 1 and 2.
    const std::map<int32_t, std::vector<std::pair<const char*, bool>>> expected = {
        {0, {{"EVERYPAGE", true}, {"ODDHEAD", true}, {"EVENHEAD", false}}},
        {1, {{"EVERYPAGE", true}, {"ODDHEAD", false}, {"EVENHEAD", true}}},
    };
    for (const auto& [index, texts] : expected) {
        SCOPED_TRACE(index);
        const fs::path out = scratch / ("page" + std::to_string(index) + ".docx");
        Job job(document, {index}, out);
        job.converter.Run();
        ASSERT_TRUE(job.converter.IsSucceeded());
        const std::string text = MainPart(scratch, out);
        for (const auto& [word, present] : texts)
            EXPECT_EQ(text.find(word) != std::string::npos, present) << word << "\n" << text;
        // Headers and footers are floating objects in front of everything (z-index 2).
        EXPECT_NE(text.find("z-index:2"), std::string::npos);
    }
}

TEST(WordConverterTest, AStopBeforeAnyPageAsksNothingAndSavesNothing) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("two.pdf", MakeFile(Texts({"One", "Two"}))), {}));
    Job job(document, {0, 1}, scratch / "out.docx", nullptr, true);
    job.converter.Cancel();
    job.converter.Run();
    EXPECT_TRUE(job.Asked().empty());
    EXPECT_FALSE(job.converter.IsSucceeded());
    EXPECT_FALSE(fs::exists(scratch / "out.docx"));
    job.converter.OpenResult();
    EXPECT_TRUE(job.noWord.calls.empty()) << job.noWord.Calls();
}

TEST(WordConverterTest, APageWithoutObjectsStillGetsItsPlaceAndItsSection) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("blank.pdf", MakeFile(Texts({"", "After"}))), {}));
    Job job(document, {0, 1}, scratch / "out.docx");
    job.converter.Run();
    EXPECT_EQ(job.converter.GetPositions(), (std::vector<int32_t>{kFirstPage, kLastPage}));
    ASSERT_TRUE(job.converter.IsSucceeded());
    const std::string text = MainPart(scratch, scratch / "out.docx");
    // Nothing floats: no anchor paragraph, no picture element.
    const std::string first = text.substr(0, text.find("<w:sectPr"));
    EXPECT_EQ(first.find("<w:pict>"), std::string::npos) << text;
    EXPECT_EQ(first.find("<v:"), std::string::npos) << text;
    EXPECT_NE(text.find(">After<"), std::string::npos) << text;
    // Two page sizes: the empty page's section and the next one's.
    size_t sizes = 0;
    for (size_t at = text.find("<w:pgSz"); at != std::string::npos;
         at = text.find("<w:pgSz", at + 1))
        ++sizes;
    EXPECT_GE(sizes, 2u) << text;
}

// Three pages through the word processor's stand-in, of version 12: page documents made one
// by one, then merged.
TEST(WordConverterTest, APageDocumentThatCannotBeMadeIsLoggedAndTheNextPageIsNotTheLast) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(
        document.Load(scratch.Write("three.pdf", MakeFile(Texts({"One", "Two", "Three"}))), {}));
    Recorder word;
    // The second page document is never written.
    word.failAt["Document.SaveAs"] = 2;
    Job job(document, {0, 1, 2}, scratch / "out.docx", &word);
    job.converter.Run();
    EXPECT_EQ(job.converter.GetPositions(),
              (std::vector<int32_t>{kFirstPage, kMiddlePage, kMiddlePage}));
    ASSERT_TRUE(job.converter.IsSucceeded());
    EXPECT_TRUE(fs::exists(scratch / "out.docx"));
    // The user is told at the end which page the result lacks.
    const std::vector<WorkerMessage> told = job.answerer->GetMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, u"An error occurred during conversion of page 2");
    const std::vector<BaseConverter::LeftOutPage> left = job.converter.GetLeftOutPages();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].pageIndex, 1);
    EXPECT_TRUE(left[0].loaded);
    // The two page documents merged, the result saved by the word processor as .docx (16).
    EXPECT_NE(word.Calls().find("Document.SaveAs(out.docx, 16)"), std::string::npos)
        << word.Calls();
    const std::string log = LogFolder::Read();
    EXPECT_NE(log.find("\tPage 0"), std::string::npos) << log;
    EXPECT_NE(log.find("\tPage 2"), std::string::npos) << log;
    EXPECT_NE(log.find("Critical Page Exception : 1 failed."), std::string::npos) << log;
    EXPECT_EQ(log.find("Critical Page Exception : 0"), std::string::npos) << log;
}

TEST(WordConverterTest, ARefusedDestinationAsksForAnotherFileWhichTheWordProcessorSaves) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("two.pdf", MakeFile(Texts({"One", "Two"}))), {}));
    Recorder word;
    // Two page documents, then the merged result refused at the destination.
    word.failAt["Document.SaveAs"] = 3;
    Job job(document, {0, 1}, scratch / "locked.docx", &word);
    job.answerer->SetAnswer(kLockedQuestion, kYes);
    job.answerer->AddSaveFile(scratch / "other");
    job.converter.Run();
    EXPECT_EQ(job.Asked(), std::vector<uint32_t>{kLockedQuestion});
    ASSERT_TRUE(job.converter.IsSucceeded());
    EXPECT_EQ(job.converter.GetResultPath(), StringHelpers::FromNativePath(scratch / "other.docx"));
    EXPECT_TRUE(fs::exists(scratch / "other.docx"));
    // The merged document is saved again, not merged once more.
    const std::string calls = word.Calls();
    const size_t refused = calls.find("Document.SaveAs(locked.docx, 16)");
    ASSERT_NE(refused, std::string::npos) << calls;
    const size_t saved = calls.find("Document.SaveAs(other.docx, 16)", refused);
    ASSERT_NE(saved, std::string::npos) << calls;
    EXPECT_EQ(calls.find("Documents.Add", refused), std::string::npos) << calls;
}

TEST(WordConverterTest, AnotherFileKeepsAWordExtensionOfAnyCaseAndGetsTheDefaultOtherwise) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("one.pdf", MakeFile(Texts({"One"}))), {}));
    // With the office suite found, ".docx" is the default and ".doc" is accepted too.
    const struct {
        const char* chosen;
        const char* path;
    } cases[] = {
        {"out/report.DOC", "out/report.DOC"},
        {"out/report.txt", "out/report.txt.docx"},
        {"out/report", "out/report.docx"},
        {"out/report.docx", "out/report.docx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        Job job(document, {0}, scratch / "out.docx");
        job.answerer->AddSaveFile(scratch / c.chosen);
        std::u16string path = u"unchanged";
        bool preferMerger = true;
        ASSERT_TRUE(job.converter.ChooseAnotherFile(path, preferMerger));
        EXPECT_EQ(path, StringHelpers::FromNativePath(scratch / c.path));
        EXPECT_FALSE(preferMerger);
    }
    Job cancelled(document, {0}, scratch / "out.docx");
    std::u16string path = u"unchanged";
    bool preferMerger = true;
    EXPECT_FALSE(cancelled.converter.ChooseAnotherFile(path, preferMerger));
    EXPECT_EQ(path, u"unchanged");
    EXPECT_TRUE(preferMerger);
}

TEST(WordConverterTest, AFileTheWordProcessorCannotOpenFailsTheExportOnceAndSavesNothing) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("two.pdf", MakeFile(Texts({"One", "Two"}))), {}));
    Recorder word;
    // Version 11 takes one document of all pages, opened after the last.
    word.version = "11.0";
    word.failing.insert("Documents.Open");
    Job job(document, {0, 1}, scratch / "out.doc", &word, true);
    job.converter.Run();
    EXPECT_EQ(job.Asked(), std::vector<uint32_t>{9508});
    EXPECT_FALSE(job.converter.IsSucceeded());
    EXPECT_FALSE(fs::exists(scratch / "out.doc"));
    word.calls.clear();
    job.converter.OpenResult();
    EXPECT_TRUE(word.calls.empty()) << word.Calls();
}

TEST(WordConverterTest, TheResultOpensOnlyWhenAskedAndSaved) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("one.pdf", MakeFile(Texts({"One"}))), {}));
    // Without the word processor the desktop shows the package.
    Job shown(document, {0}, scratch / "shown.docx", nullptr, true);
    shown.converter.Run();
    shown.converter.OpenResult();
    EXPECT_EQ(shown.noWord.Calls(), "show shown.docx\n");
    Job quiet(document, {0}, scratch / "quiet.docx", nullptr, false);
    quiet.converter.Run();
    quiet.converter.OpenResult();
    EXPECT_TRUE(quiet.noWord.calls.empty()) << quiet.noWord.Calls();
    // Through the word processor: it is reached again and the desktop's program shows the
    // file; the hidden document stays open until then.
    Recorder word;
    Job viaWord(document, {0}, scratch / "word.docx", &word, true);
    viaWord.converter.Run();
    ASSERT_TRUE(viaWord.converter.IsSucceeded());
    EXPECT_EQ(word.Calls().find("Application.Quit"), std::string::npos) << word.Calls();
    word.calls.clear();
    viaWord.converter.OpenResult();
    EXPECT_NE(word.Calls().find("show word.docx"), std::string::npos) << word.Calls();
}

}  // namespace
}  // namespace Converter::WordConverter
