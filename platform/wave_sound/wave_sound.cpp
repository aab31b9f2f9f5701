#include "platform/wave_sound/wave_sound.h"

#include <canberra.h>

#include <condition_variable>
#include <mutex>

namespace Platform {
namespace {

// Handed to libcanberra, which calls back on a thread of its own when the sound has ended.
struct Finished {
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
    int result = CA_SUCCESS;
};

void OnFinished(ca_context*, uint32_t, int errorCode, void* userdata) {
    auto* finished = static_cast<Finished*>(userdata);
    std::lock_guard lock(finished->mutex);
    finished->ended = true;
    finished->result = errorCode;
    finished->done.notify_all();
}

}  // namespace

WaveSound::WaveSound() = default;

WaveSound::~WaveSound() {
    if (context_ != nullptr)
        ca_context_destroy(context_);
}

bool WaveSound::PlaySync(const std::filesystem::path& file) {
    if (unavailable_)
        return false;
    if (context_ == nullptr &&
        (ca_context_create(&context_) != CA_SUCCESS || ca_context_open(context_) != CA_SUCCESS)) {
        if (context_ != nullptr)
            ca_context_destroy(context_);
        context_ = nullptr;
        unavailable_ = true;
        return false;
    }
    ca_proplist* properties = nullptr;
    if (ca_proplist_create(&properties) != CA_SUCCESS)
        return false;
    ca_proplist_sets(properties, CA_PROP_MEDIA_FILENAME, file.c_str());
    Finished finished;
    int started = ca_context_play_full(context_, 1, properties, OnFinished, &finished);
    ca_proplist_destroy(properties);
    if (started != CA_SUCCESS)
        return false;
    std::unique_lock lock(finished.mutex);
    finished.done.wait(lock, [&] { return finished.ended; });
    return finished.result == CA_SUCCESS;
}

}  // namespace Platform
