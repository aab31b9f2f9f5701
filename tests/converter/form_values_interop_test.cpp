// A form filled in LibreOffice Writer (two text fields, a list box and a check box, whose
// values the PDF keeps in fields drawn over the page) through pdfcore word and pdfcore html:
// every word pdftotext reads on the source page, field values included, is in the word
// processor's PDF of both Word results, in the package's own text as python-docx reads it, and
// in the site's page as html5lib reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/office/office_instance.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/converter/shown_words.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/tables/office_documents.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

// Each test starts from a PDF of the filled form, made afresh from the Writer source, and runs
// pdfcore on it to get a Word document or a site. Outside tools then read the source and the
// result back as text. Two tests compare sets of words, where what the source shows must turn up
// in the result; the other two measure how a few chosen words stand out from the paper. All files
// of a test lie in one scratch folder, so the names given to results and their PDFs must not meet
// the name of the source.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// A Writer form: each label and its control in a paragraph, the controls filled in.
constexpr const char* kForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:ooo="http://openoffice.org/2004/office" xmlns:xlink="http://www.w3.org/1999/xlink"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles><style:style style:name="gr1" style:family="graphic">
<style:graphic-properties style:vertical-pos="top" style:vertical-rel="baseline"/>
</style:style></office:automatic-styles>
<office:body><office:text>
<office:forms form:automatic-focus="false" form:apply-design-mode="false">
<form:form form:name="Standard" form:control-implementation="ooo:com.sun.star.form.component.Form">
<form:text form:name="Town" form:control-implementation="ooo:com.sun.star.form.component.TextField"
 xml:id="c1" form:id="c1" form:current-value="Lindale" form:value="Lindale"/>
<form:text form:name="Colours" form:control-implementation="ooo:com.sun.star.form.component.TextField"
 xml:id="c2" form:id="c2" form:current-value="Red Green Blue" form:value="Red Green Blue"/>
<form:listbox form:name="Day" form:control-implementation="ooo:com.sun.star.form.component.ListBox"
 xml:id="c3" form:id="c3" form:dropdown="true"><form:option form:label="Monday" form:value=""/>
<form:option form:label="Tuesday" form:value="" form:current-selected="true" form:selected="true"/>
</form:listbox>
<form:checkbox form:name="Agree" form:control-implementation="ooo:com.sun.star.form.component.CheckBox"
 xml:id="c4" form:id="c4" form:value="on" form:state="checked" form:current-state="checked"/>
<form:listbox form:name="Fruit" form:control-implementation="ooo:com.sun.star.form.component.ListBox"
 xml:id="c5" form:id="c5" form:multiple="true" form:size="4">
<form:option form:label="Apples" form:value="Apples"/>
<form:option form:label="Pears" form:value="Pears" form:current-selected="true" form:selected="true"/>
<form:option form:label="Plums" form:value="Plums"/>
<form:option form:label="Cherries" form:value="Cherries" form:current-selected="true"
 form:selected="true"/>
</form:listbox>
<form:radio form:name="Size" form:label="Small" form:value="small"
 form:control-implementation="ooo:com.sun.star.form.component.RadioButton" xml:id="c6" form:id="c6"/>
<form:radio form:name="Size" form:label="Large" form:value="large" form:selected="true"
 form:current-selected="true" form:control-implementation="ooo:com.sun.star.form.component.RadioButton"
 xml:id="c7" form:id="c7"/>
</form:form>
</office:forms>
<text:p>Name of the town: <draw:control text:anchor-type="as-char" draw:style-name="gr1"
 svg:width="4.5cm" svg:height="0.7cm" draw:control="c1"/></text:p>
<text:p>Favourite colours: <draw:control text:anchor-type="as-char" draw:style-name="gr1"
 svg:width="5.5cm" svg:height="0.7cm" draw:control="c2"/></text:p>
<text:p>Day of the week: <draw:control text:anchor-type="as-char" draw:style-name="gr1"
 svg:width="3cm" svg:height="0.7cm" draw:control="c3"/></text:p>
<text:p>Terms: <draw:control text:anchor-type="as-char" draw:style-name="gr1" svg:width="0.4cm"
 svg:height="0.4cm" draw:control="c4"/> Agree</text:p>
<text:p>Fruit: <draw:control text:anchor-type="as-char" draw:style-name="gr1" svg:width="4cm"
 svg:height="2.2cm" draw:control="c5"/></text:p>
<text:p>Size: <draw:control text:anchor-type="as-char" draw:style-name="gr1" svg:width="2.5cm"
 svg:height="0.6cm" draw:control="c6"/> <draw:control text:anchor-type="as-char"
 draw:style-name="gr1" svg:width="2.5cm" svg:height="0.6cm" draw:control="c7"/></text:p>
