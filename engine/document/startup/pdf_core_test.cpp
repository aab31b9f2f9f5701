/*
 * Runs PDFCore's start-up, folders, temporary files, default profiles and notifications against
 * real directories in a scratch home. The fixture redirects the user's folders, Start calls
 * Initialize, and TearDown shuts the engine down and resets the process-wide colour folder. Tests
 * that change the environment or the colour folder do so before Start, because Initialize looks
 * the folders up. Forked children stand in for ended processes and for a second running instance,
 * with pipes fixing the order of events between the processes.
 */
#include "engine/document/startup/pdf_core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/startup/private_temp_folder.h"
#include "engine/document/startup/test_home.h"
#include "platform/shell_folders/shell_folders.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using Testing::ScratchFolder;
using Testing::ScratchHome;

// The engine is given a plain function, which cannot carry state, so the callback reports through
// these globals. They outlive each test; a test that counts calls resets the count first.
int32_t g_lastNotification = -1;
int g_notificationCount = 0;
void RecordNotification(int32_t code) {
    g_lastNotification = code;
    ++g_notificationCount;
}

mode_t ModeOf(const fs::path& path) {
    // lstat describes a link itself instead of its target. The mask drops the file type but keeps
    // the set-id and sticky bits, so comparing with 0700 also proves those are clear.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Each test starts the engine in a scratch home and shuts it down afterwards.
class EngineStartup : public ::testing::Test {
protected:
    // Shutdown looks up the temporary folder again and throws when a test has left it unusable,
    // which must not fail a test that has already finished. The colour folder override is
    // process-wide and would otherwise carry over into the next test.
    void TearDown() override {
        if (started_) {
            try {
                PDFCore::Shutdown();
            } catch (const CFile_Exception&) {
            }
        }
        PDFCore::SetColorDirectory({});
    }

    void Start() {
        // An exception from Initialize leaves started_ false, so TearDown does not shut down an
        // engine that never started.
        ASSERT_TRUE(PDFCore::Initialize(&RecordNotification, "1.0.50.41714", u"Vorla PDF"));
        started_ = true;
    }

    // Holds only while the cache folder is the default one below HOME; a test that sets
    // XDG_CACHE_HOME has to build its own path.
    fs::path TempRoot() const { return home_.Home() / ".cache" / "Temporary PDF Files"; }

    // As a fixture member it is destroyed after TearDown, so the scratch folders still exist while
    // Shutdown empties them.
    ScratchHome home_;
    bool started_ = false;
};

TEST_F(EngineStartup, CreatesTheFoldersAndOpensTheTrace) {
    Start();
    const fs::path appData = home_.Home() / ".local/share/VOZ Uvozurir";
    EXPECT_EQ(PDFCore::GetAppDataDirectory(), appData);
    EXPECT_EQ(PDFCore::GetCustomStampsDirectory(), appData / "Stamps/Custom");
    EXPECT_EQ(PDFCore::GetDynamicStampsDirectory(), appData / "Stamps/Dynamic");
    EXPECT_EQ(PDFCore::GetThumbnailsDirectory(), appData / "Thumbnails");
    EXPECT_EQ(PDFCore::GetDocumentsDirectory(), home_.Home() / "Documents/Vorla PDF Files");
    // The accessor calls above created these folders; Initialize itself asks only for the
    // application data folder.
    for (const char* sub : {"Stamps/Custom", "Stamps/Dynamic", "Thumbnails"})
        EXPECT_TRUE(fs::is_directory(appData / sub)) << sub;
    EXPECT_TRUE(fs::is_directory(home_.Home() / "Documents/Vorla PDF Files"));

    const std::string trace = ScratchFolder::Read(appData / "Execution.log");
    EXPECT_THAT(trace, ::testing::HasSubstr(std::string(81, '-')));

    EXPECT_EQ(PDFCore::GetVersion(), "1.0.50.41714");
    EXPECT_EQ(ProductVersion(), "1.0.50.41714");
    EXPECT_EQ(PDFCore::GetApplicationName(), u"Vorla PDF");
}

TEST_F(EngineStartup, FoldersFollowTheXdgSettings) {
    const fs::path data = home_.Scratch() / "data";
    const fs::path config = home_.Scratch() / "config";
    const fs::path cache = home_.Scratch() / "cache";
    home_.Environment().Set("XDG_DATA_HOME", data.string());
    home_.Environment().Set("XDG_CONFIG_HOME", config.string());
    home_.Environment().Set("XDG_CACHE_HOME", cache.string());
    // The documents folder comes from this settings file, with $HOME expanded: "$HOME/Papers"
    // becomes Papers in the scratch home, and the application's folder is added below it.
    home_.Scratch().Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    Start();
    EXPECT_EQ(PDFCore::GetAppDataDirectory(), data / "VOZ Uvozurir");
    EXPECT_EQ(PDFCore::GetDocumentsDirectory(), home_.Home() / "Papers/Vorla PDF Files");
    EXPECT_EQ(PDFCore::GetTempDirectory().parent_path(), cache / "Temporary PDF Files");
    // A cache folder that did not exist is made private.
    EXPECT_EQ(ModeOf(cache), 0700u);
}

TEST_F(EngineStartup, FolderAccessorsAnswerEmptyInsteadOfThrowing) {
    // A data folder below a plain file cannot be made.
    const fs::path blocker = home_.Scratch().Write("blocker", "x");
    // EnsureFolder turns the failed creation into an empty path. The stamp and thumbnail folders
    // are built on that result, and an empty base makes them return empty at once instead of a
    // relative path.
    home_.Environment().Set("XDG_DATA_HOME", (blocker / "data").string());
    EXPECT_TRUE(PDFCore::GetAppDataDirectory().empty());
    EXPECT_TRUE(PDFCore::GetCustomStampsDirectory().empty());
    EXPECT_TRUE(PDFCore::GetThumbnailsDirectory().empty());
    // Start-up goes on without a trace.
    Start();
}

TEST_F(EngineStartup, TempFileNamesAreGuidsInThePrivateProcessFolder) {
    Start();
    const fs::path folder = PDFCore::GetTempDirectory();
    EXPECT_EQ(folder.parent_path(), TempRoot());
    EXPECT_EQ(folder.filename().string(),
              PrivateTempFolder::FolderName(PrivateTempFolder::CurrentProcess()));
    EXPECT_EQ(ModeOf(TempRoot()), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);

    const fs::path first = PDFCore::MakeTempFilePath(u"pdf");
    const fs::path second = PDFCore::MakeTempFilePath(u"pdf");
    EXPECT_NE(first, second);
    const std::regex name("[0-9A-F]{32}\\.pdf");
    for (const fs::path& path : {first, second}) {
        EXPECT_EQ(path.parent_path(), folder);
        EXPECT_TRUE(std::regex_match(path.filename().string(), name)) << path;
    }
    EXPECT_TRUE(std::regex_match(PDFCore::NewGuidName(), std::regex("[0-9A-F]{32}")));
    // The extension is passed without its dot and MakeTempFilePath adds one, so "tmp" gives
    // ".tmp".
    EXPECT_EQ(PDFCore::MakeTempFilePath(u"tmp").extension(), ".tmp");
}

TEST_F(EngineStartup, ClearingEmptiesTheOwnFolderAndKeepsIt) {
    Start();
    const fs::path folder = PDFCore::GetTempDirectory();
    std::ofstream(folder / "left.pdf") << "x";
    fs::create_directories(folder / "sub/deeper");
    std::ofstream(folder / "sub/deeper/file") << "y";
    // A link inside is removed as a link; what it points to stays.
    const fs::path outside = home_.Scratch().Write("outside/keep.txt", "keep");
    fs::create_directory_symlink(outside.parent_path(), folder / "link");

    PDFCore::ClearTempDirectory();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(fs::exists(outside));
}

// A process that has ended: forked, exited and reaped.
PrivateTempFolder::ProcessKey EndedProcess() {
    // The key has to be read while the child is alive, so the child blocks on this pipe until the
    // parent has it. Reaping the child afterwards makes sure its id no longer names a process.
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    // The child leaves through _exit, so it runs none of the exit handlers or test clean-up
    // inherited from the parent.
    if (child == 0) {
        char byte = 0;
        (void)!::read(ready[0], &byte, 1);
        ::_exit(0);
    }
    auto key = PrivateTempFolder::RunningProcess(child);
    EXPECT_TRUE(key.has_value());
    EXPECT_EQ(::write(ready[1], "x", 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The fallback only lets the test go on after the expectation above has already recorded the
    // failure.
    return key.value_or(PrivateTempFolder::ProcessKey{child, 1});
}

TEST_F(EngineStartup, StartUpRemovesOnlyTheFoldersOfEndedProcesses) {
    Start();
    const fs::path own = PDFCore::GetTempDirectory();
    std::ofstream(own / "earlier.pdf") << "x";
    PDFCore::Shutdown();
    // Keeps TearDown from calling Shutdown a second time if the test stops before the next Start.
    started_ = false;

    const auto ended = EndedProcess();
    const auto self = PrivateTempFolder::CurrentProcess();
    // The parent process runs, but a folder with another start time is from an earlier owner
    // of its id.
    const auto parentKey = PrivateTempFolder::RunningProcess(::getppid());
    ASSERT_TRUE(parentKey.has_value());
    const fs::path endedFolder = TempRoot() / PrivateTempFolder::FolderName(ended);
    // A folder belongs to a running process only if both id and start time match. With a parent of
    // id 500 started at 9000, this folder is named for 500 and 9001 and counts as ended, while
    // liveFolder matches and stays.
    const fs::path reusedFolder =
        TempRoot() / PrivateTempFolder::FolderName({parentKey->pid, parentKey->startTime + 1});
    const fs::path liveFolder = TempRoot() / PrivateTempFolder::FolderName(*parentKey);
    // The name does not follow the process folder pattern, so clearing has to leave the entry
    // alone even though no process owns it.
    const fs::path otherEntry = TempRoot() / "not a process";
    for (const fs::path& folder : {endedFolder, reusedFolder, liveFolder, otherEntry}) {
        fs::create_directories(folder / "sub");
        std::ofstream(folder / "sub/doc.pdf") << "x";
    }
    std::ofstream(own / "earlier.pdf") << "x";

    // Initialize clears the temporary folder as its first step, and that sweep is what the checks
    // below look at.
    Start();
    EXPECT_FALSE(fs::exists(endedFolder));
    EXPECT_FALSE(fs::exists(reusedFolder));
    EXPECT_TRUE(fs::exists(liveFolder / "sub/doc.pdf"));
    EXPECT_TRUE(fs::exists(otherEntry / "sub/doc.pdf"));
    EXPECT_FALSE(fs::exists(own / "earlier.pdf"));
    EXPECT_EQ(PDFCore::GetTempDirectory(), TempRoot() / PrivateTempFolder::FolderName(self));
}

TEST_F(EngineStartup, ShutdownEmptiesAndRemovesTheOwnFolder) {
    Start();
    const fs::path folder = PDFCore::GetTempDirectory();
    // fs::remove deletes a directory only when it is empty, so a file left here proves that
    // Shutdown empties the folder before removing it.
    std::ofstream(PDFCore::MakeTempFilePath(u"pdf")) << "x";
    PDFCore::Shutdown();
    started_ = false;
    // Uses the path saved earlier, because GetTempDirectory would create the folder again. The
    // root stays, since other instances keep their folders in it.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::is_directory(TempRoot()));
}

// Blocks until one byte arrives; false at end of file.
bool WaitFor(int fd) {
    char byte = 0;
    return ::read(fd, &byte, 1) == 1;
}

TEST_F(EngineStartup, TwoInstancesKeepTheirOwnTemporaryFiles) {
    Start();
    // One pipe for each direction. The exchange is: the child sends "s" when started, the parent
    // sends "g" after its own clearing, the child sends "c" after clearing, and the parent sends
    // "q" to let it end.
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    pid_t child = ::fork();
    if (child == 0) {
        // The second instance: starts while the first one has a document open, makes its own
        // temporary file, clears again and ends without shutting down.
        int failures = 0;
        try {
            // The fork has its own process id, so this start-up makes a separate folder under the
            // same root and its clearing must spare the parent's.
            PDFCore::Initialize(nullptr, "2", u"Second");
            std::ofstream(PDFCore::MakeTempFilePath(u"pdf")) << "child";
            (void)!::write(toParent[1], "s", 1);
            WaitFor(toChild[0]);
            PDFCore::ClearTempDirectory();
            (void)!::write(toParent[1], "c", 1);
            WaitFor(toChild[0]);
        } catch (...) {
            // Test failures recorded in the child would not reach the parent's results, so an
            // exception becomes exit status 1, which the parent checks after waitpid.
            failures = 1;
        }
        ::_exit(failures);
    }
    const fs::path mine = PDFCore::MakeTempFilePath(u"pdf");
    std::ofstream(mine) << "parent";
    ASSERT_TRUE(WaitFor(toParent[0]));  // The child has started and made its file.
    EXPECT_TRUE(fs::exists(mine));

    // The first instance clears: the child's file stays.
    PDFCore::ClearTempDirectory();
    // Counts the entries inside every folder but the parent's own. The only one expected is the
    // child's single file.
    size_t childFiles = 0;
    for (const auto& entry : fs::directory_iterator(TempRoot())) {
        if (entry.path() != PDFCore::GetTempDirectory())
            childFiles += std::distance(fs::directory_iterator(entry), fs::directory_iterator());
    }
    EXPECT_EQ(childFiles, 1u);
    EXPECT_FALSE(fs::exists(mine));

    // The parent's first file went with its own clearing, so a new one is needed to show that the
    // child's clearing spares it.
    const fs::path again = PDFCore::MakeTempFilePath(u"pdf");
    std::ofstream(again) << "parent";
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    ASSERT_TRUE(WaitFor(toParent[0]));  // The child has cleared.
    EXPECT_TRUE(fs::exists(again));

    ASSERT_EQ(::write(toChild[1], "q", 1), 1);
    int status = 0;
    // Waiting also reaps the child. Only then does its id stop naming a process, which lets the
    // clearing below treat its folder as left behind.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        ::close(fd);

    // The child ended without shutting down: the next clearing removes what it left.
    PDFCore::ClearTempDirectory();
    EXPECT_EQ(std::distance(fs::directory_iterator(TempRoot()), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(again.parent_path()));
}

TEST_F(EngineStartup, HostileTemporaryFoldersAreRefused) {
    struct Case {
        const char* name;
        // Sets up one bad state before start-up. The lambdas capture nothing, so they convert to
        // plain function pointers and get their paths as arguments.
        void (*prepare)(const fs::path& root, const fs::path& decoy);
        bool needsRoot;
    };
    const Case cases[] = {
        {"root is a link to another folder",
         [](const fs::path& root, const fs::path& decoy) {
             fs::create_directory_symlink(decoy, root);
         },
         false},
        {"root is a plain file",
         [](const fs::path& root, const fs::path&) { std::ofstream(root) << "x"; }, false},
        {"process folder is a link",
         [](const fs::path& root, const fs::path& decoy) {
             fs::create_directory(root);
             // The root itself is made acceptable, so that the refusal can only come from the
             // linked process folder.
             fs::permissions(root, fs::perms::owner_all);
             fs::create_directory_symlink(
                 decoy, root / PrivateTempFolder::FolderName(PrivateTempFolder::CurrentProcess()));
         },
         false},
        {"root belongs to another user",
         [](const fs::path& root, const fs::path&) {
             fs::create_directory(root);
             ASSERT_EQ(::chown(root.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;  // Only root can make a folder that belongs to someone else.
        // A fresh home for each case keeps one case's root from blocking the next.
        ScratchHome home;
        const fs::path cache = home.Home() / ".cache";
        // The prepare steps create the root or a link in its place without making parents, so the
        // cache folder must exist first.
        fs::create_directories(cache);
        const fs::path decoy = home.Scratch() / "decoy";
        fs::create_directories(decoy);
        // If clearing followed the link, this file would be deleted; if start-up used the linked
        // folder, new entries would appear beside it. The two checks at the end of the loop cover
        // both.
        std::ofstream(decoy / "victim.txt") << "keep";
        c.prepare(cache / "Temporary PDF Files", decoy);

        try {
            PDFCore::Initialize(nullptr, "1", u"Vorla PDF");
            ADD_FAILURE() << "start-up accepted the folder";
            // Runs only when the folder was wrongly accepted, so that the started engine does not
            // carry over into the next case.
            PDFCore::Shutdown();
        } catch (const CFile_Exception& e) {
            EXPECT_EQ(e.GetCode(), 6);
            EXPECT_THAT(e.what(), ::testing::HasSubstr("No temporary directory found"));
        }
        // Each temporary path looks the folder up again, so the refusal holds for later calls and
        // not just for start-up.
        EXPECT_THROW(PDFCore::MakeTempFilePath(u"pdf"), CFile_Exception);
        EXPECT_TRUE(fs::exists(decoy / "victim.txt"));
        EXPECT_EQ(std::distance(fs::directory_iterator(decoy), fs::directory_iterator()), 1);
    }
}

TEST_F(EngineStartup, AnOwnRootOpenToOthersIsMadePrivate) {
    fs::create_directories(TempRoot());
    // Mode 0777 is set explicitly because the mode given at creation depends on the umask. An own
    // folder is corrected to 0700 rather than refused.
    fs::permissions(TempRoot(), fs::perms::all);
    Start();
    EXPECT_EQ(ModeOf(TempRoot()), 0700u);
}

TEST_F(EngineStartup, NoTemporaryFolderWithoutAPlaceForIt) {
    // The cache folder's parent does not exist.
    home_.Environment().Set("HOME", (home_.Scratch() / "missing/home").string());
    try {
        PDFCore::Initialize(nullptr, "1", u"Vorla PDF");
        // Set only if start-up unexpectedly succeeds, so that TearDown still shuts the engine
        // down.
        started_ = true;
        ADD_FAILURE() << "start-up without a temporary folder";
    } catch (const CFile_Exception& e) {
        EXPECT_EQ(e.GetCode(), 6);
        EXPECT_THAT(e.what(), ::testing::HasSubstr("No temporary directory found"));
    }
    // Checks that the failed start-up did not create the missing parent folders on its way.
    EXPECT_FALSE(fs::exists(home_.Scratch() / "missing"));
}

TEST_F(EngineStartup, DefaultProfilesOpenFromTheColorFolderBesideTheProgram) {
    Start();
    EXPECT_EQ(PDFCore::GetColorDirectory(), Platform::ProgramFile().parent_path() / "Color");
    struct Case {
        const char* name;
        std::shared_ptr<IccProfile> profile;
        int32_t components;
    };
    // The profiles must be fetched after Start, since they are null before Initialize. The
    // component counts are the channels of the grey, RGB and CMYK colour spaces.
    const Case cases[] = {
        {"gray", PDFCore::GetDefaultGrayProfile(), 1},
        {"rgb", PDFCore::GetDefaultRgbProfile(), 3},
        {"cmyk", PDFCore::GetDefaultCmykProfile(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.profile, nullptr);
        EXPECT_TRUE(c.profile->HasHandle());
        EXPECT_EQ(c.profile->GetComponentCount(), c.components);
    }
}

TEST_F(EngineStartup, StartsWithoutTheColorFolder) {
    // The override is returned without checking that it exists, so Initialize tries profile files
    // that are not there and keeps objects without a handle.
    PDFCore::SetColorDirectory(home_.Scratch() / "no Color folder");
    Start();
    ASSERT_NE(PDFCore::GetDefaultRgbProfile(), nullptr);
    ASSERT_NE(PDFCore::GetDefaultCmykProfile(), nullptr);
    EXPECT_FALSE(PDFCore::GetDefaultRgbProfile()->HasHandle());
    EXPECT_FALSE(PDFCore::GetDefaultCmykProfile()->HasHandle());
    // The grey profile is built, not read.
    EXPECT_TRUE(PDFCore::GetDefaultGrayProfile()->HasHandle());
}

TEST_F(EngineStartup, NotifyCallsTheApplicationsCallback) {
    g_notificationCount = 0;
    Start();
    PDFCore::Notify(6);
    EXPECT_EQ(g_lastNotification, 6);
    EXPECT_EQ(g_notificationCount, 1);
    PDFCore::Shutdown();
    // A second Initialize replaces the stored callback, here with null. started_ is still true
    // from the first run, so TearDown shuts this one down.
    ASSERT_TRUE(PDFCore::Initialize(nullptr, "1", u"Vorla PDF"));
    PDFCore::Notify(7);  // No callback: nothing happens.
    EXPECT_EQ(g_notificationCount, 1);
}

}  // namespace
}  // namespace Core
