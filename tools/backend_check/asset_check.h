#pragma once

#include "services/asset_catalog.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace marlowen::tools {

// One asset of the kiosk's list, as it will be shown: from the office folder or the built-in
// one, and what is wrong with it (nothing when `problem` is empty).
struct AssetFinding {
    QString key;
    QString source; // "office", "built-in", or empty when neither folder has it
    QString file;
    QString summary; // "1920x1080" for a good picture, the codec for a video
    QString problem;
};

struct AssetReport {
    AssetFolders folders;
    bool officeExists{false};
    std::vector<AssetFinding> assets;
    // Files of the office folder that no asset is named after: the kiosk never shows them.
    QStringList unknownFiles;

    [[nodiscard]] bool ok() const;
};

// Checks every asset of the catalog where the kiosk would read it: missing, undecodable,
// wrong size, a stencil without transparency, a video libmpv cannot open.
[[nodiscard]] AssetReport checkAssets(const AssetFolders& folders);

// One line per asset and per unknown file, then a summary line.
[[nodiscard]] std::string renderAssetReport(const AssetReport& report);

// What libmpv says about a video file: empty when it opens with a video track, else why not.
// `codec` gets the video codec's name.
[[nodiscard]] QString probeVideo(const QString& file, QString* codec);

} // namespace marlowen::tools