</office:text></office:body></office:document>
)";

// GoogleTest builds a new fixture for each test, so tests can use the same names, such as
// form.docx or site, without meeting each other's files. A fatal failure in SetUp skips the test's
// body but still runs TearDown.
class FormValuesInterop : public ::testing::Test {
protected:
    // The runtime folder is created and put in the environment before the first conversion, so
    // that programs started from here on can inherit it. TearDown relies on the same path.
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
        TablesInterop::Convert(scratch_, {scratch_.Write("form.fodt", kForm)});
        // Stopping here keeps a missing PDF from showing up later as a confusing failure of
        // pdfcore.
        ASSERT_TRUE(fs::exists(form_));
    }
    // Runs after a failed test too, and before the members are destroyed, so the office instance
    // is told to stop while the scratch folder still exists.
    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    // Splits at white space only and drops order and repeats: "Size: Small Small" gives {"Size:",
    // "Small"}. Punctuation stays on its word, so both sides of a comparison must carry it alike.
    static std::set<std::string> Split(const std::string& text) {
        std::set<std::string> words;
        std::istringstream in(text);
        for (std::string word; in >> word;)
            words.insert(word);
        return words;
    }

    // The "-" sends pdftotext's words to standard output. The check is an EXPECT because
    // GoogleTest's ASSERT macros can't be used in a function that returns a value; after a failure
    // the caller still gets the words that were printed.
    std::set<std::string> PdfWords(const fs::path& pdf) {
        const auto text = RunTool(scratch_, {"pdftotext", pdf.string(), "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        return Split(text.out);
    }

    // The words of a document as LibreOffice lays it out and pdftotext reads its PDF.
    std::set<std::string> LaidOutWords(const fs::path& document) {
        // A folder for each document keeps results apart. Written straight into the scratch
        // folder, the PDF of form.docx would be form.pdf and replace the source that the tests
        // compare with.
        const fs::path folder = scratch_ / ("pdf-" + document.filename().string());
        // The profile inside the scratch folder keeps this LibreOffice apart from the user's own
        // settings and from an instance running on another profile.
        const auto converted = RunTool(
            scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
             "--headless", "--convert-to", "pdf", "--outdir", folder.string(), document.string()});
        EXPECT_EQ(converted.exitCode, 0) << converted.err;
        // LibreOffice names its result after the document's stem, so package.docx is looked for as
        // package.pdf.
        return PdfWords(folder / (document.stem().string() + ".pdf"));
    }

    // Every text of the document's body, text boxes included, as python-docx reads its XML.
    std::set<std::string> DocumentWords(const fs::path& docx) {
        // The texts are joined with spaces, so a word divided between two w:t elements is read as
        // two pieces and doesn't match the whole word. An element without text gives None, which
        // the "or ''" turns into an empty string for join.
        const auto read =
            RunTool(scratch_, {"/usr/bin/python3", "-c",
                               "import sys, docx\nfrom docx.oxml.ns import qn\n"
                               "body = docx.Document(sys.argv[1]).element.body\n"
                               "print(' '.join(t.text or '' for t in body.iter(qn('w:t'))))\n",
                               docx.string()});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        return Split(read.out);
    }

    // Checks one direction only: words that got has beyond want are accepted, and an empty want
    // passes. EXPECT lets one run name every missing word.
    static void ExpectAll(const std::set<std::string>& want, const std::set<std::string>& got) {
        for (const std::string& word : want)
            EXPECT_TRUE(got.count(word)) << word;
    }

    // Must stay declared before form_, whose initializer uses it. Being first it is also destroyed
    // last, after the environment is given up.
    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    const fs::path form_ = scratch_ / "form.pdf";
};

