#pragma once

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>
#include <QThreadPool>

#include "services/asset_catalog.h"

#include <memory>

namespace marlowen {

// Decoded asset pictures shared by every screen. Decoding runs on worker threads; a screen
// that asks for a picture still being decoded waits for that decode instead of starting another.
class AssetImageStore {
public:
    // officeFolder: the office's pictures, which override the built-in ones key by key, each
    // one that decodes and fits its place.
    explicit AssetImageStore(QString assetsRoot, QString officeFolder = {});
    ~AssetImageStore();
    AssetImageStore(const AssetImageStore&) = delete;
    AssetImageStore& operator=(const AssetImageStore&) = delete;

    // Starts decoding key (e.g. "assets/gen_plans/gp_1.png") in the background; returns at once.
    void preload(const QString& key);

    // The decoded picture; null when the asset is missing or unreadable (logged once).
    [[nodiscard]] QImage image(const QString& key);

    [[nodiscard]] bool isCached(const QString& key) const;
    // The file a key is read from: the office's when it has one. An office picture that does
    // not decode or does not fit its place is shown from the built-in file instead (logged).
    [[nodiscard]] QString filePath(const QString& key) const;
    [[nodiscard]] const AssetFolders& folders() const noexcept { return folders_; }

    // Waits for every decode started so far (tests, benchmarks).
    void waitForAll();

private:
    QFuture<QImage> entry(const QString& key);

    AssetFolders folders_;
    // Its own few threads: decoding must leave cores to the UI and render threads.
    QThreadPool pool_;
    mutable QMutex mutex_;
    QHash<QString, QFuture<QImage>> entries_;
};

// Serves image://assets/<key> from the store to QML Image items.
class AssetImageProvider : public QQuickImageProvider {
public:
    explicit AssetImageProvider(std::shared_ptr<AssetImageStore> store);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    static constexpr auto kProviderId = "assets";

private:
    // Shared: the engine may outlive the application root that made the store.
    std::shared_ptr<AssetImageStore> store_;
};

} // namespace marlowen
