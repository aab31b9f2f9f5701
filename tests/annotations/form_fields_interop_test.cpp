// The fields of forms that reportlab, mutool (object calls) and LibreOffice write, listed by
// pdfcore fields beside pdftk and qpdf, and filled by pdfcore fill: pdftk and qpdf read the new
// values and the buttons' states, qpdf accepts the files, poppler shows the new single-line
// values in their widgets, and fields not filled keep what they had.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/annotations/widget_interop_suite.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

using AnnotationTesting::kPdfcore;
// Six PDFs pass through two readers here: MakeFiles generates three forms and a filled copy of
// each in the scratch folder, ParsePdftk turns pdftk's dump into a map by full field name, and
// ParseFields does the same with pdfcore's listing. The tests compare the two maps field by field
// and search qpdf's JSON as plain text for names and button states. They rely on the files of
// MakeFiles being there before a test body runs, and on the field names and values used to fill
// them.
const std::string kScripts = VORLA_TEST_SOURCE_DIR;

// LibreOffice writes the controls of an HTML form as form fields.
constexpr const char* kHtml = R"(<html><body><form>
<p>Name: <input type="text" name="fullName" value="Ada"></p>
<p>Notes: <textarea name="notes" rows="3" cols="20">First</textarea></p>
<p>Agree: <input type="checkbox" name="agree" value="on"></p>
<p>Colour: <select name="colour"><option>Red</option><option selected>Green</option>
<option>Blue</option></select></p>
</form></body></html>
)";

// One field as a listing gives it: type, value and options.
struct Field {
    std::string type;
    // Stays empty when the dump gives no FieldValue line.
    std::string value;
    // Filled for choice fields alone and kept in the dump's order, which the comparison with
    // pdfcore's options depends on.
    std::vector<std::string> options;
};

// pdftk dump_data_fields_utf8, with pdftk's type names turned into FT names.
std::map<std::string, Field> ParsePdftk(const std::string& dump) {
    // A type outside this table keeps pdftk's spelling, so it shows up as a mismatch instead of
    // being lost.
    static const std::map<std::string, std::string> kTypes = {
        {"Text", "Tx"}, {"Button", "Btn"}, {"Choice", "Ch"}, {"Signature", "Sig"}};
    std::map<std::string, Field> fields;
    std::istringstream lines(dump);
    std::string line, name;
    Field field;
    // Stores the record read so far and resets both variables, so that no value or option leaks
    // into the next field. A record without a name is dropped, which covers a "---" at the very
    // start of the dump.
    const auto flush = [&] {
        if (!name.empty())
            fields[name] = field;
        name.clear();
        field = Field();
    };
    while (std::getline(lines, line)) {
        if (line == "---") {
            flush();
            continue;
        }
        // The split is at the first ": ", so a value may hold another one: "FieldValue: a: b"
        // gives the key FieldValue and the value "a: b". A line without the separator is all key,
        // with an empty value.
        const size_t colon = line.find(": ");
        const std::string key = line.substr(0, colon == std::string::npos ? line.size() : colon);
        const std::string value = colon == std::string::npos ? "" : line.substr(colon + 2);
        // The option branch looks at field.type, so FieldType has to come before FieldStateOption
        // within a record. The states of buttons are dropped there.
        if (key == "FieldName")
            name = value;
        else if (key == "FieldType")
            field.type = kTypes.count(value) != 0 ? kTypes.at(value) : value;
        else if (key == "FieldValue")
            field.value = value;
        else if (key == "FieldStateOption" && field.type == "Ch")
            field.options.push_back(value);
    }
    // No "---" follows the last record, which would be lost without this call.
    flush();
    return fields;
}

