#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// Where a house or section overlay takes a touch. Overlay pictures are shapes on transparent
// rectangles, and one overlay's rectangle may cover most of another's building. A touch goes
// to an overlay that shows a pixel under the finger; only where no overlay of the layer shows
// one does the picture's whole rectangle count, and there the upper (later) overlay wins.
// Set as the overlay's touch area's containmentMask.
class OverlayHitMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The overlay item: its siblings are the other overlays of the layer.
    Q_PROPERTY(QQuickItem* overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
    // The overlay's asset key (its picture's alpha is the shape).
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
public:
    explicit OverlayHitMask(QObject* parent = nullptr);

    [[nodiscard]] QQuickItem* overlay() const { return overlay_; }
    void setOverlay(QQuickItem* overlay);
    [[nodiscard]] const QString& source() const noexcept { return source_; }
    void setSource(const QString& source);

    // `point` in the overlay's own coordinates.
    Q_INVOKABLE bool contains(const QPointF& point) const;

    // True when the overlay's picture has a visible pixel at `point` (overlay coordinates).
    [[nodiscard]] bool showsPixelAt(const QPointF& point) const;

Q_SIGNALS:
    void overlayChanged();
    void sourceChanged();

private:
    [[nodiscard]] const QImage& picture() const;

    QPointer<QQuickItem> overlay_;
    QString source_;
    // The decoded picture, taken from the shared asset store on the first touch.
    mutable QImage picture_;
    mutable bool pictureLooked_{false};
};

} // namespace marlowen
