// pdfcore: a developer's driver of the engine, for benchmarks and interoperation tests.
#include <algorithm>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pdfcore/command_module.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/tool_support.h"
#include "vorla_version.h"

namespace {

struct Entry {
    std::string_view name;
    std::string_view usage;
    PdfcoreTool::Command run;
};

// The version the reports name: a start of the tool that does no work.
int RunVersion(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (!arguments.empty()) {
        err << "usage: pdfcore version\n";
        return 2;
    }
    out << VORLA_VERSION_STRING << "\n";
    return 0;
}

// The commands whose libraries only they use, run in their modules.
int RunScriptModule(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    return PdfcoreTool::RunModuleCommand(PdfcoreTool::kScriptModule, "script", arguments, out, err);
}
int RunOfficeModule(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    return PdfcoreTool::RunModuleCommand(PdfcoreTool::kOfficeModule, "office", arguments, out, err);
}
int RunConvertModule(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    return PdfcoreTool::RunModuleCommand(PdfcoreTool::kOfficeModule, "convert", arguments, out,
                                         err);
}

constexpr Entry kCommands[] = {
    {"version", "version", RunVersion},
    {"info", "info FILE", PdfcoreTool::RunInfo},
    {"objects", "objects [-v] FILE", PdfcoreTool::RunObjects},
    {"copy", "copy IN OUT", PdfcoreTool::RunCopy},
    {"save", "save [--progress] [--cancel-at N] [--optimize=KINDS] [--images=D,T,A,C,Q] IN OUT",
     PdfcoreTool::RunSave},
    {"rewrite", "rewrite IN OUT", PdfcoreTool::RunRewrite},
    {"elements", "elements FILE PAGE [--wrappers]", PdfcoreTool::RunElements},
    {"tables", "tables FILE PAGE|all [--regions]", PdfcoreTool::RunTables},
    {"run-boxes", "run-boxes FILE PAGE", PdfcoreTool::RunRunBoxes},
    {"workbook", "workbook FILE OUT.xml [PAGES] [--progress] [--cancel-at N] [--keep yes|no]",
     PdfcoreTool::RunWorkbook},
    {"excel",
     "excel IN OUT [PAGES] [--no-office] [--open] [--keep yes|no] [--cancel-at N] [--progress] "
     "[--other PATH]",
     PdfcoreTool::RunExcel},
    {"word",
     "word IN OUT [PAGES] [--no-office] [--open] [--keep yes|no] [--cancel-at N] [--progress] "
     "[--other PATH]",
     PdfcoreTool::RunWord},
    {"word-merge", "word-merge OUT PAGE.xml... [--open]", PdfcoreTool::RunWordMerge},
    {"html", "html IN FOLDER [PAGES] [--progress] [--cancel-at N] [--keep yes|no] [--other FOLDER]",
     PdfcoreTool::RunHtml},
    {"page-objects", "page-objects FILE PAGE|all [--unit cm|in] [--pictures DIR]",
     PdfcoreTool::RunPageObjects},
    {"word-objects", "word-objects FILE PAGE", PdfcoreTool::RunWordObjects},
    {"runs",
     "runs FILE [PAGES] [--analyser excel|html|word] [--progress] [--cancel-at N] "
     "[--keep yes|no]",
     PdfcoreTool::RunRuns},
    {"content", "content FILE PAGE", PdfcoreTool::RunContent},
    {"pages", "pages FILE", PdfcoreTool::RunPages},
    {"labels", "labels FILE", PdfcoreTool::RunLabels},
    {"outlines", "outlines FILE", PdfcoreTool::RunOutlines},
    {"attachments", "attachments FILE", PdfcoreTool::RunAttachments},
    {"extract", "extract FILE NAME DIR", PdfcoreTool::RunExtract},
    {"insert", "insert DST SRC RANGE OUT", PdfcoreTool::RunInsert},
    {"combine", "combine OUT IN[:RANGE]... [--combine-attachments]", PdfcoreTool::RunCombine},
    {"move", "move FILE FROM TO OUT", PdfcoreTool::RunMove},
    {"remove", "remove FILE RANGE OUT", PdfcoreTool::RunRemove},
    {"render", "render [--annotations] FILE PAGE|all DPI OUT.png|DIR", PdfcoreTool::RunRender},
    {"images", "images IN TARGET.png|.jpg|.gif|.bmp", PdfcoreTool::RunImages},
    {"thumbnail", "thumbnail IN [OUT.png]", PdfcoreTool::RunThumbnail},
    {"zad", "zad IN OUT", PdfcoreTool::RunZad},
    {"annots", "annots FILE", PdfcoreTool::RunAnnots},
    {"text", "text FILE [PAGE]", PdfcoreTool::RunText},
    {"blocks", "blocks FILE PAGE", PdfcoreTool::RunBlocks},
    {"headers", "headers FILE [--capture PAGE TEXT OUT.pdf]", PdfcoreTool::RunHeaders},
    {"find", "find FILE TEXT [--match-case]", PdfcoreTool::RunFind},
    {"replace", "replace IN OUT PAGE OLD NEW [--match-case]", PdfcoreTool::RunReplace},
    {"compare", "compare A.pdf B.pdf OUT.pdf [--pages FA-LA FB-LB]", PdfcoreTool::RunCompare},
    {"annotate", "annotate IN OUT PAGE KIND RECT [TEXT] [--author A] [--color RRGGBB]",
     PdfcoreTool::RunAnnotate},
    {"rtf", "rtf FILE PAGE OUT.rtf [--table]", PdfcoreTool::RunRtf},
    {"verify", "verify FILE [--password P]", PdfcoreTool::RunVerify},
    {"fdf-export", "fdf-export FILE OUT.fdf", PdfcoreTool::RunFdfExport},
    {"fdf-import", "fdf-import IN FDF OUT", PdfcoreTool::RunFdfImport},
    {"post", "post URL FILE [TYPE]", PdfcoreTool::RunPost},
    {"signed-revision", "signed-revision FILE FIELD OUT [--password P]",
     PdfcoreTool::RunSignedRevision},
    {"sign",
     "sign IN OUT [--id FILE.certificate|FILE.p12] [--password P] [--reason R] [--page N] "
     "[--rect L,B,R,T] [--name FIELD]",
     PdfcoreTool::RunSign},
    {"appearances",
     "appearances IN OUT [--toggle PAGE:INDEX] [--select PAGE:INDEX=N] [--text PAGE:INDEX=TEXT] "
     "[--type PAGE:INDEX=KEYS]",
     PdfcoreTool::RunAppearances},
    {"fields", "fields FILE", PdfcoreTool::RunFields},
    {"fill", "fill IN OUT NAME=VALUE...", PdfcoreTool::RunFill},
    {"new-form",
     "new-form TEMPLATE OUT [--company T] [--logo FILE] [--address A] [--city C] [--state S] "
     "[--zip Z] [--country K] [--phone P] [--fax F] [--website W] [--email ADDR] [--print] "
     "[--conference-name N] [--conference-date D] [--conference-location L]",
     PdfcoreTool::RunNewForm},
    {"script",
     "script FILE [--library FILE|--no-library] [--limit MS] [--run JS] [--type NAME=TEXT] "
     "[--commit NAME=VALUE] [--calculate] [--fields] [--save OUT]",
     RunScriptModule},
    {"edit", "edit IN OUT STEPS KIND ARGS...", PdfcoreTool::RunEdit},
    {"page-numbers",
     "page-numbers IN OUT --format F --position P --start S [--pages I,I,...] [--steps STEPS]",
     PdfcoreTool::RunPageNumbers},
    {"fit-margins", "fit-margins IN OUT L,T,R,B [--pages I,I,...] [--steps STEPS]",
     PdfcoreTool::RunFitMargins},
    {"copytext", "copytext FILE PAGE FROM TO [--layout] [--rtf OUT]", PdfcoreTool::RunCopyText},
    {"ui-text", "ui-text [--caption|--description] ID [ARG...]", PdfcoreTool::RunUiText},
    {"language", "language [N]", PdfcoreTool::RunLanguage},
    {"paper", "paper [ID|NAME]", PdfcoreTool::RunPaper},
    {"office", "office [PATH...]", RunOfficeModule},
    {"convert", "convert FILE [--wait]", RunConvertModule},
    {"margins", "margins COMMAND", PdfcoreTool::RunMargins},
    {"encrypt",
     "encrypt IN OUT --user U --owner O --method rc4-40|rc4-128|aes-128|aes-256 "
     "[--permissions N | [--print none|low|high] [--changes 0-4] [--copy] [--reader]]",
     PdfcoreTool::RunEncrypt},
    {"permissions", "permissions FILE [--password P]", PdfcoreTool::RunPermissions},
    {"decrypt", "decrypt IN OUT --password P", PdfcoreTool::RunDecrypt},
    {"id-new",
     "id-new NAME FILE.certificate [--email E] [--organization O] [--unit U] [--country C] "
     "[--days N] [--key-bits 1024|2048]",
     PdfcoreTool::RunIdNew},
    {"id-export", "id-export FILE.certificate OUT.p12 --password P", PdfcoreTool::RunIdExport},
    {"id-import", "id-import IN.p12 FILE.certificate --password P", PdfcoreTool::RunIdImport},
    {"ids", "ids [add FILE [--password P]]", PdfcoreTool::RunIds},
    {"zip", "zip OUT.zip [--password P] NAME=PATH... [NAME/]...", PdfcoreTool::RunZip},
    {"datestamp", "datestamp [TEXT]", PdfcoreTool::RunDateStamp},
    {"ocr",
     "ocr FILE.pdf PAGE [INDEX] [--progress] [--password P] | IMAGE.pnm|- [--stage "
     "threshold|boxes|lines|chars] [--format N] [--progress] "
     "[--db DIR [--learn] [--db-only]] [--pbm OUT] [--cs N] [--mode N] [--dust N] "
     "[--verbose N] [--pictures DIR]",
     PdfcoreTool::RunOcr},
};

// The command line's own options, before or after the command.
bool IsHelp(std::string_view word) {
    return word == "--help" || word == "-h";
}

const Entry* Find(std::string_view name) {
    for (const Entry& entry : kCommands) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

void ListCommands(std::ostream& to) {
    to << "usage: pdfcore COMMAND ARGUMENTS [--password P]\n"
          "       pdfcore help COMMAND | pdfcore COMMAND --help | pdfcore --version\n"
          "commands:\n";
    for (const Entry& entry : kCommands) {
        to << "  pdfcore " << entry.usage << "\n";
    }
}

// A wrong call: the list on standard error and the status 2.
int Usage(std::ostream& err) {
    ListCommands(err);
    return 2;
}

int Unknown(std::string_view name, std::ostream& err) {
    err << "pdfcore: unknown command '" << name << "'\n";
    return Usage(err);
}

// Standard error as a command writes it, noting whether a line began with "usage: ": a wrong
// call that a command reports without its usage gets the usage after it.
class UsageWatch final : public std::streambuf {
public:
    explicit UsageWatch(std::streambuf* target) : target_(target) {}
    bool SawUsage() const { return sawUsage_; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        Note(traits_type::to_char_type(c));
        return target_->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        for (std::streamsize i = 0; i < count; ++i)
            Note(text[i]);
        return target_->sputn(text, count);
    }
    int sync() override { return target_->pubsync(); }

private:
    void Note(char c) {
        static constexpr std::string_view kLead = "usage: ";
        if (c == '\n') {
            lineStart_.clear();
            return;
        }
        if (lineStart_.size() < kLead.size()) {
            lineStart_.push_back(c);
            sawUsage_ = sawUsage_ || lineStart_ == kLead;
        }
    }

    std::streambuf* target_;
    std::string lineStart_;
    bool sawUsage_ = false;
};

// "--name=value" as the two words "--name" "value", as most tools take either form; only the
// options the command's usage writes with "=" (an optional value) keep it.
void SplitAssignedOptions(std::vector<std::string>& words, std::string_view usage) {
    std::vector<std::string> split;
    for (std::string& word : words) {
        const size_t equals = word.find('=');
        if (word.rfind("--", 0) == 0 && equals != std::string::npos && equals > 2 &&
            usage.find(std::string_view(word).substr(0, equals + 1)) == std::string_view::npos) {
            split.push_back(word.substr(0, equals));
            split.push_back(word.substr(equals + 1));
        } else {
            split.push_back(std::move(word));
        }
    }
    words = std::move(split);
}

// What the user asked help for, on standard output: a usage is an answer, not an error.
int Help(const Entry& entry, std::ostream& out) {
    out << "usage: pdfcore " << entry.usage << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    // "--password=P" too, wherever it stands.
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].rfind("--password=", 0) == 0) {
            const std::string password = words[i].substr(11);
            words[i] = "--password";
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, password);
            break;
        }
    }
    // The tool's options may stand before the command as well as after it.
    if (!PdfcoreTool::TakePasswordOption(words)) {
        std::cerr << "pdfcore: --password needs a value\n";
        return 2;
    }
    if (words.empty()) {
        return Usage(std::cerr);
    }
    const std::string name = words.front();
    std::vector<std::string> arguments(words.begin() + 1, words.end());
    if (name == "--version" && arguments.empty()) {
        std::cout << VORLA_VERSION_STRING << "\n";
        return 0;
    }
    if (name == "help" || IsHelp(name)) {
        if (arguments.empty()) {
            ListCommands(std::cout);
            return 0;
        }
        const Entry* entry = arguments.size() == 1 ? Find(arguments[0]) : nullptr;
        if (entry == nullptr) {
            return arguments.size() == 1 ? Unknown(arguments[0], std::cerr) : Usage(std::cerr);
        }
        return Help(*entry, std::cout);
    }
    const Entry* entry = Find(name);
    if (entry == nullptr) {
        return Unknown(name, std::cerr);
    }
    // "--help" anywhere, or "-h" in the place of the first argument (elsewhere it may be a
    // value).
    if ((!arguments.empty() && IsHelp(arguments.front())) ||
        std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        return Help(*entry, std::cout);
    }
    SplitAssignedOptions(arguments, entry->usage);
    PdfcoreTool::PrepareEngine();
    UsageWatch watch(std::cerr.rdbuf());
    std::ostream err(&watch);
    // A command meets the engine's refusals itself; one that still escapes is reported as a
    // failure of the command, never as an abort.
    int status = 1;
    try {
        status = entry->run(arguments, std::cout, err);
    } catch (const std::exception& e) {
        err << "pdfcore " << name << ": " << PdfcoreTool::FailureText(e) << "\n";
        return 1;
    }
    // Every wrong call ends with the command's usage, whoever found it wrong.
    if (status == 2 && !watch.SawUsage())
        err << "usage: pdfcore " << entry->usage << "\n";
    return status;
}
