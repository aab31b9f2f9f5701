#include "calculator/keypad/settings_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder under /tmp that a plain user can reach, removed afterwards.
class OpenFolder {
public:
    OpenFolder() {
        std::string pattern = (fs::temp_directory_path() / "tillcalc-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
        ::chmod(path_.c_str(), 0755);
    }
    ~OpenFolder() {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(path_, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The answer of `work` for a user who may write only where everyone may: the tests' own user,
// or, when that is the superuser (who may write everywhere), "nobody" in a child process.
std::string AsPlainUser(const std::function<std::string()>& work) {
    if (::geteuid() != 0)
        return work();
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string answer = "cannot become nobody";
        if (::setgid(65534) == 0 && ::setuid(65534) == 0)
            answer = work();
        (void)::write(pipe[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string answer;
    char block[512];
    for (ssize_t got; (got = ::read(pipe[0], block, sizeof block)) > 0;)
        answer.append(block, static_cast<size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return answer;
}

TEST(TillCalcSettingsFolder, AFolderTheUserMayWriteIsKept) {
    OpenFolder started;
    OpenFolder data;
    EXPECT_EQ(TillCalc::SettingsFolder(started.Path(), data.Path()), started.Path());
    EXPECT_FALSE(fs::exists(data.Path() / "TillCalc"));
}

TEST(TillCalcSettingsFolder, AProgramFolderOfTheSystemSendsTheUserToTheirOwnWithACopyOfItsPreset) {
    OpenFolder started;
    OpenFolder data;
    Write(started.Path() / "initialSetting.dat", "preset");
    ::chmod(started.Path().c_str(), 0555);
    ::chmod(data.Path().c_str(), 0777);
    const fs::path own = data.Path() / "TillCalc";
    const std::string first =
        AsPlainUser([&] { return TillCalc::SettingsFolder(started.Path(), data.Path()).string(); });
    EXPECT_EQ(first, own.string());
    EXPECT_EQ(Read(own / "initialSetting.dat"), "preset");

    // The user's own file is theirs from then on: the preset no longer overwrites it.
    ::chmod(own.c_str(), 0777);
    ::chmod((own / "initialSetting.dat").c_str(), 0666);
    Write(own / "initialSetting.dat", "kept totals");
    const std::string second =
        AsPlainUser([&] { return TillCalc::SettingsFolder(started.Path(), data.Path()).string(); });
    EXPECT_EQ(second, own.string());
    EXPECT_EQ(Read(own / "initialSetting.dat"), "kept totals");
}

TEST(TillCalcSettingsFolder, WithoutAPresetTheOwnFolderStartsEmpty) {
    OpenFolder started;
    OpenFolder data;
    ::chmod(started.Path().c_str(), 0555);
    ::chmod(data.Path().c_str(), 0777);
    const std::string answer =
        AsPlainUser([&] { return TillCalc::SettingsFolder(started.Path(), data.Path()).string(); });
    EXPECT_EQ(answer, (data.Path() / "TillCalc").string());
    EXPECT_FALSE(fs::exists(data.Path() / "TillCalc" / "initialSetting.dat"));
}

TEST(TillCalcSettingsFolder, WhenNoOwnFolderCanBeMadeTheStartedOneStays) {
    OpenFolder started;
    OpenFolder data;
    ::chmod(started.Path().c_str(), 0555);
    ::chmod(data.Path().c_str(), 0555);
    const std::string answer =
        AsPlainUser([&] { return TillCalc::SettingsFolder(started.Path(), data.Path()).string(); });
    EXPECT_EQ(answer, started.Path().string());
}

}  // namespace
