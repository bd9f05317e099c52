/*
 * Owns one libmpv handle behind a shared_ptr: create() makes it, the last holder to let go
 * destroys it, and notifyOwner() passes wake-ups on to the player.
 */
#include "video_output/mpv_core.h"

#include "video_output/queued_notifier.h"

#include <atomic>
#include <utility>

namespace marlowen::plugins {

namespace {
std::atomic_int liveCores{0};
} // namespace

std::shared_ptr<MpvCore> MpvCore::create()
{
    const MpvFunctions& api = MpvLibrary::ensureLoaded();
    mpv_handle* handle = api.create();
    if (handle == nullptr) {
        // mpv_create fails when LC_NUMERIC is not "C" or memory is short.
        throw MpvLibraryError("libmpv could not create a player");
    }
    return std::shared_ptr<MpvCore>{new MpvCore{api, handle}};
}

MpvCore::MpvCore(const MpvFunctions& api, mpv_handle* handle) : api_{api}, handle_{handle}
{
    ++liveCores;
}

MpvCore::~MpvCore()
{
    // Cleared before the handle goes, because the callback's argument is this object.
    api_.set_wakeup_callback(handle_, nullptr, nullptr);
    api_.terminate_destroy(handle_);
    --liveCores;
}

void MpvCore::setOwnerNotifier(std::shared_ptr<QueuedNotifier> notifier)
{
    ownerNotifier_ = std::move(notifier);
}

void MpvCore::notifyOwner()
{
    if (ownerNotifier_) {
        ownerNotifier_->notify();
    }
}

void MpvCore::markVideoOutputAttached()
{
    // Stored before the notification, so that the woken player already sees the output and starts
    // a waiting load.
    videoOutputAttached_.store(true);
    notifyOwner();
}

int MpvCore::liveCount() noexcept
{
    return liveCores.load();
}

} // namespace marlowen::plugins
