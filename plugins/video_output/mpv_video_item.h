#pragma once

#include "video_output/mpv_player.h"

#include <QPointer>
#include <QQuickFramebufferObject>

#include <atomic>
#include <memory>

namespace marlowen::plugins {

class DisplayWakeLock;
class MpvCore;
class QueuedNotifier;

// Draws the frames of an MpvPlayer through libmpv's OpenGL render API, letterboxed on black,
// and keeps the display awake while the player plays. Nothing else: commands and reports are
// the player's. Needs the OpenGL scene graph (the host forces it).
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    Q_PROPERTY(marlowen::plugins::MpvPlayer* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool keepingDisplayAwake READ keepingDisplayAwake NOTIFY keepingDisplayAwakeChanged)
public:
    explicit MpvVideoItem(QQuickItem* parent = nullptr);
    ~MpvVideoItem() override;

    [[nodiscard]] Renderer* createRenderer() const override;

    [[nodiscard]] MpvPlayer* player() const { return player_; }
    void setPlayer(MpvPlayer* player);

    [[nodiscard]] bool keepingDisplayAwake() const;

    // Frames libmpv has drawn into this item so far (any thread may read it).
    [[nodiscard]] quint64 renderedFrames() const noexcept { return frameCounter_->load(); }

    // For the renderer, while the UI thread waits in the scene graph's sync step.
    [[nodiscard]] std::shared_ptr<MpvCore> core() const;
    [[nodiscard]] std::shared_ptr<QueuedNotifier> frameNotifier() const { return frameNotifier_; }
    [[nodiscard]] std::shared_ptr<std::atomic<quint64>> frameCounter() const { return frameCounter_; }

Q_SIGNALS:
    void playerChanged();
    void keepingDisplayAwakeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private Q_SLOTS:
    void scheduleFrame();

private:
    void updateWakeLock();
    // The height of the frames libmpv draws into, in pixels.
    [[nodiscard]] int outputHeight() const;

    QPointer<MpvPlayer> player_;
    std::shared_ptr<QueuedNotifier> frameNotifier_;
    std::shared_ptr<std::atomic<quint64>> frameCounter_{std::make_shared<std::atomic<quint64>>(0)};
    DisplayWakeLock* wakeLock_{nullptr};
};

} // namespace marlowen::plugins
