#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The outcome of a print job of the virtual printer, from the conversion service to the port
// that waits for it, so that the print server learns what came of the job. The waiting port
// makes an empty file beside the job's port file (JOB.ps has JOB.wait) before it names the
// port file, and takes it away when it stops waiting; the service writes the outcome into that
// file, and only into one that is there: "converted" or "failed", the reason, and "end" on
// three lines. Nobody waits for a job without the file, and nothing of its outcome is left.
namespace PortOutcome {

struct Outcome {
    bool converted = false;
    std::string reason;
};

// The waiting file of a port file.
std::filesystem::path FileOf(const std::filesystem::path& portFile);

// False when nobody waits for the job (no waiting file) or it cannot be written.
bool Write(const std::filesystem::path& portFile, const Outcome& outcome);

// The outcome once it is written whole, its file removed; nothing before.
std::optional<Outcome> Take(const std::filesystem::path& portFile);

}  // namespace PortOutcome
