#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace marlowen {

class ConvertSvgBloc;
class PlanDrawing;

// One SVG floor plan: fetched and restyled by its own ConvertSvgBloc, drawn scaled to fit
// with its proportions kept, centred. The last picture stays while a new request runs.
// Hidden or destroyed, it keeps no drawing and no texture; shown again, it fetches anew.
// A shared view (`shared`) first shows what this session's PlanCache holds and leaves what it
// restyles there: the apartment cards show the same few plans again and again while the list
// scrolls. It still asks the back-end whether the plan changed (a conditional fetch), and takes
// a drawing of its URL that another view stored (a plan replaced, or fetched after this view's
// own fetch failed).
// The drawing is rasterised on the plan workers at the size the view shows it, never larger;
// until that raster arrives the view shows its previous one, scaled.
class SvgImageView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    // True while a restyled drawing is held (for tests and diagnostics).
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY hasPictureChanged)
    // Reuse and keep the session's drawing of the URL (PlanCache); set before the URL.
    Q_PROPERTY(bool shared READ shared WRITE setShared NOTIFY sharedChanged)
public:
    explicit SvgImageView(QQuickItem* parent = nullptr);
    ~SvgImageView() override;

    [[nodiscard]] const QString& url() const noexcept { return url_; }
    void setUrl(const QString& url);
    [[nodiscard]] bool hasPicture() const noexcept { return drawing_ != nullptr; }
    [[nodiscard]] bool shared() const noexcept { return shared_; }
    void setShared(bool shared);

Q_SIGNALS:
    void urlChanged();
    void hasPictureChanged();
    void sharedChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void releaseResources() override;

private:
    void request();
    void takeState();
    void takeStored(const QString& url);
    void show(std::shared_ptr<PlanDrawing> drawing);
    void drop();
    // Asks for the raster of the current drawing at the view's size in device pixels, unless
    // it is shown or on its way.
    void wantRaster();
    void takeRaster();
    void cancelRaster();
    [[nodiscard]] QSize rasterPixels() const;

    QString url_;
    // Made with the first fetch: a shared view that finds its plan in the cache needs none.
    std::unique_ptr<ConvertSvgBloc> bloc_;
    std::shared_ptr<PlanDrawing> drawing_;
    // What is shown: a raster and the drawing it was made from.
    QImage raster_;
    std::shared_ptr<PlanDrawing> rasterDrawing_;
    // The raster being made, of which drawing and size.
    std::unique_ptr<QFutureWatcher<QImage>> pending_;
    std::shared_ptr<PlanDrawing> pendingDrawing_;
    QSize pendingPixels_;
    bool shared_{false};
    bool stale_{true}; // the texture no longer matches the drawing or the size
    bool requestPending_{false};
    bool watchingCache_{false};
};

} // namespace marlowen
