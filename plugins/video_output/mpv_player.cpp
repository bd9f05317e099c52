/*
 * Turns calls on the player into asynchronous libmpv requests, and libmpv's events into signals
 * and completions. command() and setFlag() file a completion under a fresh id with submit(); the
 * reply event brings that id back to complete(), which runs it. open() differs: its completion
 * waits in openDone_ until the file has loaded or failed. Observed properties fill the state
 * fields, from which updatePlaying() derives playing_. Once release() has emptied core_, new
 * requests reach libmpv no more and their completions get an error at once.
 */
#include "video_output/mpv_player.h"

#include "video_output/mpv_core.h"
#include "video_output/queued_notifier.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace marlowen::plugins {

namespace {

// Ids given to observe_property() and returned as reply_userdata. They may equal request ids,
// which also start at 1, because property changes and replies are different event types.
enum ObservedProperty : std::uint64_t {
    kObservedPause = 1,
    kObservedCoreIdle,
    kObservedEofReached,
    kObservedIdleActive,
    kObservedTimePos,
    kObservedDuration,
    kObservedFrameDrops,
    kObservedDecoderFrameDrops,
};

// libmpv delivers a flag as an int. A property that is unavailable comes without a value in the
// expected format and reads as false here, and as 0 in the two readers below; so the duration is 0
// when no file is loaded.
bool flagOf(const mpv_event_property& property)
{
    return property.format == MPV_FORMAT_FLAG && property.data != nullptr && *static_cast<int*>(property.data) != 0;
}

double doubleOf(const mpv_event_property& property)
{
    return property.format == MPV_FORMAT_DOUBLE && property.data != nullptr ? *static_cast<double*>(property.data) : 0.0;
}

qint64 integerOf(const mpv_event_property& property)
{
    return property.format == MPV_FORMAT_INT64 && property.data != nullptr ? *static_cast<std::int64_t*>(property.data) : 0;
}

const QString kReleasedError = QStringLiteral("the player was released");

} // namespace

MpvPlayer::SubtitleSizes MpvPlayer::subtitleSizes(double lineOverEm)
{
    SubtitleSizes sizes;
    sizes.fontSize = kSubtitleTextPixels * lineOverEm;
    const double line = kSubtitleTextPixels * kSubtitleLineHeight;
    sizes.padding = std::max(0.0, (line - sizes.fontSize) / 2);
    sizes.spacing = 2 * sizes.padding;
    return sizes;
}

MpvPlayer::SubtitleSizes MpvPlayer::subtitleSizesForScreen()
{
    // The font libass finds for "sans-serif" is the one fontconfig gives Qt for it too.
    QFont font{QStringLiteral("sans-serif")};
    // At 100 pixels the height is a percentage of the em: a height of 117 gives 1.17. The fixed
    // ratio below serves when the metrics report no height.
    font.setPixelSize(100);
    const QFontMetricsF metrics{font};
    return subtitleSizes(metrics.height() > 0 ? metrics.height() / 100.0 : 1.164);
}

std::vector<std::pair<QByteArray, QByteArray>> MpvPlayer::options(const Settings& settings)
{
    const SubtitleSizes subtitles = subtitleSizesForScreen();
    std::vector<std::pair<QByteArray, QByteArray>> result{
        // Frames go to the render API only; the item draws them.
        {"vo", "libmpv"},
        // Hardware decoding where it is known to work, software otherwise.
        {"hwdec", "auto-safe"},
        // At the end of the file the player pauses on the last frame instead of unloading it.
        {"keep-open", "yes"},
        {"idle", "yes"},
        // Nothing plays until asked: open() loads, play() starts.
        {"pause", "yes"},
        // Fast scaling when the picture does not match the screen.
        {"scale", "bilinear"},
        {"dscale", "bilinear"},
        {"cscale", "bilinear"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"audio-display", "no"},
        {"volume", QByteArray::number(settings.volume)},
        // Subtitles carried by the file: white on a translucent black box, centred at the bottom.
        // Sizes are screen pixels: libmpv would otherwise scale them by the window's height
        // over 720 (1.5 times on a 1080-line screen). The box's padding is the shadow offset.
        {"sub-scale-by-window", "no"},
        {"sub-font", "sans-serif"},
        {"sub-font-size", QByteArray::number(subtitles.fontSize, 'f', 2)},
        {"sub-shadow-offset", QByteArray::number(subtitles.padding, 'f', 2)},
        {"sub-ass-line-spacing", QByteArray::number(subtitles.spacing, 'f', 2)},
        {"sub-color", "#FFFFFFFF"},
        {"sub-back-color", "#AA000000"},
        {"sub-border-size", "0"},
        // For a 720-line frame until the video item gives its height (setOutputHeight); the
        // margin reaches the text's line, and the box's padding below it is kept clear too.
        {"sub-margin-y", QByteArray::number(std::llround(kSubtitleMarginBottom + subtitles.padding))},
        {"sub-margin-x", QByteArray::number(kSubtitleMarginSides)},
        {"sub-align-x", "center"},
        {"sub-align-y", "bottom"},
    };
    if (settings.displayFps > 0) {
        result.emplace_back("override-display-fps", QByteArray::number(settings.displayFps));
    }
    // Appended last, so these override the defaults when the constructor applies the list in
    // order. " ao = null,mute,=x" yields only ao and null: "mute" has no equals sign and "=x" no
    // name. A value cannot contain a comma. An unset variable adds nothing.
    const QByteArray extra = qgetenv(kOptionsVariable);
    for (const QByteArray& item : extra.split(',')) {
        const qsizetype equals = item.indexOf('=');
        if (equals > 0) {
            result.emplace_back(item.left(equals).trimmed(), item.mid(equals + 1).trimmed());
        }
    }
    return result;
}

