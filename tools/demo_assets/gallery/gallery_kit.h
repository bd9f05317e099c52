#pragma once

#include "demo_assets/gallery/scene.h"
#include "demo_assets/gallery/scene_props.h"
#include "demo_assets/gallery/texture_library.h"
#include "demo_assets/random_source.h"

#include <QRectF>

#include <functional>

namespace marlowen::demo {

[[nodiscard]] Material flat(const QColor& colour, bool emissive = false);
[[nodiscard]] Material textured(const TexturePtr& texture, const QColor& colour);

// An axis-aligned ground rectangle at height z.
[[nodiscard]] std::vector<Vec3> groundRect(double x0, double y0, double x1, double y1, double z = 0);
[[nodiscard]] std::vector<Vec3> groundCircle(Vec3 centre, double radius, int segments = 40);

[[nodiscard]] QPolygonF footprint(double x0, double y0, double x1, double y1);

// A paved or planted ground rectangle with a surface texture laid in metres.
void pave(Scene& scene, double x0, double y0, double x1, double y1, Surface surface, std::uint64_t seed, double tile = 6);
void pave(Scene& scene, const std::vector<Vec3>& polygon, Surface surface, std::uint64_t seed, double tile = 6);

// A deciduous tree of ordinary size with a little variety.
[[nodiscard]] TreeLook parkTree(RandomSource& rng, double scale = 1.0, QColor foliage = QColor{0x6A, 0x94, 0x4A});

void addCar(Scene& scene, Vec3 at, double headingDegrees, const QColor& paint);
void addBench(Scene& scene, Vec3 at, double headingDegrees, const QColor& wood = QColor{0xA8, 0x7A, 0x50});

// A building on a rectangular footprint: a ground floor band and floors above it, with a flat roof.
struct BuildingLook {
    FacadeStyle style{FacadeStyle::WhiteBalconies};
    TexturePtr facade{};
    TexturePtr groundFloor{};
    QColor roof{0xB9, 0xB6, 0xB0};
};
void addBlock(Scene& scene, const QPolygonF& footprint, int floors, const BuildingLook& look);

[[nodiscard]] BuildingLook buildingLook(FacadeStyle style, std::uint64_t seed, double pxPerMetre = 24, bool night = false,
                                        double darkening = 0.72, double lit = 0.45, ShopfrontStyle shop = ShopfrontStyle::Lobby, bool withShop = true);

using SceneBuilder = std::function<void(Scene&, double scale)>;
using Overlay = std::function<void(QPainter&, QSize, const SceneCamera&)>;

// Everything a gallery picture is made of: the sky, the scene's ground and solids, the finish.
struct ShotSetup {
    Vec3 eye{};
    double yaw{0};
    double pitch{0};
    double fov{60};
    double lensShift{0};
    SkyStyle sky{SkyStyle::Day};
    double sunX{0.7};
    Lighting lighting{};
    std::uint64_t seed{1};
    double vignette{0.22};
    double bloom{0};
    // Far-off city on the horizon; alpha 0 for none.
    QColor skyline{0, 0, 0, 0};
    double skylineHeight{0.06};
};

// Renders a shot at `size` (supersampled). `build` fills the scene; `overlay`, if given, draws
// on top (foreground leaves, glare).
[[nodiscard]] QImage renderShot(QSize size, const ShotSetup& setup, const SceneBuilder& build,
                                const Overlay& overlay = {});

[[nodiscard]] Lighting dayLight();
[[nodiscard]] Lighting goldenLight();
[[nodiscard]] Lighting duskLight();
[[nodiscard]] Lighting nightLight();
[[nodiscard]] Lighting mistLight();
[[nodiscard]] Lighting overcastLight();

} // namespace marlowen::demo
