/*
 * Runs the video screen around one MpvPlayer. When QML completes the object, a coroutine makes the
 * player, resolves the file, opens it, starts it and then subscribes to its reports. Those reports
 * set the flags behind the centre icon and hold or free the kiosk's idle return. The screen may go
 * away during an await, so the coroutine checks that the state still lives before it goes on.
 * Leaving the active application state, or hiding the window, pauses playback.
 */
#include "pages/video_player_page/video_player_state.h"

#include "core/developer_log.h"
#include "idle_return.h"
#include "marlowen_app.h"
#include "pages/video_player_page/asset_media.h"
#include "plugin_api/plugin_registrar.h"
#include "routers/navigation.h"
#include "routers/router.h"
#include "screen_info/screen_info_plugin.h"
#include "services/asset_catalog.h"
#include "services/asset_images.h"
#include "video_libraries/mpv_library.h"
#include "video_output/mpv_player.h"
#include "volume_control/volume_control_plugin.h"

#include <QDir>
#include <QGuiApplication>

#include <coroutine>
#include <functional>
#include <utility>

namespace marlowen {

namespace {

// Awaits one player request; resumes with its error text (empty on success). The player
// completes every request, with an error when it is released first.
class PlayerRequest {
public:
    using Start = std::function<void(plugins::MpvPlayer::Completion)>;
    explicit PlayerRequest(Start start) : start_{std::move(start)} {}

    // Always suspends, so the request starts in await_suspend, where there is a coroutine to
    // resume.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> coroutine)
    {
        // The callback keeps this, so the awaitable must live until the request completes. The
        // error is stored first because resume() may run await_resume at once.
        start_([this, coroutine](const QString& error) {
            error_ = error;
            coroutine.resume();
        });
    }
    QString await_resume() { return std::move(error_); }

private:
    Start start_;
    QString error_;
};

template <class Plugin>
Plugin* pluginService(const char* name)
{
    return plugins::PluginRegistry::instance().service<Plugin>(QString::fromLatin1(name));
}

} // namespace

VideoPlayerState::VideoPlayerState(QObject* parent) : QObject{parent}
{
    // Without a mounted application both folders stay empty, and resolveAssetUri refuses the video
    // unless assetsRoot is set before completion.
    if (MarlowenApp* app = MarlowenApp::current()) {
        assetsRoot_ = app->images().folders().builtIn;
        officeAssets_ = app->images().folders().office;
    }
    // Any state but active is the background: losing the focus to another window pauses too.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            pauseInBackground();
        }
    });
}

VideoPlayerState::~VideoPlayerState()
{
    // Set before release(), which completes a pending request and may so resume setVideoFile
    // inside this destructor. The coroutine's QPointer is not yet null at that point, so this flag
    // is what stops it.
    disposed_ = true;
    // The last report was "playing", so this state still holds the idle return and must free it.
    if (reportedPlaying_) {
        holdIdleReturn(false);
    }
    if (player_ != nullptr) {
        // Disconnected first, so that nothing the player signals during release reaches a
        // half-destroyed state.
        disconnect(player_, nullptr, this, nullptr);
        player_->release();
    }
}

plugins::MpvPlayer* VideoPlayerState::player()
{
    // A failed creation is remembered: later calls return null at once instead of trying again,
    // and a disposed state makes no new player.
    if (player_ != nullptr || playerFailed_ || disposed_) {
        return player_;
    }
    plugins::MpvPlayer::Settings settings;
    settings.onReady = [] { devLog(QStringLiteral("Видео инициализировано")); };
    auto* volume = pluginService<plugins::VolumeControl>(plugins::kVolumeControlPluginName);
    // Both services are optional; without one, its setting keeps the default.
    if (volume != nullptr) {
        settings.volume = volume->volume();
    }
    if (auto* screen = pluginService<plugins::ScreenInfo>(plugins::kScreenInfoPluginName)) {
        settings.displayFps = screen->refreshRate();
    }
    try {
        player_ = new plugins::MpvPlayer(std::move(settings), this);
    } catch (const std::exception& error) {
        playerFailed_ = true;
        devLog(QStringLiteral("Ошибка ") + QString::fromUtf8(error.what()));
        return nullptr;
    }
    // The settings gave the starting volume; this connection carries later changes. It ends with
    // the player, its receiver.
    if (volume != nullptr) {
        connect(volume, &plugins::VolumeControl::volumeChanged, player_, &plugins::MpvPlayer::setVolume);
    }
    Q_EMIT playerChanged();
    return player_;
}

// While playing, isStopped is false, so taps switch between the pause sign and nothing. Before the
// first report the flags are (true, false, false), which gives Play.
VideoPlayerState::CentreIcon VideoPlayerState::centreIconFor(bool isStopped, bool isTapped, bool reportedPlaying)
{
    if (isStopped) {
        return reportedPlaying ? CentreIcon::Pause : CentreIcon::Play;
    }
    return isTapped ? CentreIcon::Pause : CentreIcon::None;
}

