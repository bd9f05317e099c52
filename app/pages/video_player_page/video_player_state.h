#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace marlowen::plugins {
class MpvPlayer;
}
Q_MOC_INCLUDE("video_output/mpv_player.h")

namespace marlowen {

// The video screen's state: the player (made on first use, released with the state), the
// two flags that decide the centre button, and the screen's actions. Playback starts by
// itself once the state is complete (setVideoFile).
class VideoPlayerState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Reading it makes nothing: the view's binding would otherwise make the player and hear
    // playerChanged while it is still being evaluated (a binding loop). setVideoFile makes it.
    Q_PROPERTY(marlowen::plugins::MpvPlayer* player READ currentPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool isStopped READ isStopped NOTIFY viewChanged)
    Q_PROPERTY(bool isTapped READ isTapped NOTIFY viewChanged)
    Q_PROPERTY(CentreIcon centreIcon READ centreIcon NOTIFY viewChanged)
    Q_PROPERTY(QString assetsRoot READ assetsRoot WRITE setAssetsRoot NOTIFY assetsRootChanged)
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
public:
    enum class CentreIcon { None,
                            Play,
                            Pause };
    Q_ENUM(CentreIcon)

    static constexpr auto kVideoUri = "asset:///assets/video/marlowen.mp4";

    explicit VideoPlayerState(QObject* parent = nullptr);
    ~VideoPlayerState() override;

    // The first call makes the player; null when libmpv refuses (logged).
    [[nodiscard]] plugins::MpvPlayer* player();
    // The player if it has been made; null before.
    [[nodiscard]] plugins::MpvPlayer* currentPlayer() const noexcept { return player_; }

    [[nodiscard]] bool isStopped() const noexcept { return isStopped_; }
    [[nodiscard]] bool isTapped() const noexcept { return isTapped_; }
    [[nodiscard]] CentreIcon centreIcon() const { return centreIconFor(isStopped_, isTapped_, reportedPlaying_); }
    // What the centre shows for the two flags and the last playing report.
    [[nodiscard]] static CentreIcon centreIconFor(bool isStopped, bool isTapped, bool reportedPlaying);

    // The asset folder; by default the mounted application's.
    [[nodiscard]] QString assetsRoot() const { return assetsRoot_; }
    void setAssetsRoot(const QString& root);

    // The window whose minimising or hiding pauses the video.
    [[nodiscard]] QWindow* window() const { return window_; }
    void setWindow(QWindow* window);

    // The centre button: pause while playing, otherwise play (from the start after the end).
    Q_INVOKABLE void togglePlayback();
    // A tap elsewhere on the video shows or hides the pause sign.
    Q_INVOKABLE void tapVideo();
    // The close circle: stop, then the menu as the only page.
    Q_INVOKABLE void close();

    void classBegin() override {}
    void componentComplete() override;

    // Opens the video, starts it, then follows the player's reports. Runs once, unawaited.
    QCoro::Task<> setVideoFile();

Q_SIGNALS:
    void playerChanged();
    void viewChanged();
    void assetsRootChanged();
    void windowChanged();

private:
    void onPlayingReport(bool playing);
    void onErrorReport(const QString& message);
    void pauseInBackground();
    static void holdIdleReturn(bool hold);

    plugins::MpvPlayer* player_{nullptr};
    bool playerFailed_{false};
    bool isStopped_{true};
    bool isTapped_{false};
    bool reportedPlaying_{false};
    bool disposed_{false};
    QString assetsRoot_;
    QString officeAssets_;
    QPointer<QWindow> window_;
};

} // namespace marlowen