// The notifier is given its slot by name, so renaming handleEvents() means changing the string
// here too.
MpvPlayer::MpvPlayer(Settings settings, QObject* parent)
    : QObject{parent}, core_{MpvCore::create()}, notifier_{std::make_shared<QueuedNotifier>(this, "handleEvents")}
{
    const MpvFunctions& api = core_->api();
    mpv_handle* handle = core_->handle();
    // Options go in before initialize(), so that the core already starts with them, paused and
    // idle by default.
    for (const auto& [name, value] : options(settings)) {
        const int error = api.set_option_string(handle, name.constData(), value.constData());
        if (error < 0) {
            // An option this libmpv does not know (older or newer release) is not fatal.
            qWarning("libmpv option %s=%s: %s", name.constData(), value.constData(), api.error_string(error));
        }
    }
    const int error = api.initialize(handle);
    if (error < 0) {
        // The destructor does not run after this throw, but the finished core_ member is destroyed
        // and frees the handle.
        throw MpvLibraryError(std::string{"libmpv could not start: "} + api.error_string(error));
    }
    api.request_log_messages(handle, "error");
    // libmpv reports an observed property once at the start and then on changes, so the state
    // fields are filled without being asked for.
    api.observe_property(handle, kObservedPause, kPause, MPV_FORMAT_FLAG);
    api.observe_property(handle, kObservedCoreIdle, kCoreIdle, MPV_FORMAT_FLAG);
    api.observe_property(handle, kObservedEofReached, kEofReached, MPV_FORMAT_FLAG);
    api.observe_property(handle, kObservedIdleActive, kIdleActive, MPV_FORMAT_FLAG);
    api.observe_property(handle, kObservedTimePos, kTimePos, MPV_FORMAT_DOUBLE);
    api.observe_property(handle, kObservedDuration, kDuration, MPV_FORMAT_DOUBLE);
    api.observe_property(handle, kObservedFrameDrops, kFrameDropCount, MPV_FORMAT_INT64);
    api.observe_property(handle, kObservedDecoderFrameDrops, kDecoderFrameDropCount, MPV_FORMAT_INT64);
    // Set before the callback is installed, because libmpv's threads may call notifyOwner() from
    // then on, and it reads the notifier without a lock.
    core_->setOwnerNotifier(notifier_);
    // Called on libmpv's threads: it only queues handleEvents() to this thread.
    api.set_wakeup_callback(
        handle, [](void* core) { static_cast<MpvCore*>(core)->notifyOwner(); }, core_.get());
    if (settings.onReady) {
        // Deferred to the event loop, so the caller has the finished player in hand when onReady
        // runs. The player may have been released in between.
        QTimer::singleShot(0, this, [this, onReady = std::move(settings.onReady)] {
            if (!isReleased()) {
                onReady();
            }
        });
    }
}

MpvPlayer::~MpvPlayer()
{
    release();
}

void MpvPlayer::release()
{
    if (!core_) {
        return;
    }
    notifier_->detach();
    // Emptying core_ first makes isReleased() true for the slots and completions run below, and a
    // nested release() returns at once.
    const std::shared_ptr<MpvCore> core = std::move(core_);
    core->api().set_wakeup_callback(core->handle(), nullptr, nullptr);
    // The renderer may keep the core a little longer: make sure nothing is heard meanwhile.
    const char* stopCommand[] = {"stop", nullptr};
    // Id 0 belongs to no completion, as request ids start at 1.
    core->api().command_async(core->handle(), 0, stopCommand);
    playing_ = false;
    // Taken out before anything is called. A completion may turn to the player again; with core_
    // empty its request fails at once and cannot alter the map being walked.
    auto requests = std::exchange(requests_, {});
    Completion openDone = std::exchange(openDone_, {});
    loadAwaitsOutput_ = false;
    Q_EMIT released();
    for (auto& [id, done] : requests) {
        if (done) {
            done(kReleasedError);
        }
    }
    if (openDone) {
        openDone(kReleasedError);
    }
}