void VideoPlayerState::setAssetsRoot(const QString& root)
{
    if (root == assetsRoot_) {
        return;
    }
    assetsRoot_ = root;
    Q_EMIT assetsRootChanged();
}

void VideoPlayerState::setWindow(QWindow* window)
{
    if (window == window_) {
        return;
    }
    // Drops the old window's connection, so only the current window can pause the video.
    if (window_) {
        disconnect(window_, nullptr, this, nullptr);
    }
    window_ = window;
    if (window_) {
        connect(window_, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
            if (visibility == QWindow::Minimized || visibility == QWindow::Hidden) {
                pauseInBackground();
            }
        });
    }
    Q_EMIT windowChanged();
}

void VideoPlayerState::componentComplete()
{
    // Started here rather than in the constructor because assetsRoot and other QML properties are
    // set by now. The returned task is dropped, and QCoro lets the coroutine run on by itself.
    setVideoFile();
}

QCoro::Task<> VideoPlayerState::setVideoFile()
{
    // Lives in the coroutine frame, so it can be read even after this object is gone. Test it
    // before disposed_, which is a member.
    const QPointer<VideoPlayerState> self{this};
    plugins::MpvPlayer* player = this->player();
    if (player == nullptr) {
        co_return;
    }
    // Resolved against the built-in folder first; the path relative to that folder is then looked
    // up across both folders. With root "/a" that relative path is "assets/video/marlowen.mp4".
    std::optional<QString> file = resolveAssetUri(QString::fromLatin1(kVideoUri), assetsRoot_);
    if (!file) {
        devLog(QStringLiteral("Ошибка ") + QStringLiteral("%1 is not a file of the asset folder").arg(QString::fromLatin1(kVideoUri)));
        co_return;
    }
    // The office's own video, when it has one, plays instead.
    file = AssetFolders{assetsRoot_, officeAssets_}.filePath(QDir{QDir::cleanPath(assetsRoot_)}.relativeFilePath(*file));
    // Named awaitables: GCC 12 destroys non-trivial temporaries of a co_await expression twice.
    PlayerRequest openRequest{[player, path = *file](plugins::MpvPlayer::Completion done) { player->open(path, std::move(done)); }};
    const QString openError = co_await openRequest;
    if (!self || disposed_) {
        co_return;
    }
    // Reported before anyone listened: the player said it only through this completion.
    if (!openError.isEmpty()) {
        onErrorReport(openError);
    }
    // A failed open is only logged; play is requested all the same.
    PlayerRequest playRequest{[player](plugins::MpvPlayer::Completion done) { player->play(std::move(done)); }};
    co_await playRequest;
    if (!self || disposed_) {
        co_return;
    }
    connect(player, &plugins::MpvPlayer::errorOccurred, this, &VideoPlayerState::onErrorReport);
    connect(player, &plugins::MpvPlayer::playingChanged, this, &VideoPlayerState::onPlayingReport);
    // Playback that began before the subscription is reported now rather than lost.
    if (player->playing() != reportedPlaying_) {
        onPlayingReport(player->playing());
    }
}

void VideoPlayerState::onErrorReport(const QString& message)
{
    if (disposed_) {
        return;
    }
    devLog(QStringLiteral("Ошибка ") + message);
}

void VideoPlayerState::onPlayingReport(bool playing)
{
    if (disposed_) {
        return;
    }
    devLog(QStringLiteral("Воспроизведение: ") + (playing ? QStringLiteral("true") : QStringLiteral("false")));
    reportedPlaying_ = playing;
    // Kept opposite to reportedPlaying_. Stopping also clears the tap, so the next playback starts
    // without the pause sign.
    isStopped_ = !playing;
    if (isStopped_) {
        isTapped_ = false;
    }
    holdIdleReturn(playing);
    Q_EMIT viewChanged();
}

void VideoPlayerState::holdIdleReturn(bool hold)
{
    // A visitor watching the video touches nothing: the kiosk must not go back meanwhile.
    if (MarlowenApp* app = MarlowenApp::current(); app != nullptr && app->idleReturn() != nullptr) {
        app->idleReturn()->setHeld(hold);
    }
}

void VideoPlayerState::togglePlayback()
{
    // Makes the player if there is none yet; after a failed creation this is null and the button
    // does nothing.
    if (plugins::MpvPlayer* player = this->player()) {
        player->playOrPause();
    }
}

void VideoPlayerState::tapVideo()
{
    isTapped_ = !isTapped_;
    Q_EMIT viewChanged();
}

void VideoPlayerState::close()
{
    // Uses player_ and not player(), so closing never makes a player just to stop it.
    if (player_ != nullptr) {
        player_->stop();
    }
    if (AppRouter* router = Navigation::router()) {
        router->replaceAll(QString::fromLatin1(routes::kMenu));
    }
}

void VideoPlayerState::pauseInBackground()
{
    // Paused, not stopped: it does not resume by itself when the window comes back.
    if (player_ != nullptr && player_->playing()) {
        player_->pause();
    }
}

} // namespace marlowen
