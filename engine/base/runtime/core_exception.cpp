#include "engine/base/runtime/core_exception.h"

#include <filesystem>
#include <mutex>

#include "engine/base/runtime/execution_log.h"

namespace Core {

namespace {

struct VersionStore {
    std::mutex mutex;
    std::string version;
};

VersionStore& Versions() {
    static VersionStore store;
    return store;
}

}  // namespace

CCore_Exception::CCore_Exception(int32_t code, const std::string& message)
    : std::runtime_error(message), code_(code) {
    exceptionText_ = "Exception thrown: \n" + message + "Error code: " + std::to_string(code);
    // A trace that cannot be written must not stop the throw.
    (void)WriteExecutionLog(exceptionText_);
}

void SetProductVersion(std::string version) {
    auto& store = Versions();
    std::lock_guard lock(store.mutex);
    store.version = std::move(version);
}

std::string ProductVersion() {
    auto& store = Versions();
    std::lock_guard lock(store.mutex);
    return store.version;
}

std::string FormatExceptionMessage(std::string_view sourcePath, std::string_view function, int line,
                                   std::string_view message) {
    try {
        std::string_view fileName = sourcePath;
        if (auto slash = sourcePath.find_last_of("/\\"); slash != std::string_view::npos) {
            fileName = sourcePath.substr(slash + 1);
        }
        std::string report;
        report.reserve(message.size() + 2 * sourcePath.size() + function.size() + 96);
        report += "Message: ";
        report += message;
        report += "\nIn file: {hl}";
        report += fileName;
        // The dialog's link markup; a POSIX path becomes a file:// URL. A build that names its
        // sources relative to the folder it compiles in gets them made absolute from there.
        report += "{hl=file://";
        if (!sourcePath.empty() && sourcePath.front() != '/') {
            report +=
                (std::filesystem::path(VORLA_COMPILE_DIR) / sourcePath).lexically_normal().string();
        } else {
            report += sourcePath;
        }
        report += "}\nIn function: ";
        report += function;
        report += "\nIn line: ";
        report += std::to_string(line);
        report += "\nProduct Version: ";
        report += ProductVersion();
        report += "\n";
        return report;
    } catch (...) {
        return std::string();
    }
}

std::string QualifiedFunctionName(std::string_view pretty) {
    // The parameter list starts at the first '(' outside template brackets that is not the
    // "()" of an operator name.
    int depth = 0;
    size_t open = std::string_view::npos;
    for (size_t i = 0; i < pretty.size(); ++i) {
        char c = pretty[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (depth > 0)
                --depth;
        } else if (c == '(' && depth == 0) {
            if (i >= 8 && pretty.substr(i - 8, 8) == "operator" && i + 1 < pretty.size() &&
                pretty[i + 1] == ')') {
                ++i;
                continue;
            }
            open = i;
            break;
        }
    }
    std::string_view head = pretty.substr(0, open);
    // The name is what follows the last space outside template brackets (the return type
    // and qualifiers come before it).
    depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < head.size(); ++i) {
        char c = head[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (depth > 0)
                --depth;
        } else if (c == ' ' && depth == 0) {
            start = i + 1;
        }
    }
    std::string_view name = head.substr(start);
    while (!name.empty() && (name.front() == '*' || name.front() == '&')) {
        name.remove_prefix(1);
    }
    return std::string(name);
}

}  // namespace Core
