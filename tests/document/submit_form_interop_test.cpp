// Form submission against an HTTP server that the test starts on 127.0.0.1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/test_home.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_form_actions.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

// Submits a small PDF form through the engine's SubmitForm action and checks what arrived, using a
// Python server that runs as a child process and logs each request as one line. The fixture writes
// and loads the PDF, Action turns its object 5 into an action for a given URL and flags, and
// Submit sends the fields of form_. A test must see IsUp before it uses Url, because the port is
// known only once the child has printed it. The server's log and output lie in the fixture's
// scratch folder, so a FormServer must not outlive the fixture.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

// The build supplies the source directory, so the script is found whatever the working directory
// is.
const std::string kServer = std::string(VORLA_TEST_SOURCE_DIR) + "/form_server.py";

// The server process: started with an argument vector, stopped (and waited for) with the test.
class FormServer {
public:
    // Blocks until the child has printed its port or the wait runs out; failure shows only through
    // IsUp.
    explicit FormServer(const ScratchFolder& scratch)
        : log_(scratch / "requests.log"), out_(scratch / "server.out") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // The child's output goes to a file that the loop below polls for the port.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> args = {"python3", kServer, log_.string()};
        // The pointers refer to the strings in args, so args must stay unchanged until the spawn
        // call has returned.
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        // The argument vector has to end with a null pointer.
        argv.push_back(nullptr);
        // posix_spawnp returns an error number, not -1, and may leave pid_ unspecified on failure,
        // hence the reset to 0.
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        // Waits at most 400 times 50 ms, about 20 seconds, and not at all if the spawn failed.
        for (int i = 0; i < 400 && pid_ != 0 && port_.empty(); ++i) {
            const std::string text = ScratchFolder::Read(out_);
            // The newline shows that the number is complete; without this test a partly written
            // "80" of "8080" could be taken as the port.
            if (text.find('\n') != std::string::npos) {
                port_ = text.substr(0, text.find('\n'));
            } else {
                std::this_thread::sleep_for(50ms);
            }
        }
    }
    ~FormServer() {
        // With pid_ at 0, kill would signal the whole process group, the test itself included. The
        // waitpid after it reaps the child, so no zombie stays behind.
        if (pid_ != 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    // A copy would signal and wait for the same child a second time.
    FormServer(const FormServer&) = delete;
    FormServer& operator=(const FormServer&) = delete;

    bool IsUp() const { return !port_.empty(); }
    // The path must begin with a slash, as it follows the port directly.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + port_ + path; }
    // The requests so far, one JSON line each.
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::istringstream text(ScratchFolder::Read(log_));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }

private:
    fs::path log_;
    fs::path out_;
    // 0 means that no child is running.
    pid_t pid_ = 0;
    std::string port_;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
    // Binding to port 0, left so by the zeroed address, makes the kernel pick a free port;
    // getsockname then tells which, and closing the socket leaves it without a listener.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(descriptor);
    return ntohs(address.sin_port);
}

// A document with the text fields a ("x y") and b ("1").
class SubmitFormInteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Testing::PdfBuilder pdf;
        pdf.Object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [3 0 R 4 0 R]>>>>");
        pdf.Object(2, "<</Type /Pages /Kids [] /Count 0>>");
        pdf.Object(3, "<</FT /Tx /T (a) /V (x y)>>");
        pdf.Object(4, "<</FT /Tx /T (b) /V (1)>>");
        pdf.Object(5, "<</S /SubmitForm>>");
        // /Size is one more than the highest object number, 5, as entry 0 counts too.
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 6 /Root 1 0 R");
        file_.Load(home_.Scratch().Write("form.pdf", pdf.Finish(xref)));
        root_ = std::make_unique<Core::CPDF_Root>(
            file_, *file_.LoadObjByRef(Core::PDFObjectReference(1, 0))->GetDictionary(file_),
            Core::PDFObjectReference(1, 0));
        repository_ = std::make_unique<Core::Repository>(file_);
        form_ = std::make_unique<Core::AcroForm>(file_.LoadObjByRef(Core::PDFObjectReference(1, 0))
                                                     ->GetDictionary(file_)
                                                     ->GetObject("AcroForm"),
                                                 repository_.get(), root_.get());
    }

    // A SubmitForm action to the URL with the flags.
    std::shared_ptr<Core::PDFActionSubmitForm> Action(const std::string& url, int flags) {
        // Changes object 5 in memory, not in form.pdf; each call overwrites the /F and /Flags of
        // the call before, and the tree then loads the same object by its reference.
        auto* dictionary = file_.LoadObjByRef(Core::PDFObjectReference(5, 0))->GetDictionary(file_);
        auto specification = std::make_unique<Core::PDFObjectDictionary>();
        // /FS /URL makes /F a URL and not the name of a local file.
        specification->SetObject("FS", Core::PDFObjectName("URL"));
        specification->SetObject("F", Core::PDFObjectLiteral(url));
        dictionary->SetObject("F", std::move(specification));
        dictionary->SetObject("Flags", Core::PDFObjectInt(flags));
        Core::PDFActionTree tree(root_.get());
        tree.Load(Core::CPDF_Dictionary(Core::PDFObjectReference(5, 0)));
        auto action = std::dynamic_pointer_cast<Core::PDFActionSubmitForm>(tree.GetRootAction());
        EXPECT_NE(action, nullptr);
        action->SetTimeouts(5, 5);
        return action;
    }

    // Tests compare whole lines, so key order and spacing must match the server's output exactly.
    // The arguments go in without JSON escaping.
    static std::string Expected(const std::string& method, const std::string& path,
                                const std::string& type, const std::string& body) {
        return "{\"method\": \"" + method + "\", \"path\": \"" + path + "\", \"type\": \"" + type +
               "\", \"agent\": \"Vorla PDF/" + Core::PDFCore::GetVersion() + "\", \"body\": \"" +
               body + "\"}";
    }

    // Members are destroyed in reverse order: form_ goes before the repository and root whose
    // pointers it was given, and the scratch home goes last.
    Core::Testing::ScratchHome home_;
    Core::PDFFile file_;
    std::unique_ptr<Core::CPDF_Root> root_;
    std::unique_ptr<Core::Repository> repository_;
    std::unique_ptr<Core::AcroForm> form_;
};

