#pragma once

#include <QStringList>

namespace marlowen {

class AssetImageStore;

// Loads the pictures the first screens show into memory before they are needed, so the
// first tap on a house or a gallery shows its picture at once.
class CustomImageCache {
public:
    // The 50 asset keys, in the order they are started.
    [[nodiscard]] static const QStringList& precachedImages();

    // Starts every load in list order and returns at once; none is awaited. A picture that
    // fails to load is reported and skipped.
    void cachingImages(AssetImageStore& store) const;
};

} // namespace marlowen
