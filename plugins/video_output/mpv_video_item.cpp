/*
 * Draws a player's video into a Qt Quick item, with the item living on the UI thread and a
 * renderer on the render thread. The two meet in synchronize(), where the renderer copies the
 * shared pointers to the core, the notifier and the frame counter. When libmpv has something new,
 * its callback goes through the notifier to scheduleFrame(), whose update() leads to the next
 * synchronize() and render(). The render context is created on first use and belongs to one core,
 * so it is freed before the renderer lets go of that core. The item also passes its pixel height
 * to the player and works out when the display must stay awake.
 */
#include "video_output/mpv_video_item.h"

#include "video_output/display_wake_lock.h"
#include "video_output/mpv_core.h"
#include "video_output/queued_notifier.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace marlowen::plugins {

namespace {

void* procAddress(void* /*context*/, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context != nullptr ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

// Runs on the scene graph's render thread with the OpenGL context current.
class MpvRenderer final : public QQuickFramebufferObject::Renderer {
public:
    ~MpvRenderer() override
    {
        freeContext();
    }

    // Copying the shared pointers here lets render() work without touching the item once the UI
    // thread runs again.
    void synchronize(QQuickFramebufferObject* item) override
    {
        auto* video = static_cast<MpvVideoItem*>(item);
        std::shared_ptr<MpvCore> core = video->core();
        // A context is bound to the core it was made from. Any change, also to null, frees it, and
        // ensureContext() makes the next one for the new core.
        if (core != core_) {
            freeContext();
            core_ = std::move(core);
        }
        frameNotifier_ = video->frameNotifier();
        frameCounter_ = video->frameCounter();
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override
    {
        // The render context needs a current OpenGL context, which this is the first to have.
        ensureContext();
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        // A player set later brings a new core without a new framebuffer, so
        // createFramebufferObject() alone would leave it without a context.
        ensureContext();
        QOpenGLFramebufferObject* fbo = framebufferObject();
        // With no player, or a context that failed, the item is painted opaque black and the frame
        // counter stays as it is.
        if (context_ == nullptr || fbo == nullptr) {
            QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        // An FBO is drawn the OpenGL way up; Qt shows it upright.
        int flipY = 0;
        mpv_render_param parameters[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &target},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        core_->api().render_context_render(context_, parameters);
        if (frameCounter_) {
            ++*frameCounter_;
        }
    }

private:
    void ensureContext()
    {
        if (context_ != nullptr || core_ == nullptr || QOpenGLContext::currentContext() == nullptr) {
            return;
        }
        mpv_opengl_init_params glInit{&procAddress, nullptr};
        const char* apiType = MPV_RENDER_API_TYPE_OPENGL;
        std::vector<mpv_render_param> parameters{
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(apiType)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        };
#if defined(Q_OS_LINUX) && QT_CONFIG(xcb)
        // Hardware decoders hand frames over through the display connection.
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (x11->display() != nullptr) {
                parameters.push_back({MPV_RENDER_PARAM_X11_DISPLAY, x11->display()});
            }
        }
#endif
        // libmpv reads the list up to this entry, so it has to come after the optional display.
        parameters.push_back({MPV_RENDER_PARAM_INVALID, nullptr});
        // On failure context_ stays null: render() paints black and the next pass tries again.
        if (core_->api().render_context_create(&context_, core_->handle(), parameters.data()) < 0) {
            context_ = nullptr;
            qWarning("libmpv: the OpenGL render context could not be created");
            return;
        }
        // libmpv calls this from its own threads: it only queues an update of the item.
        core_->api().render_context_set_update_callback(
            context_, [](void* notifier) { static_cast<QueuedNotifier*>(notifier)->notify(); }, frameNotifier_.get());
        core_->markVideoOutputAttached();
    }

    void freeContext()
    {
        if (context_ != nullptr) {
            // Frees the context before the core can go: the core may not be destroyed first.
            core_->api().render_context_free(context_);
            context_ = nullptr;
        }
        core_.reset();
    }

    std::shared_ptr<MpvCore> core_;
    // The update callback holds only a raw pointer to the notifier, so this reference must last as
    // long as the context.
    std::shared_ptr<QueuedNotifier> frameNotifier_;
    std::shared_ptr<std::atomic<quint64>> frameCounter_;
    // Set only while core_ is set, which is why the code that finds it non-null uses core_
    // unchecked.
    mpv_render_context* context_{nullptr};
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem* parent)
    : QQuickFramebufferObject{parent},
      frameNotifier_{std::make_shared<QueuedNotifier>(this, "scheduleFrame")},
      wakeLock_{new DisplayWakeLock(this)}
{
    connect(wakeLock_, &DisplayWakeLock::mechanismChanged, this, &MpvVideoItem::keepingDisplayAwakeChanged);
}

MpvVideoItem::~MpvVideoItem()
{
    // The renderer can outlive the item, and libmpv may still call the notifier it shares; from
    // here on nothing is posted to this object.
    frameNotifier_->detach();
}

QQuickFramebufferObject::Renderer* MpvVideoItem::createRenderer() const
{
    return new MpvRenderer;
}

void MpvVideoItem::setPlayer(MpvPlayer* player)
{
    if (player == player_) {
        return;
    }
    if (player_) {
        disconnect(player_, nullptr, this, nullptr);
    }
    player_ = player;
    if (player_) {
        connect(player_, &MpvPlayer::playingChanged, this, &MpvVideoItem::updateWakeLock);
        connect(player_, &MpvPlayer::released, this, &MpvVideoItem::updateWakeLock);
        // The renderer lets go of a released player's core at the next sync.
        connect(player_, &MpvPlayer::released, this, &QQuickItem::update);
        // Qt clears QPointers before it emits destroyed(), so updateWakeLock() already sees no
        // player and drops the lock.
        connect(player_, &QObject::destroyed, this, &MpvVideoItem::updateWakeLock);
    }
    if (player_) {
        // geometryChange() reports only later changes, so a new player is told the current height
        // here.
        player_->setOutputHeight(outputHeight());
    }
    updateWakeLock();
    update();
    Q_EMIT playerChanged();
}

std::shared_ptr<MpvCore> MpvVideoItem::core() const
{
    return player_ ? player_->core() : nullptr;
}

bool MpvVideoItem::keepingDisplayAwake() const
{
    return wakeLock_->isActive();
}

void MpvVideoItem::scheduleFrame()
{
    // Until the flag is cleared notify() posts nothing, so without this call the first frame would
    // be the last one scheduled.
    frameNotifier_->beginHandling();
    update();
}

void MpvVideoItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickFramebufferObject::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
        updateWakeLock();
    }
}

void MpvVideoItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickFramebufferObject::geometryChange(newGeometry, oldGeometry);
    if (player_ && newGeometry.height() != oldGeometry.height()) {
        player_->setOutputHeight(outputHeight());
    }
}

int MpvVideoItem::outputHeight() const
{
    // The framebuffer follows the item's size in device pixels.
    const qreal ratio = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    // An item 720 high at a ratio of 1.5 gives 1080; without a window the ratio is 1.
    return qRound(height() * ratio);
}

void MpvVideoItem::updateWakeLock()
{
    const bool wasActive = wakeLock_->isActive();
    wakeLock_->setWindow(window());
    wakeLock_->setActive(player_ && !player_->isReleased() && player_->playing() && isVisible() && window() != nullptr);
    // The signal follows what the lock reports before and after, not what was asked of it.
    if (wasActive != wakeLock_->isActive()) {
        Q_EMIT keepingDisplayAwakeChanged();
    }
}

} // namespace marlowen::plugins
