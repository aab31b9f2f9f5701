/*
 * Keeps PDF documents from addresses as files in a per-user cache folder. Download fetches into a
 * temporary file in that folder, checks it, and renames it to the name EntryName derives, so a
 * failed transfer leaves no entry. A caller that receives the bytes itself uses Folder, EntryName,
 * IsPdfDocument and Unescaped for the same steps. Folder and Download report failure with an empty
 * path.
 */
#include "integrations/viewer_hosts/url_cache/url_cache.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "common/logger/logger.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace UrlCache {

namespace {

// Applied before the extension is added, so a long name can reach 204 bytes with ".pdf", below the
// 255 that common Linux file systems allow.
constexpr size_t kLongestName = 200;
constexpr size_t kPdfSearch = 1024;

void Log(const std::string& line) {
    Logger::Instance().WriteLine(Platform::Utf8::Decode("url cache: " + line));
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// The download's target: a new file of our own in the cache folder, removed unless kept.
class PartFile {
public:
    explicit PartFile(const fs::path& folder) {
        // The leading dot keeps downloads apart from entries, as EntryName gives no name that
        // starts with one. mkstemp replaces the X's in place and needs a writable string.
        std::string pattern = (folder / ".download-XXXXXX").string();
        fd_ = ::mkstemp(pattern.data());
        if (fd_ >= 0)
            path_ = pattern;
    }
    ~PartFile() {
        Close();
        if (!kept_ && !path_.empty())
            ::unlink(path_.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool IsOpen() const noexcept { return fd_ >= 0; }
    bool Write(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }
    // The result counts, because some file systems report a failed write only on closing. A second
    // call finds -1 and returns true.
    bool Close() {
        if (fd_ < 0)
            return true;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }
    const fs::path& Path() const noexcept { return path_; }
    // To be called once the file was renamed: the old path is then no longer this object's to
    // remove.
    void Keep() { kept_ = true; }

private:
    int fd_ = -1;
    fs::path path_;
    bool kept_ = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* target) {
    auto* file = static_cast<PartFile*>(target);
    // Any count other than the one offered makes libcurl stop the transfer with an error, so a
    // failed write returns 0.
    return file->Write(data, size * count) ? size * count : 0;
}

}  // namespace

fs::path Folder() {
    const fs::path cache = Platform::CacheHomeFolder();
    if (cache.empty())
        return {};
    const fs::path folder = cache / "vorla-pdf" / "url-cache";
    std::error_code ec;
    // The error is not looked at; the lstat below decides whether a usable folder is there.
    fs::create_directories(folder, ec);
    struct stat info {};
    // lstat does not follow links, so a symbolic link in the folder's place is refused, as is a
    // folder of another user.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    // Any right for group or others is taken away: 0755 & 077 is 055, so the mode becomes 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder;
}

std::string EntryName(std::string_view url, std::string_view extension) {
    const size_t end = std::min(url.find_first_of("?#"), url.size());
    std::string_view path = url.substr(0, end);
    // Past "scheme://host" only the path counts.
    if (const size_t scheme = path.find("://"); scheme != std::string_view::npos) {
        path.remove_prefix(scheme + 3);
        const size_t slash = path.find('/');
        // An address with no path gives an empty name and so "document"; otherwise the host would
        // become the file name.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    std::string name(path.substr(
        path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1));
    // A zero byte would end the name early in the C calls that take the path.
    name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
    if (name.empty() || name == "." || name == ".." || name.front() == '.')
        name = "document";
    if (name.size() > kLongestName)
        name.resize(kLongestName);
    if (!extension.empty()) {
        const std::string suffix = "." + std::string(extension);
        // The comparison is case-sensitive: with "pdf", "a.pdf" stays and "a.PDF" becomes
        // "a.PDF.pdf".
        if (name.size() < suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            name += suffix;
    }
    return name;
}

std::string UnescapeSpaces(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t at = 0; at < name.size(); ++at) {
        // compare clips at the end of the name, so a trailing "%2" is simply copied. No other
        // escape is decoded; "%2F" cannot turn into a slash.
        if (name.compare(at, 3, "%20") == 0) {
            out.push_back(' ');
            at += 2;
        } else {
            out.push_back(name[at]);
        }
    }
    return out;
}

fs::path Unescaped(const fs::path& file) {
    const std::string name = file.filename().string();
    const std::string unescaped = UnescapeSpaces(name);
    if (unescaped == name)
        return file;
    const fs::path target = file.parent_path() / unescaped;
    std::error_code ec;
    // symlink_status sees the link itself, so even a dangling one counts as there. Without this
    // test the rename would replace an existing file.
    if (!fs::exists(fs::symlink_status(target, ec))) {
        fs::rename(file, target, ec);
        if (ec)
            return file;
    }
    return target;
}

bool IsPdfDocument(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string head(kPdfSearch, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the block makes read fail, but gcount still tells how much came.
    head.resize(static_cast<size_t>(in.gcount()));
    return head.find("%PDF-") != std::string::npos;
}

fs::path Download(const std::string& url, std::string& error) {
    error.clear();
    const auto fail = [&](const std::string& reason) {
        error = reason;
        Log(url + ": " + reason);
        return fs::path();
    };
    const fs::path folder = Folder();
    if (folder.empty())
        return fail("no cache folder");
    // A static local, so the library is set up once per process and later calls see the same
    // result.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
        return fail("the transfer library cannot start");
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return fail("the transfer library cannot start");
    PartFile part(folder);
    if (!part.IsOpen())
        return fail("no file for the download in the cache folder");
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // A page may send the document elsewhere, but never to a local file.
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
    // Otherwise the error page of a 404 would arrive as a successful body.
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &part);
    const CURLcode result = curl_easy_perform(curl.get());
    // Closed before the result is judged, so the file is complete on disk when IsPdfDocument opens
    // it.
    if (!part.Close())
        return fail("the download could not be written");
    if (result != CURLE_OK)
        return fail(message[0] != '\0' ? message : curl_easy_strerror(result));
    if (!IsPdfDocument(part.Path()))
        return fail("what arrived is not a PDF document");
    const fs::path entry = folder / EntryName(url);
    std::error_code ec;
    // Both names lie in one folder, so the rename replaces an older entry in a single step.
    fs::rename(part.Path(), entry, ec);
    if (ec)
        return fail("the cache file " + entry.string() + " cannot be written: " + ec.message());
    part.Keep();
    ::chmod(entry.c_str(), 0600);
    return entry;
}

}  // namespace UrlCache
