/*
 * Runs the HTML converter on small PDF files built in memory and checks the site it writes to a
 * scratch folder. MakeFile builds the document, Job joins a converter with scripted answers to its
 * questions, and Text reads a written file back for comparison. Some tests call the writing
 * methods directly; others go through Run, which leads through Begin, ProcessPage and Finish.
 * Answers and listeners have to be set before Run, since the questions come up while it works.
 */
#include "convert/html/html_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

namespace Converter::HtmlConverter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::PdfBuilder;
using Core::Testing::ScratchFolder;

class Document final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// Pages of 612 × 792 points, each with its contents (empty for none) and rotation.
std::string MakeFile(const std::vector<std::string>& contents, int rotate = 0) {
    PdfBuilder pdf;
    // Objects 1 to 3 are the catalog, the page tree and the font; page i is object 4 + 2i and its
    // content stream 5 + 2i. Two pages thus use 4, 5, 6 and 7. The /Kids list must follow the same
    // formula.
    const uint32_t count = static_cast<uint32_t>(contents.size());
    std::string kids;
    for (uint32_t i = 0; i < count; ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    pdf.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.Object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + ">>");
    pdf.Object(3, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    for (uint32_t i = 0; i < count; ++i) {
        pdf.Object(4 + 2 * i, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " +
                                  std::to_string(rotate) + " /Contents " +
                                  std::to_string(5 + 2 * i) +
                                  " 0 R /Resources <</Font <</F1 3 0 R>>>>>>");
        pdf.Object(5 + 2 * i, PdfBuilder::Stream("", contents[i]));
    }
    // /Size is one more than the highest object number: with two pages the last is 7 and the size
    // 8.
    const int64_t xref =
        pdf.Xref(pdf.Objects(), "/Size " + std::to_string(4 + 2 * count) + " /Root 1 0 R");
    return pdf.Finish(xref);
}

// The text goes into a PDF literal string as it is, so backslashes and unpaired parentheses would
// have to be escaped by the caller.
std::string Line(const std::string& text) {
    return "BT /F1 12 Tf 72 700 Td (" + text + ") Tj ET";
}

// The file's text after its byte order mark, which it must start with.
std::string Text(const fs::path& path) {
    const std::string bytes = ScratchFolder::Read(path);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << path;
    std::string text;
    // Takes the low byte of each little-endian UTF-16 unit and expects the high byte to be zero,
    // so the result compares with plain string literals. The bound drops a lone last byte. A
    // failed expectation is reported and reading goes on.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        EXPECT_EQ(bytes[i + 1], '\0') << "a character past ASCII in " << path;
        text.push_back(bytes[i]);
    }
    return text;
}

// A job of the pages with its questions answered from the script.
struct Job {
    // The converter is given a pointer to the caller's document, so the document must outlive the
    // job. The answerer stays reachable here, for scripting before Run and for reading its
    // messages afterwards.
    Job(Core::Document& document, std::vector<int32_t> pages, const fs::path& folder)
        : answerer(std::make_shared<ScriptedAnswerer>()),
          converter(&document, std::move(pages), folder) {
        converter.SetDialogs(answerer);
    }
    std::shared_ptr<ScriptedAnswerer> answerer;
    Converter converter;
};

const std::string kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n";

