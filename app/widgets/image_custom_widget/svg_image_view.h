#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

namespace marlowen {

class ConvertSvgBloc;

// One SVG floor plan: fetched and restyled by its own ConvertSvgBloc, drawn scaled to fit
// with its proportions kept, centred. The last picture stays while a new request runs.
// Hidden or destroyed, it keeps no drawing and no texture; shown again, it fetches anew.
class SvgImageView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    // True while a restyled drawing is held (for tests and diagnostics).
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY hasPictureChanged)
public:
    explicit SvgImageView(QQuickItem* parent = nullptr);
    ~SvgImageView() override;

    [[nodiscard]] const QString& url() const noexcept { return url_; }
    void setUrl(const QString& url);
    [[nodiscard]] bool hasPicture() const noexcept { return renderer_ != nullptr; }

Q_SIGNALS:
    void urlChanged();
    void hasPictureChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void releaseResources() override;

private:
    void request();
    void takeState();
    void drop();

    QString url_;
    std::unique_ptr<ConvertSvgBloc> bloc_;
    std::unique_ptr<QSvgRenderer> renderer_;
    bool stale_{true}; // the texture no longer matches the drawing or the size
    bool requestPending_{false};
};

} // namespace marlowen
