#include "services/asset_images.h"

#include "core/health_counters.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace marlowen {

namespace {

Q_LOGGING_CATEGORY(lcAssetImages, "marlowen.images")

bool everyPixelOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel()) {
        return true;
    }
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied) {
        return false; // other formats are kept as they are
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 0xFF; })) {
            return false;
        }
    }
    return true;
}

// Stored the way the scene graph takes it best.
QImage prepared(QImage image)
{
    if (everyPixelOpaque(image)) {
        // Plans and gallery renders are opaque (often saved with an unused alpha channel) and
        // are most of the kiosk's memory: three bytes a pixel instead of four, losslessly.
        if (image.format() != QImage::Format_RGB888) {
            image.convertTo(QImage::Format_RGB888);
        }
    } else if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        // Premultiplied is what the scene graph uploads without another conversion.
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    return image;
}

// The office's picture of a key, when it decodes and fits its place; otherwise null, with one
// line that names the file and why it is not shown.
QImage officePicture(const QString& path, const QString& key)
{
    QImageReader reader{path};
    const QImage image = reader.read();
    QString problem;
    if (image.isNull()) {
        problem = QStringLiteral("cannot be decoded: %1").arg(reader.errorString());
    } else if (const AssetSpec* spec = findAsset(key)) {
        problem = assetPictureProblem(*spec, image);
    }
    if (problem.isEmpty()) {
        return image;
    }
    qCWarning(lcAssetImages).noquote() << QStringLiteral("Office asset %1 %2; showing the built-in %3 instead").arg(path, problem, key);
    return {};
}

QImage decode(const AssetFolders& folders, const QString& key)
{
    // A broken office file (cut short by a copy, the wrong size) must not leave a black plan:
    // the built-in picture of the same key stands in for it.
    if (folders.fromOffice(key)) {
        if (QImage image = officePicture(folders.officeFilePath(key), key); !image.isNull()) {
            return prepared(std::move(image));
        }
    }
    QImageReader reader{QDir{folders.builtIn}.filePath(key)};
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcAssetImages).noquote() << QStringLiteral("Unable to load asset image %1: %2").arg(key, reader.errorString());
        return {};
    }
    return prepared(std::move(image));
}

} // namespace

AssetImageStore::AssetImageStore(QString assetsRoot, QString officeFolder)
    : folders_{std::move(assetsRoot), std::move(officeFolder)}
{
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
}

AssetImageStore::~AssetImageStore()
{
    waitForAll();
}

QString AssetImageStore::filePath(const QString& key) const
{
    return folders_.filePath(key);
}

QFuture<QImage> AssetImageStore::entry(const QString& key)
{
    const QMutexLocker lock{&mutex_};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.insert(key, QtConcurrent::run(&pool_, decode, folders_, key));
        if (folders_.fromOffice(key)) {
            healthCounters().officeAssetUsed();
        }
    }
    return *it;
}

void AssetImageStore::preload(const QString& key)
{
    (void)entry(key);
}

QImage AssetImageStore::image(const QString& key)
{
    // Keys come from QML; nothing outside the asset folder is read.
    if (key.isEmpty() || QDir::cleanPath(key).startsWith(QStringLiteral("..")) || QDir::isAbsolutePath(key)) {
        qCWarning(lcAssetImages).noquote() << QStringLiteral("Unable to load asset image %1: not an asset key").arg(key);
        return {};
    }
    return entry(key).result();
}

bool AssetImageStore::isCached(const QString& key) const
{
    const QMutexLocker lock{&mutex_};
    const auto it = entries_.constFind(key);
    return it != entries_.cend() && it->isFinished() && !it->result().isNull();
}

void AssetImageStore::waitForAll()
{
    QList<QFuture<QImage>> pending;
    {
        const QMutexLocker lock{&mutex_};
        pending = entries_.values();
    }
    for (auto& future : pending) {
        future.waitForFinished();
    }
}

AssetImageProvider::AssetImageProvider(std::shared_ptr<AssetImageStore> store)
    : QQuickImageProvider{QQuickImageProvider::Image}, store_{std::move(store)}
{
}

QImage AssetImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image = store_->image(id);
    if (size != nullptr) {
        *size = image.size();
    }
    if (!image.isNull() && requestedSize.isValid() && requestedSize != image.size()) {
        return image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The scene graph takes RGB32 as it is and would convert any other opaque format itself;
    // the copy lives only while an item shows the picture.
    if (image.format() == QImage::Format_RGB888) {
        return image.convertToFormat(QImage::Format_RGB32);
    }
    return image;
}

} // namespace marlowen
