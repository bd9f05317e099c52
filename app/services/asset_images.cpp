#include "services/asset_images.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <QtConcurrent/QtConcurrentRun>

namespace marlowen {

namespace {

Q_LOGGING_CATEGORY(lcAssetImages, "marlowen.images")

QImage decode(const QString& path, const QString& key)
{
    QImageReader reader{path};
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcAssetImages).noquote() << QStringLiteral("Unable to load asset image %1: %2").arg(key, reader.errorString());
        return {};
    }
    // Premultiplied is what the scene graph uploads without another conversion.
    if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    return image;
}

} // namespace

AssetImageStore::AssetImageStore(QString assetsRoot) : assetsRoot_{std::move(assetsRoot)}
{
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
}

AssetImageStore::~AssetImageStore()
{
    waitForAll();
}

QString AssetImageStore::filePath(const QString& key) const
{
    return QDir{assetsRoot_}.filePath(key);
}

QFuture<QImage> AssetImageStore::entry(const QString& key)
{
    const QMutexLocker lock{&mutex_};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.insert(key, QtConcurrent::run(&pool_, decode, filePath(key), key));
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
    return image;
}

} // namespace marlowen
