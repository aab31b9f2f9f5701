#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "app/ribbon/bar/stamp_info.h"

// The user's stamp files: one PDF file per custom or dynamic stamp in the stamp folders of the
// user's data folder. At start it makes one empty record per file at once, so that the gallery
// shows its sections, and fills them on a worker thread one file after the other, telling the
// main window after each file. It also saves new stamps as files and deletes them.
//
// Everything but the loading runs on the GUI thread. The records are all made before the thread
// starts; the thread only fills them, under each record's lock. One mutex guards the two lists
// themselves, which saving and deleting change while the thread may still walk them.
class AppearanceStreamLoader {
public:
    using Records = std::vector<std::shared_ptr<StampInfoUser>>;

    // `postRedraw` posts the main window's gallery redraw (empty: no window); the thread calls
    // it after each loaded file.
    explicit AppearanceStreamLoader(std::function<void()> postRedraw = {});
    ~AppearanceStreamLoader();
    AppearanceStreamLoader(const AppearanceStreamLoader&) = delete;
    AppearanceStreamLoader& operator=(const AppearanceStreamLoader&) = delete;

    // Makes the empty records and starts the thread. True when loading started or had already
    // finished; false when a stamp folder is unavailable (no thread starts then).
    bool StartLoading();
    // Copies of the lists of kind 1 and 2, in list order.
    Records GetCustomStamps() const;
    Records GetDynamicStamps() const;
    // Saves a new stamp file of the record's document, titled with the record's name, and
    // appends the record; false (nothing appended) when the engine fails.
    bool SaveCustomStamp(const std::shared_ptr<StampInfoUser>& record);
    bool SaveDynamicStamp(const std::shared_ptr<StampInfoUser>& record);
    // Drops the record's document, deletes its file (one already gone is no error) and takes
    // the record out of its list; false when it is in no list or the file cannot be deleted.
    bool RemoveStamp(const std::shared_ptr<StampInfo>& record);
    // Stops the thread and waits for it, then forgets the folders and the records.
    void Stop();

    // Waits until the thread has gone through both folders (or stopped).
    void WaitUntilLoaded();
    bool IsLoaded() const noexcept { return loaded_.load(); }
    bool IsLoading() const noexcept { return thread_.joinable(); }

    // Whether a folder entry is a stamp file: its extension (from the last ".") is ".pdf" in
    // any case.
    static bool IsStampFile(const std::filesystem::path& path);
    // The stamp files of a folder in the order the folder lists them.
    static std::vector<std::filesystem::path> ListStampFiles(const std::filesystem::path& folder);
    // The folder joined with the prefix, the smallest number from 1 not yet taken, and ".pdf".
    static std::filesystem::path NextStampPath(const std::filesystem::path& folder,
                                               const std::u16string& prefix);

private:
    void LoadAll(std::stop_token stop);
    void LoadFile(const std::filesystem::path& path, int32_t kind);
    bool SaveStamp(const std::shared_ptr<StampInfoUser>& record, int32_t kind);

    std::function<void()> postRedraw_;
    mutable std::mutex listsMutex_;
    std::map<int32_t, Records> lists_;
    std::filesystem::path customFolder_;
    std::filesystem::path dynamicFolder_;
    std::atomic<bool> loaded_{false};
    std::jthread thread_;
};
