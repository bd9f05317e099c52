#pragma once

#include "demo_assets/gallery/scene.h"

#include <QColor>
#include <QPainter>
#include <QSize>

#include <cstdint>

namespace marlowen::demo {

enum class SkyStyle { Day,
                      Golden,
                      Dusk,
                      Night,
                      Mist,
                      Overcast };

// Fills the whole picture with a sky for `style`, brightest near the horizon. `sunX` is the sun's
// horizontal position as a fraction of the width.
void paintSky(QPainter& painter, QSize size, double horizonY, SkyStyle style, std::uint64_t seed, double sunX = 0.7);

// A far-off city as a hazy silhouette standing on the horizon.
void paintSkyline(QPainter& painter, QSize size, double horizonY, const QColor& colour, std::uint64_t seed,
                  double maxHeight, bool litWindows = false);

enum class TreeKind { Round,
                      Columnar,
                      Conifer,
                      Birch,
                      Blossom,
                      Willow };

struct TreeLook {
    TreeKind kind{TreeKind::Round};
    double height{9};
    double crownRadius{3};
    QColor foliage{0x6E, 0x96, 0x4E};
    std::uint64_t seed{1};
};

void paintTree(QPainter& painter, const SpriteContext& context, const TreeLook& look);
void paintPerson(QPainter& painter, const SpriteContext& context, std::uint64_t seed, bool seated = false,
                 bool child = false);
void paintLamp(QPainter& painter, const SpriteContext& context, double height, bool lit);
void paintShrub(QPainter& painter, const SpriteContext& context, double radius, const QColor& foliage,
                std::uint64_t seed);

// Tall grass, reeds or an ornamental grass clump.
void paintGrassClump(QPainter& painter, const SpriteContext& context, double height, const QColor& colour,
                     std::uint64_t seed, bool plumes = false);
void paintRock(QPainter& painter, const SpriteContext& context, double size, std::uint64_t seed);
void paintCyclist(QPainter& painter, const SpriteContext& context, std::uint64_t seed, bool facingRight);
// Water jets rising from the base point and falling back around it.
void paintFountain(QPainter& painter, const SpriteContext& context, double height, double spread, int jets,
                   std::uint64_t seed);
void paintBollard(QPainter& painter, const SpriteContext& context, bool lit);
// Flowers on low stems, for bed edges.
void paintFlowers(QPainter& painter, const SpriteContext& context, double radius, const QColor& bloom,
                  std::uint64_t seed);

// Adds the sprite and its ground shadow.
void addTree(Scene& scene, Vec3 at, const TreeLook& look);
void addPerson(Scene& scene, Vec3 at, std::uint64_t seed, bool seated = false);
void addChild(Scene& scene, Vec3 at, std::uint64_t seed);
void addLamp(Scene& scene, Vec3 at, double height, bool lit);
void addShrub(Scene& scene, Vec3 at, double radius, const QColor& foliage, std::uint64_t seed);
void addGrassClump(Scene& scene, Vec3 at, double height, const QColor& colour, std::uint64_t seed, bool plumes = false);
void addRock(Scene& scene, Vec3 at, double size, std::uint64_t seed);
void addCyclist(Scene& scene, Vec3 at, std::uint64_t seed, bool facingRight);
void addBollard(Scene& scene, Vec3 at, bool lit);
void addFlowers(Scene& scene, Vec3 at, double radius, const QColor& bloom, std::uint64_t seed);

// A soft light glow, for lamps and windows at night.
void paintGlow(QPainter& painter, QPointF centre, double radius, const QColor& colour);

// Finishing touches shared by every gallery picture: a soft vignette and, if `bloom` > 0, a glow
// around the brightest parts.
void finishPicture(QImage& image, double vignette, double bloom);

} // namespace marlowen::demo
