#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Core {

// The engine's temporary folder on a multi-user system. All instances of one user share a
// private root (mode 0700, owned by the user, never a link); each running process works in a
// sub-folder of its own named after its process id and start time, so that one instance never
// removes what another one has open, and folders of processes that have ended can be told
// apart from the folders of live ones, even when a process id has been reused.
class PrivateTempFolder {
public:
    // Identifies one process for as long as it runs.
    struct ProcessKey {
        int64_t pid = 0;
        uint64_t startTime = 0;  // In clock ticks since boot; 0 when unknown.
        bool operator==(const ProcessKey&) const = default;
    };

    // The root below `parent`: created when missing (the parent itself must exist), made private
    // when it is ours but open to others, refused when it is a link, not a folder or owned by
    // someone else. Empty when refused.
    static std::filesystem::path EnsureRoot(const std::filesystem::path& parent,
                                            std::string_view name);

    // This process's sub-folder of a checked root, created when missing; empty when refused.
    static std::filesystem::path EnsureProcessFolder(const std::filesystem::path& root);

    // Removes what is inside `folder` (not the folder); entries that cannot be removed are
    // skipped. Links are removed, never followed.
    static void Empty(const std::filesystem::path& folder);

    // Removes every process folder of the root whose process no longer runs. Other entries and
    // the folders of running processes stay.
    static void RemoveEndedProcessFolders(const std::filesystem::path& root);

    static ProcessKey CurrentProcess();
    // The key of a running process; none when it does not run.
    static std::optional<ProcessKey> RunningProcess(int64_t pid);
    static std::string FolderName(const ProcessKey& key);
    // The key a folder name stands for; none for names of another form.
    static std::optional<ProcessKey> ParseFolderName(std::string_view name);
    static bool IsRunning(const ProcessKey& key);
};

}  // namespace Core