TEST(HtmlSiteTest, PageFilesAreNamedByTheirNumberWithAtLeastFourDigits) {
    // Indexes are zero-based: 9998 is the last whose number has four digits, and 10233 shows that
    // longer numbers are not cut.
    const std::pair<int32_t, std::u16string> cases[] = {{0, u"pg_0001.htm"},
                                                        {41, u"pg_0042.htm"},
                                                        {9998, u"pg_9999.htm"},
                                                        {10233, u"pg_10234.htm"}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(GetPageFileName(index), name) << index;
}

TEST(HtmlSiteTest, TheFramesetShowsTheFirstPageOfTheListAndThePageListLinksEveryEntry) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("one.pdf", MakeFile({""})), {}));
    struct Case {
        std::vector<int32_t> pages;
        std::string first;
        std::string links;
    };
    // A repeated page keeps both links; with no pages the frame still names page 1 and the list is
    // empty.
    const Case cases[] = {
        {{2, 3, 2},
         "pg_0003.htm",
         "<a target=\"contents\" href=\"pg_0003.htm\">Page 3</a><br/>\r\n"
         "<a target=\"contents\" href=\"pg_0004.htm\">Page 4</a><br/>\r\n"
         "<a target=\"contents\" href=\"pg_0003.htm\">Page 3</a><br/>\r\n"},
        {{}, "pg_0001.htm", ""},
        {{10233},
         "pg_10234.htm",
         "<a target=\"contents\" href=\"pg_10234.htm\">Page 10234</a><br/>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The job's own page list and the document's single page play no part: both writers work
        // on the list they are given, without looking the pages up. A new job per case keeps the
        // record of written files to the two of that case, while the files themselves are
        // overwritten.
        Job job(document, {0}, scratch.Path());
        ASSERT_TRUE(job.converter.WriteIndexFile(c.pages, scratch.Path()));
        ASSERT_TRUE(job.converter.WritePageIndexFile(c.pages, scratch.Path()));
        EXPECT_EQ(Text(scratch / "index.htm"),
                  kDoctype +
                      "<html>\r\n<head>\r\n</head>\r\n<frameset cols=\"150,*\">\r\n"
                      "<frame name=\"pageindex\" src=\"pg_index.htm\">\r\n"
                      "<frame name=\"contents\" src=\"" +
                      c.first +
                      "\">\r\n</frameset>\r\n<noframes>\r\n<body>\r\n<p>This page uses frames, "
                      "but your browser doesn't support them.</p>\r\n</body>\r\n</noframes>\r\n"
                      "</html>\r\n");
        EXPECT_EQ(Text(scratch / "pg_index.htm"),
                  kDoctype + "<html>\r\n<head>\r\n</head>\r\n<body><center>\r\n" + c.links +
                      "</center></body>\r\n</html>\r\n");
        EXPECT_EQ(job.converter.GetWrittenFiles().ToPaths(),
                  (std::vector<fs::path>{scratch / "index.htm", scratch / "pg_index.htm"}));
    }
}

TEST(HtmlSiteTest, AnEmptyPageHasAnEmptyBodyAndATextPageItsTextBox) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("two.pdf", MakeFile({"", Line("Leaves")})), {}));
    Job job(document, {0, 1}, scratch / "site");
    job.converter.Run();
    EXPECT_EQ(Text(scratch / "site/pg_0001.htm"),
              kDoctype +
                  "<html>\r\n<head>\r\n<link rel=\"stylesheet\" type=\"text/css\" "
                  "href=\"style.css\"/>\r\n</head>\r\n<body>\r\n</body>\r\n</html>\r\n");
    const std::string text = Text(scratch / "site/pg_0002.htm");
    EXPECT_NE(text.find("<body>\r\n<div style=\"position:absolute;top:"), std::string::npos)
        << text;
    // The text, then the block's closing space.
    EXPECT_NE(text.find("\">Leaves</span>"), std::string::npos) << text;
    EXPECT_NE(text.find("<br/></div>\n</body>\r\n</html>\r\n"), std::string::npos) << text;
    EXPECT_EQ(Text(scratch / "site/style.css"),
              "table {border-collapse: collapse;}\r\ntable td {padding: 0px}\r\n");
    // The order is that of the steps: Begin writes the two index files, each page adds its own,
    // and Finish adds the sheet.
    EXPECT_EQ(job.converter.GetWrittenFiles().ToPaths(),
              (std::vector<fs::path>{scratch / "site/index.htm", scratch / "site/pg_index.htm",
                                     scratch / "site/pg_0001.htm", scratch / "site/pg_0002.htm",
                                     scratch / "site/style.css"}));
    EXPECT_FALSE(job.converter.IsDiscarded());
}

TEST(HtmlSiteTest, ATurnedPageIsTwelveInchesWideAndNineAndAQuarterHigh) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("turned.pdf", MakeFile({""}, 90)), {}));
    Core::Page& page = *document.GetPageRepository().GetLoadedPage(0);
    // Only the page transform is used, so the extractors can be null. The scale is 1/66 per point.
    Extractors set(1.0f / 66, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Math::Rectangle box(0, 0, 612, 792);
    // The quarter turn swaps the sides: 792 / 66 = 12 across and 612 / 66 = 9.2727 down.
    set.GetPageTransform(page, 1.0f).TransformRectangle(box);
    EXPECT_NEAR(box.Width(), 12.0, 1e-4);
    EXPECT_NEAR(box.Height(), 9.2727, 1e-4);
    EXPECT_NEAR(std::min(box.left, box.right), 0, 1e-4);
    EXPECT_NEAR(std::min(box.top, box.bottom), 0, 1e-4);
}

