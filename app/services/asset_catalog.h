#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

namespace marlowen {

// Every asset the kiosk shows, with what a replacement must be like (docs/CONTENT.md says
// the same for people). Keys are paths under the asset folder, "assets/gen_plans/gp_1.png".
struct AssetSpec {
    enum class Kind {
        Picture, // shown at exactly `size`
        Stencil, // tinted: only its alpha counts, so it needs transparent pixels
        Overlay, // a tinted stencil at `placement` on a 1920x1080 plan; any size that stays on it
        Gallery, // cropped to fill the screen: at least `size`, at its aspect ratio
        Video,   // played by libmpv, scaled to fit
    };
    QString key;
    Kind kind{Kind::Picture};
    QSize size;
    QPoint placement;
};

// The whole list, in the order of docs/CONTENT.md.
[[nodiscard]] const std::vector<AssetSpec>& assetCatalog();
// The list's entry of a key; null when no asset has that key.
[[nodiscard]] const AssetSpec* findAsset(const QString& key);
// What keeps a decoded picture from its place, as a phrase after the file's name ("is 10x10,
// must be 180x60"): the wrong size, a stencil without transparent or without visible pixels.
// Empty when it fits. The kiosk and marlowen-check judge office pictures by it alike.
[[nodiscard]] QString assetPictureProblem(const AssetSpec& spec, const QImage& image);

// The size of the plans that overlay placements and markers are measured on.
inline constexpr QSize kPlanSize{1920, 1080};

// Where asset keys are read from: the office's folder first, key by key, then the built-in
// one. The built-in folder holds "assets/..." (data/ui_assets); the office folder holds what
// is under "assets/" (gen_plans/gp_1.png, video/marlowen.mp4, ...) and is left alone by
// upgrades.
struct AssetFolders {
    QString builtIn;
    QString office; // empty: none

    // The office's file when it has one, else the built-in one.
    [[nodiscard]] QString filePath(const QString& key) const;
    [[nodiscard]] QString officeFilePath(const QString& key) const;
    [[nodiscard]] bool fromOffice(const QString& key) const;

    // The office folder the kiosk uses when its settings name none: /etc/marlowen/assets on
    // Linux, "office-assets" beside the program on Windows.
    [[nodiscard]] static QString defaultOfficeFolder();
    // The .env key that names another office folder.
    static constexpr auto kOfficeFolderKey = "OFFICE_ASSETS";
};

} // namespace marlowen