// Takes off the outer quotes and one level of backslashes: "a\"b" becomes a"b. Text that does not
// start with a quote comes back unchanged, so bare values can go through it too.
std::string Unquote(const std::string& text) {
    if (text.size() < 2 || text.front() != '"')
        return text;
    std::string plain;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        // The bound keeps the closing quote out of the result: a backslash directly before it is
        // copied as it stands.
        if (text[i] == '\\' && i + 2 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// pdfcore fields: a quoted name, then key=value entries; options "export:shown|...".
std::map<std::string, std::map<std::string, std::string>> ParseFields(const std::string& listing) {
    std::map<std::string, std::map<std::string, std::string>> fields;
    // A value is either quoted, and may then hold spaces and escaped quotes, or runs up to the
    // next white space. The quoted form has to be tried first, or a quoted value would end at its
    // first space.
    static const std::regex kEntry(R"re((\w+)=("(?:[^"\\]|\\.)*"|\S+))re");
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        static const std::regex kName(R"re(^("(?:[^"\\]|\\.)*"))re");
        std::smatch name;
        if (!std::regex_search(line, name, kName))
            continue;
        // The entry is made even when no key=value pair follows, so a field with a bare name still
        // counts when the sizes are compared.
        auto& entries = fields[Unquote(name[1])];
        // Needs to be a named string, because the regex iterators point into it for as long as the
        // loop runs.
        const std::string rest = name.suffix();
        for (std::sregex_iterator it(rest.begin(), rest.end(), kEntry), end; it != end; ++it)
            entries[(*it)[1]] = Unquote((*it)[2]);
    }
    return fields;
}

// Keeps what stands before the first colon of each option: "r:Red|g:Green" gives r and g. An
// option without a colon is kept whole, and an empty text gives no options.
std::vector<std::string> Exports(const std::string& options) {
    std::vector<std::string> exports;
    std::istringstream parts(options);
    std::string part;
    while (std::getline(parts, part, '|'))
        exports.push_back(part.substr(0, part.find(':')));
    return exports;
}

class FormFieldsInterop : public AnnotationTesting::WidgetInteropSuite<FormFieldsInterop> {
public:
    // The sources come first, as each fill reads one of them. LibreOffice names its output after
    // its input, so office.html becomes the office.pdf that the last fill opens.
    static void MakeFiles() {
        ScratchFolder& s = Scratch();
        Make({"/usr/bin/python3", kScripts + "/reportlab_fields.py", File("reportlab.pdf")});
        Make({"mutool", "run", kScripts + "/fields_fixture.js", File("mutool.pdf")});
        // A profile inside the scratch folder keeps this run apart from the user's own LibreOffice
        // settings and from an instance already running.
        Make({"soffice", "-env:UserInstallation=file://" + (s / "profile").string(), "--headless",
              "--convert-to", "pdf:writer_pdf_Export", "--outdir", s.Path().string(),
              s.Write("office.html", kHtml).string()});
        Make({kPdfcore, "fill", File("reportlab.pdf"), File("reportlab-filled.pdf"), "name=Grace",
              "agree=Yes", "size=small", "colour=Blue", "fruit=Plum"});
        // A choice is filled by its export value: g, whose shown text is Green.
        Make({kPdfcore, "fill", File("mutool.pdf"), File("mutool-filled.pdf"), "person.first=Grace",
              "ok=Yes", "pick=g"});
        Make({kPdfcore, "fill", File("office.pdf"), File("office-filled.pdf"), "fullName=Grace",
              "colour=Blue"});
    }

protected:
    static std::map<std::string, Field> Pdftk(const std::string& name) {
        return ParsePdftk(Make({"pdftk", File(name), "dump_data_fields_utf8"}).out);
    }
    static std::map<std::string, std::map<std::string, std::string>> Ours(const std::string& name) {
        return ParseFields(Make({kPdfcore, "fields", File(name)}).out);
    }
};

TEST_F(FormFieldsInterop, FieldsAgreeWithPdftkAndQpdf) {
    for (const char* name : {"reportlab.pdf", "mutool.pdf", "office.pdf", "reportlab-filled.pdf",
                             "mutool-filled.pdf", "office-filled.pdf"}) {
        SCOPED_TRACE(name);
        const std::map<std::string, Field> expected = Pdftk(name);
        const auto ours = Ours(name);
        ASSERT_FALSE(expected.empty());
        // Equal sizes, together with each expected name being found below, mean that neither side
        // has a field the other lacks.
        ASSERT_EQ(ours.size(), expected.size());
        const std::string json = Make({"qpdf", "--json=2", "--json-key=acroform", File(name)}).out;
        for (const auto& [field, want] : expected) {
            SCOPED_TRACE(field);
            ASSERT_EQ(ours.count(field), 1u);
            const auto& mine = ours.at(field);
            EXPECT_EQ(mine.at("type"), want.type);
            // pdftk shows a check box without V as Off.
            const std::string value = mine.at("value");
            EXPECT_TRUE(value == want.value || (value.empty() && want.value == "Off"))
                << value << " / " << want.value;
            // Export values are compared in order; the shown texts are left out.
            if (want.type == "Ch")
                EXPECT_EQ(Exports(mine.at("options")), want.options);
            EXPECT_NE(json.find("\"fullname\": \"" + field + "\""), std::string::npos);
        }
    }
    // Flags by number and name, widgets with their pages.
    const auto ours = Ours("reportlab.pdf");
    EXPECT_EQ(ours.at("notes").at("flags"), "4096(Multiline)");
    // The sum of three flag bits: 2 for Required, 16384 for NoToggleToOff and 32768 for Radio.
    EXPECT_EQ(ours.at("size").at("flags"), "49154(Required,NoToggleToOff,Radio)");
    // One radio field with two buttons, small and large, is listed once with both widgets counted.
    EXPECT_EQ(ours.at("size").at("widgets"), "2");
    EXPECT_EQ(ours.at("size").at("pages"), "1");
    EXPECT_EQ(ours.at("colour").at("default"), "Green");
    EXPECT_EQ(Ours("mutool.pdf").at("pick").at("options"), "r:Red|g:Green");
}

TEST_F(FormFieldsInterop, FilledValuesAreWhatOtherReadersRead) {
    const std::map<std::string, std::map<std::string, std::string>> filled = {
        {"reportlab-filled.pdf",
         {{"name", "Grace"},
          {"agree", "Yes"},
          {"size", "small"},
          {"colour", "Blue"},
          {"fruit", "Plum"}}},
        {"mutool-filled.pdf", {{"person.first", "Grace"}, {"ok", "Yes"}, {"pick", "g"}}},
        {"office-filled.pdf", {{"fullName", "Grace"}, {"colour", "Blue"}}}};
    for (const auto& [name, values] : filled) {
        SCOPED_TRACE(name);
        const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", File(name)});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        const std::map<std::string, Field> read = Pdftk(name);
        // A field missing from the dump makes at() throw, which fails the test as well.
        for (const auto& [field, value] : values)
            EXPECT_EQ(read.at(field).value, value) << field;
        // The single-line text is drawn in its widget.
        EXPECT_NE(Make({"pdftotext", File(name), "-"}).out.find("Grace"), std::string::npos);
    }
    // Buttons: V a name, and each widget's state in line with it.
    const std::string json =
        Make({"qpdf", "--json=2", "--json-key=acroform", File("reportlab-filled.pdf")}).out;
    EXPECT_NE(json.find("\"appearancestate\": \"/small\""), std::string::npos);
    EXPECT_NE(json.find("\"appearancestate\": \"/Yes\""), std::string::npos);
    // The state of the other radio button. If it turned up here, both buttons of the group would
    // be on.
    EXPECT_EQ(json.find("\"appearancestate\": \"/large\""), std::string::npos);
    EXPECT_NE(json.find("\"value\": \"/small\""), std::string::npos);
}

TEST_F(FormFieldsInterop, FieldsNotFilledKeepTheirEntries) {
    for (const auto& [before, after] : std::vector<std::pair<std::string, std::string>>{
             {"mutool.pdf", "mutool-filled.pdf"}, {"reportlab.pdf", "reportlab-filled.pdf"}}) {
        SCOPED_TRACE(before);
        const std::map<std::string, Field> original = Pdftk(before);
        const std::map<std::string, Field> now = Pdftk(after);
        // The names of both forms in one list; those a form does not have are skipped.
        for (const char* kept : {"person.last", "notes", "code", "secret"}) {
            if (original.count(kept) == 0)
                continue;
            EXPECT_EQ(now.at(kept).value, original.at(kept).value) << kept;
            EXPECT_EQ(now.at(kept).type, original.at(kept).type) << kept;
        }
    }
}

TEST_F(FormFieldsInterop, UnknownFieldsAndPushButtonsWriteNothing) {
    for (const auto& [field, message] : std::vector<std::pair<std::string, std::string>>{
             {"nobody=x", "\"nobody\""}, {"go=x", "\"go\" is a push button"}}) {
        SCOPED_TRACE(field);
        // Both rounds use the same path, and the valid ok=Yes goes ahead of the bad entry, so a
        // fill that wrote its good part first would leave a file to be found.
        const std::string out = File("refused.pdf");
        const ToolResult refused =
            RunTool(Scratch(), {kPdfcore, "fill", File("mutool.pdf"), out, "ok=Yes", field});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find(message), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