// A header of odd page numbers (indexes 0, 2, ...) with the text ODDHEAD and a footer of every
// page with an image, as the program's header manager holds them.
void AddHeaders(Document& document) {
    auto owned = std::make_unique<Core::CoreColontitleMng>(document);
    // The reference is taken before the pointer moves into the document; the manager itself stays
    // where it is, so the reference remains valid.
    Core::CoreColontitleMng& manager = *owned;
    document.SetColontitleManager(std::move(owned));
    Core::PageResources resources(document.GetRepository());
    const std::string font = resources.AddResource(document.GetRepository()->GetHelveticaFont());
    const auto parse = [&](const std::string& content) {
        auto sequence = std::make_unique<Core::PageElementSequence>();
        Core::PDFObjectStream stream{std::string_view(content)};
        stream.SetDataState(Core::StreamDataState::Decoded);
        stream.SetReleasable(false);
        sequence->LoadContentStream(&stream, resources);
        return sequence;
    };
    const auto header = parse("BT /" + font + " 12 Tf 72 750 Td (ODDHEAD) Tj ET");
    auto odd =
        std::make_unique<Core::Colontitle>(Core::OddPages, document.CreateColontitlePage(nullptr));
    std::vector<std::unique_ptr<Core::CPhrase>> runs;
    const auto& text = static_cast<const Core::TextObject&>(*header->GetChild(0));
    runs.push_back(std::make_unique<Core::CPhrase>(*text.GetRuns()[0]));
    odd->AddPhrases(std::move(runs));
    odd->BuildTextBlocks();
    manager.InsertColontitle(std::move(odd));
    // An inline image 2 samples wide and 1 high at 8 bits each, so exactly two data bytes stand
    // before the line end and EI. The matrix draws it 40 by 40 points with its lower left corner
    // at (500, 40).
    auto footer = parse("40 0 0 40 500 40 cm BI /W 2 /H 1 /CS /G /BPC 8 ID a\x80\nEI");
    auto every =
        std::make_unique<Core::Colontitle>(Core::AllPages, document.CreateColontitlePage(nullptr));
    // The element is released from the parsed sequence first, since the sequence ends with this
    // function.
    every->InsertElement(footer->Release(0), -1);
    manager.InsertColontitle(std::move(every));
}

TEST(HtmlSiteTest, HeadersAndFootersFollowTheBodyOnThePagesTheyStandOn) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(
        scratch.Write("three.pdf", MakeFile({Line("one"), Line("two"), Line("three")})), {}));
    AddHeaders(document);
    Job job(document, {0, 1, 2}, scratch / "site");
    job.converter.Run();
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::string text = Text(scratch / ("site/pg_000" + std::to_string(page) + ".htm"));
        const size_t body = text.find(page == 1 ? ">one<" : page == 2 ? ">two<" : ">three<");
        const size_t head = text.find(">ODDHEAD<");
        const size_t image = text.find("<img ");
        ASSERT_NE(body, std::string::npos) << text;
        // Page 2 has index 1, which the odd-page set does not cover.
        EXPECT_EQ(head != std::string::npos, page != 2) << text;
        // The header comes later in the file although it stands above the text on the page, at 750
        // against 700 points: the file's order is that of writing, not of position.
        if (head != std::string::npos)
            EXPECT_GT(head, body);
        ASSERT_NE(image, std::string::npos) << text;
        EXPECT_GT(image, body);
    }
    // The footer's image is one picture per page it stands on.
    EXPECT_TRUE(fs::exists(scratch / "site/ri_3.png"));
}

