#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The viewer hosts' cache of documents fetched by address or streamed by a host: one file per
// document in "url-cache" of the user's cache folder, named after the last part of its address.
namespace UrlCache {

// "$XDG_CACHE_HOME/vorla-pdf/url-cache", made (0700) when missing; empty when it cannot be had.
std::filesystem::path Folder();

// The file name of the address's last path part (no query or fragment), as it stands in the
// address, with its escapes. "document" when the address names no usable file (none, "." or
// ".."); the extension is added when the name does not end with it already.
std::string EntryName(std::string_view url, std::string_view extension = {});

// The file name with every "%20" turned into a blank; nothing else is unescaped.
std::string UnescapeSpaces(std::string_view name);

// The cache file under its unescaped name: renamed to it when no file of that name is there;
// an existing file of that name is used as it is. The file itself when its name has no escaped
// blank or the rename fails.
std::filesystem::path Unescaped(const std::filesystem::path& file);

// Whether "%PDF-" stands within the file's first 1024 bytes: only a PDF document is shown, the
// main program would convert anything else it is handed.
bool IsPdfDocument(const std::filesystem::path& file);

// Fetches an "http", "https" or "file" address into the cache file EntryName names; the file
// is replaced only by a complete PDF document. The cache file, or empty with the reason
// (written to the process log too) when nothing usable arrived; no partial file stays behind.
std::filesystem::path Download(const std::string& url, std::string& error);

}  // namespace UrlCache
