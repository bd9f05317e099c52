#pragma once

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>

#include <memory>

namespace marlowen {

class AssetImageStore;

// image://tinted/<rrggbb or aarrggbb>/<asset key>: the asset picture with every pixel in the
// colour and its own opacity kept. Serves the software renderer, which draws no shaders.
class TintedImageProvider : public QQuickImageProvider {
public:
    explicit TintedImageProvider(std::shared_ptr<AssetImageStore> store);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The stencil rule itself, for the provider and for tests.
    [[nodiscard]] static QImage tinted(const QImage& picture, const QColor& tint);

    static constexpr auto kProviderId = "tinted";

private:
    std::shared_ptr<AssetImageStore> store_;
};

} // namespace marlowen
