#pragma once

#include "video_output/mpv_player.h"
#include "video_output/mpv_video_item.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// The video-output plug-in's types, declared in this module so that screens are compiled and
// checked against them: MpvVideoItem draws an MpvPlayer's frames.
struct MpvVideoItemForeign {
    Q_GADGET
    QML_FOREIGN(marlowen::plugins::MpvVideoItem)
    QML_NAMED_ELEMENT(MpvVideoItem)
};

struct MpvPlayerForeign {
    Q_GADGET
    QML_FOREIGN(marlowen::plugins::MpvPlayer)
    QML_NAMED_ELEMENT(MpvPlayer)
    QML_UNCREATABLE("Made by the screen that plays")
};

} // namespace marlowen
