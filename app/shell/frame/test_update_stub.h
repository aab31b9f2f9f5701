/*
 * Makes throwaway certificates with openssl, runs a Python script as a child process, and
 * exchanges plain files with it in one folder. The constructor works in a fixed order:
 * certificates, a first answer, the child, then the port number the child leaves in "port".
 * Answers go in through SetAnswer and SetAnswerFor and requests come back through Raw and
 * Requests, so a test can change the answer while the child runs. Failures don't throw, so check
 * Ready() before using the endpoint.
 */
#pragma once

// Test support: the update web service's stand-in (tests/fixtures/update/update_stub.py) on a
// loopback port over HTTPS, with a certificate authority of the test's own made by openssl.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/run_program.h"

// POSIX leaves this declaration to the program; the child is started with this process's own
// environment through it.
extern char** environ;

namespace UpdateTesting {

// A SOAP answer of GetVersionInfo whose result is `result` (escaped as XML text).
inline std::string Answer(const std::string& result) {
    std::string escaped;
    // Escaped character by character into a new string, so an added "&" is never escaped again:
    // "<a>&" becomes "&lt;a&gt;&amp;".
    for (const char c : result) {
        if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '&')
            escaped += "&amp;";
        else
            escaped += c;
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><GetVersionInfoResponse xmlns=\"https://update.test/\">"
           "<GetVersionInfoResult>" +
           escaped + "</GetVersionInfoResult></GetVersionInfoResponse></soap:Body></soap:Envelope>";
}

// Only the body; the HTTP status is given separately to SetAnswer.
inline std::string Fault() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Server was unable to "
           "process request.</faultstring></soap:Fault></soap:Body></soap:Envelope>";
}

class UpdateStub {
public:
    explicit UpdateStub(const std::filesystem::path& folder) : folder_(folder) {
        namespace fs = std::filesystem;
        fs::create_directories(folder_);
        const std::string f = folder_.string() + "/";
        // The endpoint is a bare IP address, which TLS clients match against the subjectAltName.
        std::ofstream(f + "san.cnf") << "subjectAltName=IP:127.0.0.1\n";
        // Authority, then server key and request, then the signing that needs both; the && chain
        // stops at the first step that fails.
        ok_ = Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                   "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", f + "ca.key", "-out",
                   f + "ca.pem", "-days", "2", "-subj", "/CN=Vorla test authority"}) &&
              Run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", f + "server.key", "-out", f + "server.csr", "-subj",
                   "/CN=127.0.0.1"}) &&
              Run({"openssl", "x509", "-req", "-in", f + "server.csr", "-CA", f + "ca.pem",
                   "-CAkey", f + "ca.key", "-CAcreateserial", "-out", f + "server.pem", "-days",
                   "2", "-extfile", f + "san.cnf"});
        SetAnswer(200, 0, UpdateTesting::Answer(""));
        if (!ok_)
            return;
        std::string script = std::string(VORLA_FIXTURES_DIR) + "/update/update_stub.py";
        std::string python = "python3";
        std::string where = folder_.string();
        // posix_spawnp takes non-const char pointers, hence the local strings, which must outlive
        // the call.
        char* argv[] = {python.data(), script.data(), where.data(), nullptr};
        if (::posix_spawnp(&pid_, "python3", nullptr, nullptr, argv, environ) != 0) {
            // Back to -1, so the destructor has no process to signal.
            pid_ = -1;
            ok_ = false;
            return;
        }
        // Waits at most 200 × 25 ms, five seconds.
        for (int i = 0; i < 200 && !fs::exists(folder_ / "port"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // Without a readable number port_ stays 0 and ok_ turns false, but the child is still
        // ended by the destructor.
        std::ifstream(folder_ / "port") >> port_;
        ok_ = port_ > 0;
    }
    ~UpdateStub() {
        // kill() with -1 would signal every process it may reach; waitpid() then leaves no zombie.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would signal and reap the same child twice.
    UpdateStub(const UpdateStub&) = delete;
    UpdateStub& operator=(const UpdateStub&) = delete;

    bool Ready() const { return ok_; }
    std::string Endpoint() const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/UpdateService/Service.asmx";
    }
    std::string CaFile() const { return (folder_ / "ca.pem").string(); }

    void SetAnswer(int status, double delaySeconds, const std::string& body) const {
        // The temporary stream closes at the end of this statement, so the rename puts a complete
        // file in place at once.
        std::ofstream(folder_ / "answer.new") << status << " " << delaySeconds << "\n" << body;
        std::filesystem::rename(folder_ / "answer.new", folder_ / "answer");
    }
    // The answer to requests whose path ends in "/name", in place of the general one.
    void SetAnswerFor(const std::string& name, int status, double delaySeconds,
                      const std::string& body) const {
        std::ofstream(folder_ / "answer.new") << status << " " << delaySeconds << "\n" << body;
        std::filesystem::rename(folder_ / "answer.new", folder_ / ("answer-" + name));
    }
    // Request `number` (from 1) whole: path, Content-Type, SOAPAction, an empty line, the body's
    // bytes; empty when there is none.
    std::string Raw(int number) const {
        // A file that can't be opened gives an empty string, not an error.
        std::ifstream in(folder_ / ("raw-" + std::to_string(number)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every request so far: path, SOAPAction, body, "--", each on its lines.
    std::string Requests() const {
        std::ifstream in(folder_ / "requests");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    static bool Run(const std::vector<std::string>& argv) {
        return Platform::RunProgram(argv).exitCode == 0;
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
    bool ok_ = false;
};

}  // namespace UpdateTesting
