// The UI language that one process stores is the language another one starts with, both ways,
// and `pdfcore ui-text` shows the texts of that language with their placeholders filled.
#include <gtest/gtest.h>

#include <string>

#include "common/localization/localization.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

class LanguageToolInterop : public ::testing::Test {
protected:
    // The configuration folder must point into the scratch folder before the language is read; in
    // the other order this process would start with the language of whoever runs the test.
    void SetUp() override {
        environment_.Set("XDG_CONFIG_HOME", scratch_.Path().string());
        Localization::ReadLanguage();
    }
    // The language belongs to the whole process, so a test that left Japanese set would pass it on
    // to the next. The fixture's members still exist here, so what SetLanguage stores goes to the
    // scratch folder.
    void TearDown() override { Localization::SetLanguage(Localization::Language::English); }

    ToolResult Pdfcore(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {kPdfcore};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunTool(scratch_, command);
    }

    // Members are destroyed in reverse order, so the folder outlives the environment that names
    // it.
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(LanguageToolInterop, AnotherProcessStartsWithTheStoredLanguage) {
    // Nothing is stored yet, so this checks the default, language 0.
    ToolResult shown = Pdfcore({"language"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, "0 English\n");

    Localization::SetLanguage(Localization::Language::Spanish);
    shown = Pdfcore({"language"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, "3 Español\n");

    const ToolResult set = Pdfcore({"language", "5"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    // This process last set Spanish (3); reading again picks up the 5 that the tool stored.
    Localization::ReadLanguage();
    EXPECT_EQ(Localization::GetLanguage(), Localization::Language::Japanese);
    EXPECT_EQ(Localization::GetUIFontName(), u"MS Mincho");
}

TEST_F(LanguageToolInterop, TextsOfTheStoredLanguageWithTheirPlaceholdersFilled) {
    struct Case {
        std::vector<std::string> arguments;
        std::string english;
        std::string spanish;
    };
    // Text 2356 is empty, so only the line end is printed. The Spanish 3205 has no placeholder:
    // its argument a.pdf is left out and the exit code is still 0.
    const Case cases[] = {
        {{"ui-text", "--caption", "2403"}, "Properties\n", "Características\n"},
        {{"ui-text", "--description", "2356"}, "\n", "\n"},
        {{"ui-text", "60449", "a.pdf", "b.pdf"},
         "Compare-[a.pdf] and [b.pdf]\n",
         "Comparación-[a.pdf] y [b.pdf]\n"},
        {{"ui-text", "3205", "a.pdf"},
         "Document \"a.pdf\" is protected.\nPlease enter a Document Owner Password\n",
         "El documento está protegido. Escriba la contraseña de propietario del documento\n"},
    };
    for (const char* language : {"0", "3"}) {
        // One run stores the language and the later ui-text runs, each a new process, find it.
        ASSERT_EQ(Pdfcore({"language", language}).exitCode, 0);
        for (const Case& c : cases) {
            const ToolResult text = Pdfcore(c.arguments);
            ASSERT_EQ(text.exitCode, 0) << text.err;
            EXPECT_EQ(text.out, std::string(language) == "0" ? c.english : c.spanish);
        }
    }
    // A well-formed number without a text ends with 1, unusable arguments with 2.
    const ToolResult unknown = Pdfcore({"ui-text", "9503"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("no text 9503"), std::string::npos);
    EXPECT_EQ(Pdfcore({"ui-text", "x"}).exitCode, 2);
    EXPECT_EQ(Pdfcore({"language", "1", "2"}).exitCode, 2);
}

}  // namespace