// An empty completion uses up an id but is not stored; complete() then ignores the reply as
// unknown.
std::uint64_t MpvPlayer::submit(Completion done)
{
    const std::uint64_t id = nextRequest_++;
    if (done) {
        requests_.emplace(id, std::move(done));
    }
    return id;
}

void MpvPlayer::complete(std::uint64_t id, const QString& error)
{
    const auto it = requests_.find(id);
    if (it == requests_.end()) {
        return;
    }
    // Moved out and erased before the call, because the completion may submit another request or
    // release the player, and both change requests_.
    Completion done = std::move(it->second);
    requests_.erase(it);
    done(error);
}

void MpvPlayer::command(std::vector<QByteArray> arguments, Completion done)
{
    if (!core_) {
        if (done) {
            done(kReleasedError);
        }
        return;
    }
    std::vector<const char*> argv;
    // These pointers borrow from arguments, which lives until the function returns. libmpv takes
    // the end of the list from the null pointer added below.
    for (const QByteArray& argument : arguments) {
        argv.push_back(argument.constData());
    }
    argv.push_back(nullptr);
    const std::uint64_t id = submit(std::move(done));
    const int error = core_->api().command_async(core_->handle(), id, argv.data());
    // A refused command gets no reply event, so it is completed here; the completion then runs
    // before command() returns.
    if (error < 0) {
        complete(id, QString::fromUtf8(core_->api().error_string(error)));
    }
}

void MpvPlayer::setFlag(const char* name, bool value, Completion done)
{
    if (!core_) {
        if (done) {
            done(kReleasedError);
        }
        return;
    }
    // libmpv expects an int for a flag and copies it during the call, so a local variable will do.
    int flag = value ? 1 : 0;
    const std::uint64_t id = submit(std::move(done));
    const int error = core_->api().set_property_async(core_->handle(), id, name, MPV_FORMAT_FLAG, &flag);
    if (error < 0) {
        complete(id, QString::fromUtf8(core_->api().error_string(error)));
    }
}

void MpvPlayer::open(const QString& filePath, Completion done)
{
    if (!core_) {
        if (done) {
            done(kReleasedError);
        }
        return;
    }
    // One open request waits at a time: a newer one ends the earlier with an error.
    if (Completion previous = std::exchange(openDone_, std::move(done))) {
        previous(QStringLiteral("replaced by another file"));
    }
    // Overwritten by each call, so of two files opened before an output is attached only the
    // second is loaded.
    pendingFile_ = filePath;
    loadAwaitsOutput_ = true;
    if (core_->isVideoOutputAttached()) {
        startPendingLoad();
    }
}

void MpvPlayer::startPendingLoad()
{
    // Cleared first, so that the next wake-up does not load the file again.
    loadAwaitsOutput_ = false;
    // A successful reply only means that the command was accepted. Success is reported by
    // MPV_EVENT_FILE_LOADED, so this completion deals with refusal alone.
    command({"loadfile", pendingFile_.toUtf8(), "replace"}, [this](const QString& error) {
        if (!error.isEmpty()) {
            if (Completion done = std::exchange(openDone_, {})) {
                done(error);
            }
        }
    });
}

void MpvPlayer::play(Completion done)
{
    // With keep-open the file stays loaded at its last frame, where clearing the pause alone would
    // show nothing new; hence the seek to the start first.
    if (eofReached_) {
        command({"seek", "0", "absolute"}, {});
    }
    setFlag(kPause, false, std::move(done));
}

void MpvPlayer::pause(Completion done)
{
    setFlag(kPause, true, std::move(done));
}

void MpvPlayer::playOrPause(Completion done)
{
    if (playing_) {
        pause(std::move(done));
    } else {
        play(std::move(done));
    }
}

void MpvPlayer::stop(Completion done)
{
    command({"stop"}, std::move(done));
}

void MpvPlayer::seek(double seconds, Completion done)
{
    // Milliseconds are enough: 12.3456 is sent as "12.346". The number is written with a dot
    // whatever the locale.
    command({"seek", QByteArray::number(seconds, 'f', 3), "absolute"}, std::move(done));
}

void MpvPlayer::setVolume(int volume)
{
    if (!core_) {
        return;
    }
    double value = volume;
    // Sent with id 0, so its reply finds no completion and a failure goes unreported.
    core_->api().set_property_async(core_->handle(), 0, kVolume, MPV_FORMAT_DOUBLE, &value);
}