// Takes the wanted words from the source PDF, labels included, then checks pdfcore's default
// result and its --no-office result against them.
TEST_F(FormValuesInterop, TheValuesOfTheFieldsAreInTheWordDocument) {
    const std::set<std::string> words = PdfWords(form_);
    // The peer reads the values the fields show.
    for (const char* value : {"Lindale", "Red", "Green", "Blue", "Tuesday"})
        ASSERT_TRUE(words.count(value)) << value;
    const fs::path out = scratch_ / "form.docx";
    const auto run = RunTool(scratch_, {kPdfcore, "word", form_.string(), out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectAll(words, LaidOutWords(out));
    const fs::path package = scratch_ / "package.docx";
    // Written under another name so that both results, and the folders of their PDFs, stay side by
    // side.
    const auto own =
        RunTool(scratch_, {kPdfcore, "word", form_.string(), package.string(), "--no-office"});
    ASSERT_EQ(own.exitCode, 0) << own.err;
    ExpectAll(words, DocumentWords(package));
    // Laid out by the word processor, no label or value is cut short by its box.
    ExpectAll(words, LaidOutWords(package));
}

// The values, the chosen entries white on their dark bar, and an option button's label.
const std::vector<std::string> kShownValues = {"Lindale", "Tuesday", "Pears", "Cherries", "Small"};

// Measures the source first, so a value that is already hard to see there fails before either
// conversion is judged.
TEST_F(FormValuesInterop, EveryValueShowsInkOnPaperInTheWordProcessorsPdf) {
    ConverterInterop::ExpectShown(ConverterInterop::WordContrast(scratch_, form_, 1, kShownValues),
                                  kShownValues);
    for (const bool own : {false, true}) {
        // Both rounds run the same checks; the trace tells which result a failure belongs to.
        SCOPED_TRACE(own ? "package" : "word processor");
        const fs::path out = scratch_ / (own ? "own.docx" : "form.docx");
        std::vector<std::string> command = {kPdfcore, "word", form_.string(), out.string()};
        if (own)
            command.push_back("--no-office");
        const auto run = RunTool(scratch_, command);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The stems give pdf-form and pdf-own, again away from the source's form.pdf.
        const fs::path folder = scratch_ / ("pdf-" + out.stem().string());
        const auto converted = RunTool(
            scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
             "--headless", "--convert-to", "pdf", "--outdir", folder.string(), out.string()});
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        const fs::path pdf = folder / (out.stem().string() + ".pdf");
        ConverterInterop::ExpectShown(
            ConverterInterop::WordContrast(scratch_, pdf, 1, kShownValues), kShownValues);
        // The entries beside the chosen ones are dark letters on paper, which the chosen
        // entries' bars leave uncovered.
        const std::vector<std::string> others = {"Apples", "Plums"};
        const auto shares = ConverterInterop::WordContrast(scratch_, pdf, 1, others);
        for (const std::string& word : others) {
            // Has to come before at(), which throws for a word that wasn't found.
            ASSERT_EQ(shares.count(word), 1u) << word;
            // A share of exactly 0.45 passes and 0.44 fails. A failure for Apples still lets Plums
            // be checked.
            EXPECT_GE(shares.at(word).second, 0.45) << word << " is covered";
        }
    }
}

TEST_F(FormValuesInterop, EveryValueShowsInkOnPaperOnTheSitesPage) {
    const fs::path site = scratch_ / "site";
    ASSERT_EQ(RunTool(scratch_, {kPdfcore, "html", form_.string(), site.string()}).exitCode, 0);
    // Chromium prints the page with its text, which pdftotext places.
    const fs::path printed = scratch_ / "printed.pdf";
    // Header and footer are turned off so that the printed PDF holds the page's words and not a
    // title or address added by the browser.
    const auto print =
        RunTool(scratch_, {"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                           "--user-data-dir=" + (scratch_ / "chromium").string(),
                           "--no-pdf-header-footer", "--print-to-pdf=" + printed.string(),
                           "file://" + (site / "pg_0001.htm").string()});
    // Success is judged by the printed file, not by Chromium's exit code; its error output goes
    // into the message.
    ASSERT_TRUE(fs::exists(printed)) << print.err;
    ConverterInterop::ExpectShown(
        ConverterInterop::WordContrast(scratch_, printed, 1, kShownValues), kShownValues);
}

// Reads the page's markup rather than its print, so it covers every word of the source but says
// nothing of how they look.
TEST_F(FormValuesInterop, TheValuesOfTheFieldsAreOnTheSitesPage) {
    const fs::path site = scratch_ / "site";
    const auto run = RunTool(scratch_, {kPdfcore, "html", form_.string(), site.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Decoding as UTF-16 in Python takes the byte order from the file's mark and hands html5lib
    // finished text, with no encoding left to detect. No-break spaces become plain ones because
    // Split wouldn't part words at them: "Red", no-break space, "Green" would stay one word.
    const auto read = RunTool(
        scratch_, {"/usr/bin/python3", "-c",
                   "import sys, html5lib\n"
                   "tree = html5lib.parse(open(sys.argv[1], 'rb').read().decode('utf-16'))\n"
                   "print(' '.join(tree.itertext()).replace('\\xa0', ' '))\n",
                   (site / "pg_0001.htm").string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    ExpectAll(PdfWords(form_), Split(read.out));
}

}  // namespace