TEST_F(SubmitFormInteropTest, HtmlFormDataByPostAndByGet) {
    FormServer server(home_.Scratch());
    ASSERT_TRUE(server.IsUp());
    EXPECT_TRUE(Action(server.Url("/post"), 4)->Submit(*form_));
    // 12 is 4 plus 8: the added bit turns the POST into a GET and moves the fields from the body
    // to the query.
    EXPECT_TRUE(Action(server.Url("/get"), 12)->Submit(*form_));
    // With 0x20 the server sees a bare GET, with neither query nor body.
    EXPECT_TRUE(Action(server.Url("/plain"), 0x20)->Submit(*form_));
    EXPECT_EQ(
        server.Requests(),
        (std::vector<std::string>{
            Expected("POST", "/post", "application/x-www-form-urlencoded", "a=x%20y&b=1"),
            Expected("GET", "/get?a=x%20y&b=1", "-", ""), Expected("GET", "/plain", "-", "")}));
}

TEST_F(SubmitFormInteropTest, FdfIsPostedAndItsFileRemoved) {
    FormServer server(home_.Scratch());
    ASSERT_TRUE(server.IsUp());
    EXPECT_TRUE(Action(server.Url("/fdf"), 0)->Submit(*form_));
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("\"type\": \"application/vnd.fdf\""), std::string::npos);
    EXPECT_NE(requests[0].find("\"body\": \"%FDF-1.2"), std::string::npos);
    EXPECT_NE(requests[0].find("/T(a)/V(\\u00fe\\u00ff"), std::string::npos) << requests[0];
    for (const auto& entry : fs::directory_iterator(Core::PDFCore::GetTempDirectory())) {
        EXPECT_NE(entry.path().extension(), ".fdf") << entry.path();
    }
}

TEST_F(SubmitFormInteropTest, OnlyA2xxAnswerCountsAsSubmitted) {
    FormServer server(home_.Scratch());
    ASSERT_TRUE(server.IsUp());
    EXPECT_FALSE(Action(server.Url("/fail"), 4)->Submit(*form_));
    EXPECT_TRUE(Action(server.Url("/redirect"), 4)->Submit(*form_));
    // A redirect to another protocol is not followed.
    EXPECT_FALSE(Action(server.Url("/redirect-file"), 4)->Submit(*form_));
    const std::vector<std::string> requests = server.Requests();
    // Three submissions make four requests: /fail, /redirect, the followed /ok at index 2, and
    // /redirect-file.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_NE(requests[2].find("\"path\": \"/ok\""), std::string::npos);
}

TEST_F(SubmitFormInteropTest, UnreachableAndSilentServersFailWithinTheTimeOut) {
    EXPECT_FALSE(
        Action("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 4)->Submit(*form_));
    FormServer server(home_.Scratch());
    ASSERT_TRUE(server.IsUp());
    auto action = Action(server.Url("/hang"), 4);
    // Replaces the 5 and 5 that Action sets, to keep the wait short.
    action->SetTimeouts(2, 2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(action->Submit(*form_));
    // Bounded far above the time-out, only to show that it ends.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

}  // namespace