// On a 1080-line output 28 screen pixels become 28 * 720 / 1080 = 18.67, rounded to 19. A height
// of 0 or less returns the length unchanged and avoids the division.
qint64 MpvPlayer::scaledPixels(int screenPixels, int outputHeight)
{
    return outputHeight > 0 ? std::llround(screenPixels * 720.0 / outputHeight) : screenPixels;
}

void MpvPlayer::setOutputHeight(int pixels)
{
    if (!core_ || pixels <= 0) {
        return;
    }
    // The padding is added because the margin reaches the text's line, not the box around it: 24 +
    // 3.776 rounds to 28 before scaling.
    std::int64_t bottom = scaledPixels(static_cast<int>(std::lround(kSubtitleMarginBottom + subtitleSizesForScreen().padding)), pixels);
    std::int64_t sides = scaledPixels(kSubtitleMarginSides, pixels);
    core_->api().set_property_async(core_->handle(), 0, "sub-margin-y", MPV_FORMAT_INT64, &bottom);
    core_->api().set_property_async(core_->handle(), 0, "sub-margin-x", MPV_FORMAT_INT64, &sides);
}

void MpvPlayer::handleEvents()
{
    notifier_->beginHandling();
    // Kept for the whole drain: a completion may release the player, but the event data
    // belongs to the handle.
    const std::shared_ptr<MpvCore> core = core_;
    if (!core) {
        return;
    }
    // The renderer's news of an attached output arrives through the same wake-up as libmpv's
    // events, so a waiting load starts here.
    if (loadAwaitsOutput_ && core->isVideoOutputAttached()) {
        startPendingLoad();
    }
    // core_ is tested again after each event, so a handler that releases the player ends the
    // drain. The timeout of 0 makes an empty queue return MPV_EVENT_NONE instead of blocking this
    // thread.
    while (core_) {
        const mpv_event* event = core->api().wait_event(core->handle(), 0);
        if (event == nullptr || event->event_id == MPV_EVENT_NONE) {
            break;
        }
        // The event's data is valid only until the next wait_event(), so handleEvent() must copy
        // what it wants to keep.
        handleEvent(core->api(), *event);
    }
}

void MpvPlayer::handleEvent(const MpvFunctions& api, const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto& property = *static_cast<const mpv_event_property*>(event.data);
        // The four flags that decide playing_ break out to the common end below; the numbers
        // return, since they cannot change it.
        switch (event.reply_userdata) {
        case kObservedPause:
            paused_ = flagOf(property);
            break;
        case kObservedCoreIdle:
            coreIdle_ = flagOf(property);
            break;
        case kObservedEofReached:
            eofReached_ = flagOf(property);
            break;
        case kObservedIdleActive:
            idleActive_ = flagOf(property);
            break;
        case kObservedTimePos:
            position_ = doubleOf(property);
            Q_EMIT positionChanged();
            return;
        case kObservedDuration:
            duration_ = doubleOf(property);
            Q_EMIT durationChanged();
            return;
        case kObservedFrameDrops:
            droppedFrames_ = integerOf(property);
            return;
        case kObservedDecoderFrameDrops:
            decoderDroppedFrames_ = integerOf(property);
            return;
        default:
            return;
        }
        // Emitted before playing_ is worked out again, so a slot that needs the new playing()
        // should listen to playingChanged.
        Q_EMIT stateChanged();
        updatePlaying();
        return;
    }
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
        complete(event.reply_userdata, event.error < 0 ? QString::fromUtf8(api.error_string(event.error)) : QString{});
        return;
    case MPV_EVENT_FILE_LOADED:
        if (Completion done = std::exchange(openDone_, {})) {
            done(QString{});
        }
        return;
    case MPV_EVENT_END_FILE: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        // Other reasons leave openDone_ alone: when one file replaces another, the old file's end
        // arrives while openDone_ already belongs to the new one.
        if (end.reason == MPV_END_FILE_REASON_ERROR) {
            const QString text = QString::fromUtf8(api.error_string(end.error));
            Q_EMIT errorOccurred(text);
            if (Completion done = std::exchange(openDone_, {})) {
                done(text);
            }
        }
        return;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto& message = *static_cast<const mpv_event_log_message*>(event.data);
        // Only messages of level "error" were requested, so each one is reported. The trim drops
        // the line break libmpv ends them with.
        Q_EMIT errorOccurred(QString::fromUtf8(message.text).trimmed());
        return;
    }
    default:
        return;
    }
}

void MpvPlayer::updatePlaying()
{
    // Clearing the pause is not enough: paused_ turns false at once, but playback counts as
    // started only when core-idle is false too.
    const bool now = !paused_ && !coreIdle_ && !eofReached_ && !idleActive_;
    // A slot of stateChanged may have released the player just before; nothing is reported after
    // that.
    if (now == playing_ || !core_) {
        return;
    }
    playing_ = now;
    Q_EMIT playingChanged(now);
}

} // namespace marlowen::plugins
