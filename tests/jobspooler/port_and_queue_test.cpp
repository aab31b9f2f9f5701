// The set-up script, and the port as CUPS runs it.

#include "tests/jobspooler/job_spooler_test_support.h"

using namespace JobSpoolerTesting;

namespace {

// The script is run against folders under the scratch folder, then a real print goes through the
// queue it made and the file that arrives is compared with its source.
TEST(JobSpoolerService, TheSetUpScriptInstallsThePortAndTheQueue) {
    const fs::path folder = *scratch / "installed-port";
    fs::create_directories(folder);
    std::vector<std::string> command = {"env",
                                        "CUPS_SERVERBIN=" + (*scratch / "cups" / "bin").string(),
                                        "VORLA_PORT_FOLDER=" + folder.string(),
                                        "VORLA_REGISTER=0",
                                        std::string(VORLA_SOURCE_DIR) + "/scripts/install-printer",
                                        VORLA_BINARY_DIR};
    const Platform::ProgramResult run = Platform::RunProgram(command);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path backend = *scratch / "cups" / "bin" / "backend" / "vorla-port";
    // CUPS runs a backend as root only when group and others have no rights to it, so the mode has
    // to be exactly 0700.
    EXPECT_EQ(fs::status(backend).permissions(), fs::perms::owner_all);
    EXPECT_NE(Platform::RunProgram({"lpstat", "-v", "Vorla_PDF"})
                  .output.find("vorla-port:" + folder.string()),
              std::string::npos);
    // Nobody watches: the job's file stays in the user's folder, the user's alone. The port
    // writes it under a name of its own and names it only whole; then the folder holds it alone.
    const int job = PrintForId(PagesPostScript("installed", 1));
    ASSERT_GT(job, 0);
    // The port keeps one subfolder for each printing user, here the user running the test; job 12
    // would be expected there as 12.ps.
    const fs::path own = folder / ::getpwuid(::geteuid())->pw_name;
    const fs::path file = own / (std::to_string(job) + ".ps");
    // Until the user's folder exists, the error code keeps the iterator from throwing and the
    // empty list compares unequal, so the wait goes on. A second entry beside the job's file
    // compares unequal too.
    const auto onlyTheJob = [&] {
        std::error_code error;
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(own, error))
            entries.push_back(entry.path());
        return entries == std::vector<fs::path>{file};
    };
    ASSERT_TRUE(WaitUntil(onlyTheJob)) << file;
    EXPECT_EQ(fs::status(own).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(file),
              Core::Testing::ScratchFolder::Read(*scratch / "installed.ps"));
    // The script pointed Vorla_PDF at this test's folder; the queue is set up again so that later
    // prints do not land there.
    ASSERT_EQ(AddVirtualQueue(), 0);
}

// The port run as CUPS runs it: the device URI in its environment, the job's file as its last
// argument.
Platform::ProgramResult RunPort(const std::string& uri, const std::string& job,
                                const std::string& user, const fs::path& data) {
    std::vector<std::string> command = {"env"};
    // An empty uri stands for no variable at all: -u also removes a DEVICE_URI the test itself may
    // have inherited.
    if (!uri.empty())
        command.push_back("DEVICE_URI=" + uri);
    else
        command.insert(command.end(), {"-u", "DEVICE_URI"});
    // CUPS gives a backend its arguments in this order: job id, user, title, copies, options,
    // file.
    command.insert(command.end(), {kPort.string(), job, user, "title", "1", "", data.string()});
    return Platform::RunProgram(command);
}

TEST(JobSpoolerService, ThePortWritesEachJobToAFileOfItsOwnAndNothingElse) {
    const fs::path folder = *scratch / "port-checks";
    // Copied into a string because the later getpwnam may reuse the storage getpwuid returns.
    const std::string user = ::getpwuid(::geteuid())->pw_name;
    const fs::path own = folder / user;
    fs::create_directories(own);
    const fs::path data = PagesPostScript("port-data", 1);
    const fs::path outside = *scratch / "outside.txt";
    std::ofstream(outside) << "keep";
    // A port that followed this link would overwrite outside.txt, which is why its content is read
    // again after the refusals.
    fs::create_symlink(outside, own / "7.ps");
    std::ofstream(own / "8.ps") << "earlier";
    const std::string uri = "vorla-port:" + folder.string();
    // Each row differs from an acceptable call in one value only, so a refusal can be put down to
    // that value.
    struct Case {
        const char* what;
        std::string uri, job, user;
    };
    const Case refused[] = {
        {"a user name with a slash", uri, "3", "a/b"},
        {"the parent folder as user", uri, "3", ".."},
        {"a job id that is not a number", uri, "3x", user},
        {"no device URI", "", "3", user},
        {"a relative port folder", "vorla-port:port", "3", user},
        {"a port folder that is not there", "vorla-port:" + (*scratch / "none").string(), "3",
         user},
        {"a link where the job's file goes", uri, "7", user},
        {"a file of an earlier job", uri, "8", user},
    };
    for (const Case& c : refused) {
        const Platform::ProgramResult run = RunPort(c.uri, c.job, c.user, data);
        EXPECT_EQ(run.exitCode, 1) << c.what;
    }
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(outside), "keep");
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(own / "8.ps"), "earlier");
    // Job 3 is the number of the rows refused for their user, id or URI, so a 3.ps here would be a
    // leftover of one of them; a folder named a would come from the user a/b.
    EXPECT_FALSE(fs::exists(own / "3.ps"));
    EXPECT_FALSE(fs::exists(folder / "a"));

    // The same URI, user and data with an unused job number succeed, which shows that the refusals
    // above did not come from the set-up.
    ASSERT_EQ(RunPort(uri, "9", user, data).exitCode, 0);
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(own / "9.ps"),
              Core::Testing::ScratchFolder::Read(data));
    EXPECT_EQ(fs::status(own / "9.ps").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // Without arguments it names its device for lpinfo.
    EXPECT_EQ(Platform::RunProgram({kPort.string()}).output.rfind("direct vorla-port ", 0), 0u);
    // Giving a folder to another user takes root, so these checks are left out for an ordinary
    // user.
    if (::geteuid() == 0) {
        // A folder of another user is never written into, nor given to the job's user.
        const struct passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        // From here the folder still bears the printing user's name but belongs to nobody, so
        // ownership is all that sets job 10 apart from job 9.
        ASSERT_EQ(::chown(own.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        EXPECT_EQ(RunPort(uri, "10", user, data).exitCode, 1);
        EXPECT_FALSE(fs::exists(own / "10.ps"));
        // The folder of a new user is made for that user.
        ASSERT_EQ(RunPort(uri, "11", "nobody", data).exitCode, 0);
        struct stat made {};
        ASSERT_EQ(::stat((folder / "nobody").c_str(), &made), 0);
        EXPECT_EQ(made.st_uid, nobody->pw_uid);
        // The mask drops the file type and keeps the set-id and sticky bits, so those must be
        // clear as well.
        EXPECT_EQ(made.st_mode & 07777, 0700u);
        ASSERT_EQ(::stat((folder / "nobody" / "11.ps").c_str(), &made), 0);
        EXPECT_EQ(made.st_uid, nobody->pw_uid);
    }
}

}  // namespace
