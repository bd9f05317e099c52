#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct mpv_event;

namespace marlowen::plugins {

class MpvCore;
class QueuedNotifier;
struct MpvFunctions;

// A media player over one libmpv core: the commands the video screen uses, and reports of
// the playing state and of errors. It draws nothing itself; an MpvVideoItem bound to it does.
//
// Everything here runs on the thread that owns the player (the UI thread) and calls libmpv
// only asynchronously: libmpv's callbacks merely queue handleEvents(), which drains the event
// queue without waiting. Reports are signals; a request's completion is its callback.
class MpvPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY stateChanged)
    Q_PROPERTY(bool eofReached READ eofReached NOTIFY stateChanged)
    Q_PROPERTY(bool idle READ idle NOTIFY stateChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool released READ isReleased NOTIFY released)
public:
    // mpv property names, observed or set.
    static constexpr auto kPause = "pause";
    static constexpr auto kCoreIdle = "core-idle";
    static constexpr auto kEofReached = "eof-reached";
    static constexpr auto kIdleActive = "idle-active";
    static constexpr auto kTimePos = "time-pos";
    static constexpr auto kDuration = "duration";
    static constexpr auto kFrameDropCount = "frame-drop-count";
    static constexpr auto kDecoderFrameDropCount = "decoder-frame-drop-count";
    static constexpr auto kVolume = "volume";

    // Subtitle margins in screen pixels: above the bottom edge, and in from the sides.
    static constexpr int kSubtitleMarginBottom = 24;
    static constexpr int kSubtitleMarginSides = 16;
    // Subtitle text: glyphs of this size in screen pixels (the font's em), lines of this
    // many times that.
    static constexpr double kSubtitleTextPixels = 32;
    static constexpr double kSubtitleLineHeight = 1.4;

    // What libass needs for that: it sizes a font by its line (ascent plus descent), which
    // is `lineOverEm` times the em; the box around each line reaches `padding` above and
    // below the font's line, and lines stand `spacing` apart, so that each line's box is
    // kSubtitleLineHeight times the text and the boxes of two lines meet.
    struct SubtitleSizes {
        double fontSize{0};
        double padding{0};
        double spacing{0};
    };
    [[nodiscard]] static SubtitleSizes subtitleSizes(double lineOverEm);
    // The sizes for the font libass draws subtitles in.
    [[nodiscard]] static SubtitleSizes subtitleSizesForScreen();

    // Extra options "name=value,name=value" applied last (tests: "hwdec=no,ao=null").
    static constexpr auto kOptionsVariable = "MARLOWEN_MPV_OPTIONS";

    struct Settings {
        int volume{100};
        // The display's refresh rate when known, so mpv can time frames without a swap chain.
        double displayFps{0};
        // Run once, on the player's thread, when the core is initialised.
        std::function<void()> onReady;
    };

    // Empty on success, the failure's text otherwise.
    using Completion = std::function<void(const QString& error)>;

    // Creates and initialises the core (nothing is loaded, nothing plays). Throws
    // MpvLibraryError when libmpv is unavailable or refuses the settings.
    explicit MpvPlayer(Settings settings, QObject* parent = nullptr);
    ~MpvPlayer() override;

    // The options the core is created with, in order: the defaults, then kOptionsVariable.
    [[nodiscard]] static std::vector<std::pair<QByteArray, QByteArray>> options(const Settings& settings);

    // Loads a local file as the only item, paused. Completes when the file is loaded or has
    // failed to load. The load waits until a video output is attached.
    void open(const QString& filePath, Completion done = {});
    // Starts or resumes playback; at the end of the file it starts again from the beginning.
    void play(Completion done = {});
    void pause(Completion done = {});
    // Pauses while playing, otherwise as play().
    void playOrPause(Completion done = {});
    // Stops playback and clears the play queue.
    void stop(Completion done = {});
    void seek(double seconds, Completion done = {});
    void setVolume(int volume);
    // The height in pixels of the frames drawn. libmpv takes subtitle margins in pixels of a
    // 720-line frame even when it keeps the text's own size; this keeps them in screen pixels.
    void setOutputHeight(int pixels);
    // A length in screen pixels as libmpv's pixels of a 720-line frame, for that height.
    [[nodiscard]] static qint64 scaledPixels(int screenPixels, int outputHeight);

    // Stops playback and lets go of the core (a renderer may still hold it until its render
    // context is freed). No report and no completion follows; requests still open complete
    // with an error at once. Idempotent; the destructor calls it.
    void release();

    [[nodiscard]] bool playing() const noexcept { return playing_; }
    [[nodiscard]] bool paused() const noexcept { return paused_; }
    [[nodiscard]] bool eofReached() const noexcept { return eofReached_; }
    [[nodiscard]] bool idle() const noexcept { return idleActive_; }
    [[nodiscard]] double position() const noexcept { return position_; }
    [[nodiscard]] double duration() const noexcept { return duration_; }
    [[nodiscard]] qint64 droppedFrames() const noexcept { return droppedFrames_; }
    [[nodiscard]] qint64 decoderDroppedFrames() const noexcept { return decoderDroppedFrames_; }
    [[nodiscard]] bool isReleased() const noexcept { return core_ == nullptr; }

    // For the video item: the core its renderer draws from; null once released.
    [[nodiscard]] std::shared_ptr<MpvCore> core() const { return core_; }

Q_SIGNALS:
    void playingChanged(bool playing);
    void errorOccurred(const QString& message);
    // State for views and measurements.
    void stateChanged();
    void positionChanged();
    void durationChanged();
    void released();

private Q_SLOTS:
    void handleEvents();

private:
    std::uint64_t submit(Completion done);
    void command(std::vector<QByteArray> arguments, Completion done);
    void setFlag(const char* name, bool value, Completion done);
    void complete(std::uint64_t id, const QString& error);
    void startPendingLoad();
    void handleEvent(const MpvFunctions& api, const ::mpv_event& event);
    void updatePlaying();

    std::shared_ptr<MpvCore> core_;
    std::shared_ptr<QueuedNotifier> notifier_;
    std::uint64_t nextRequest_{1};
    std::map<std::uint64_t, Completion> requests_;
    // The file open() was given, kept until a video output is attached and the load starts.
    QString pendingFile_;
    bool loadAwaitsOutput_{false};
    // The completion of the open request in flight.
    Completion openDone_;
    bool paused_{true};
    bool coreIdle_{true};
    bool eofReached_{false};
    bool idleActive_{true};
    bool playing_{false};
    double position_{0};
    double duration_{0};
    qint64 droppedFrames_{0};
    qint64 decoderDroppedFrames_{0};
};

} // namespace marlowen::plugins