TEST(HtmlSiteTest, TheOutputFolderIsMadeOrAskedForOrRefused) {
    struct Case {
        const char* name;
        // Made before the job, under the scratch folder: a file at "file", a folder at
        // "kept/index.htm", and so on.
        std::vector<std::string> files;
        std::vector<std::string> folders;
        std::string output;
        // The folder the browser answers with; when empty, neither the question nor the browser is
        // given an answer.
        std::string other;
        bool begins;
        bool asked;
        // Where the site must end up; left empty when the job does not begin.
        std::string site;
    };
    // The failures stop at different steps. A path below a plain file cannot be created, which
    // raises the question. A plain file at the output path exists, so creation is passed over and
    // the directory check ends the start without asking. A folder at index.htm lets that check
    // pass and makes the writing of the frameset fail.
    const Case cases[] = {
        {"an existing folder keeps its other files",
         {"kept/notes.txt"},
         {},
         "kept",
         "",
         true,
         false,
         "kept"},
        {"a missing folder is made with its parents", {}, {}, "a/b/c", "", true, false, "a/b/c"},
        {"under a plain file, another folder is chosen",
         {"file"},
         {"chosen"},
         "file/site",
         "chosen",
         true,
         true,
         "chosen/site"},
        {"under a plain file, no other folder", {"file"}, {}, "file/site", "", false, true, ""},
        {"a file at the output path", {"plain"}, {}, "plain", "", false, false, ""},
        {"a folder at the frameset's path",
         {},
         {"blocked/index.htm"},
         "blocked",
         "",
         false,
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        for (const std::string& file : c.files) {
            fs::create_directories((scratch / file).parent_path());
            scratch.Write(file, "x");
        }
        for (const std::string& folder : c.folders)
            fs::create_directories(scratch / folder);
        Document document;
        ASSERT_TRUE(document.Load(scratch.Write("page.pdf", MakeFile({Line("Leaves")})), {}));
        Job job(document, {0}, scratch / c.output);
        if (!c.other.empty()) {
            // The answer 6 lets the converter go on to the folder browser, which takes the queued
            // folder. Without a scripted answer the question counts as declined.
            job.answerer->SetAnswer(5455, 6);
            job.answerer->AddFolder(scratch / c.other);
        }
        job.converter.Run();
        const auto messages = job.answerer->GetMessages();
        EXPECT_EQ(!messages.empty(), c.asked);
        if (!messages.empty()) {
            EXPECT_EQ(messages[0].textId, 5455u);
            EXPECT_EQ(messages[0].text,
                      u"Destination folder is locked. Do you want to specify another folder "
                      u"name?");
        }
        EXPECT_EQ(job.answerer->CountFolderRequests(), c.other.empty() ? 0u : 1u);
        if (!c.begins) {
            // The frameset is the first file written, so a start that fails at it or earlier
            // records nothing and does not try the page list.
            EXPECT_TRUE(job.converter.GetWrittenFiles().empty());
            EXPECT_FALSE(fs::exists(scratch / c.output / "pg_index.htm"));
            continue;
        }
        EXPECT_EQ(job.converter.GetOutputFolder(), scratch / c.site);
        for (const char* name : {"index.htm", "pg_index.htm", "pg_0001.htm", "style.css"})
            EXPECT_TRUE(fs::is_regular_file(scratch / c.site / name)) << name;
        // Files made before the job must survive it, also in a folder the job writes into.
        for (const std::string& file : c.files)
            EXPECT_TRUE(fs::is_regular_file(scratch / file)) << file;
    }
}

}  // namespace
}  // namespace Converter::HtmlConverter

namespace Converter::HtmlConverter {
namespace {

TEST(HtmlSiteTest, OnlyASiteBegunAndKeptIsThereToOpen) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(scratch.Write("two.pdf", MakeFile({Line("one"), Line("two")})), {}));
    // A folder at the page list's path: the frameset is written, then the start fails.
    fs::create_directories(scratch / "blocked/pg_index.htm");
    Job blocked(document, {0, 1}, scratch / "blocked");
    blocked.converter.Run();
    EXPECT_TRUE(fs::exists(scratch / "blocked/index.htm"));
    // A failed start is not a refusal: discarded_ is set only in Finish, when the output is not
    // kept, so HasSite has to rely on begun_ here.
    EXPECT_FALSE(blocked.converter.IsDiscarded());
    EXPECT_FALSE(blocked.converter.HasSite());

    Job whole(document, {0, 1}, scratch / "whole");
    whole.converter.Run();
    EXPECT_TRUE(whole.converter.HasSite());

    // Stopped after the first page and not kept.
    Job dropped(document, {0, 1}, scratch / "dropped");
    // The answer 7 makes the question about keeping a stopped job come out as no, so Finish
    // removes the output.
    dropped.answerer->SetAnswer(5452, 7);
    // Told of progress changes during Run, this cancels the job at a change that comes when
    // exactly one page is done, before the second is complete.
    struct StopAtSecondPage final
        : ObserverGUI::Events::ChangeListener<ObserverGUI::ProgressModel> {
        explicit StopAtSecondPage(Converter& job) : job(job) {}
        void StateChanged(ObserverGUI::Events::ChangeEvent<ObserverGUI::ProgressModel>&) override {
            if (job.GetPagesDone() == 1)
                job.Cancel();
        }
        Converter& job;
    } stopper(dropped.converter);
    dropped.converter.AddChangeListener(stopper);
    dropped.converter.Run();
    EXPECT_TRUE(dropped.converter.IsDiscarded());
    // Begin succeeded here, so HasSite is false through discarded_ alone.
    EXPECT_FALSE(dropped.converter.HasSite());
}

}  // namespace
}  // namespace Converter::HtmlConverter
