#pragma once

#include "demo_assets/gallery/scene_camera.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <functional>
#include <memory>
#include <vector>

namespace marlowen::demo {

// A picture with its smaller copies, so distant surfaces are drawn from a level whose texels are
// about a screen pixel: no shimmering window grids.
class Texture {
public:
    Texture(QImage image, double metresPerTexel);

    [[nodiscard]] double metresPerTexel() const { return metresPerTexel_; }
    [[nodiscard]] const QImage& level(int index) const;
    [[nodiscard]] int levelCount() const { return static_cast<int>(levels_.size()); }

private:
    std::vector<QImage> levels_{};
    double metresPerTexel_{0.05};
};

using TexturePtr = std::shared_ptr<const Texture>;

struct Material {
    QColor colour{0x99, 0x99, 0x99};
    TexturePtr texture{};
    // Emissive surfaces (lit windows, lamps, screens) ignore the sun.
    bool emissive{false};
};

// How a texture lies on a plane: texel (u, v) sits at origin + u * uDir + v * vDir, in texture
// metres.
struct TextureFrame {
    Vec3 origin{};
    Vec3 uDir{1, 0, 0};
    Vec3 vDir{0, -1, 0};
};

struct Lighting {
    // Direction the sunlight travels (downwards, so z < 0).
    Vec3 sun{0.45, 0.55, -0.7};
    QColor sunTint{255, 236, 205};
    double sunStrength{0.16};
    QColor shadeTint{30, 40, 62};
    double shadeStrength{0.42};
    QColor haze{210, 222, 235};
    double hazeDistance{900};
    double hazeMax{0.8};
    QColor shadowColour{30, 38, 58};
    double shadowOpacity{0.38};
};

// What a sprite draw callback knows about where it stands.
struct SpriteContext {
    QPointF base{};
    double pxPerMetre{1};
    double haze{0};
    QColor hazeColour{};
    Vec3 sunDir{};
    // Which way the light falls across the picture: > 0 lights the left side of things.
    double lightFromLeft{0.5};
    // Camera pitch in degrees: aerial views see trees more from above.
    double pitch{0};

    // A colour as seen through the haze.
    [[nodiscard]] QColor seen(const QColor& c) const;
};

using SpriteDraw = std::function<void(QPainter&, const SpriteContext&)>;

// Collects the ground, solids and sprites of a gallery picture, then paints them back to front.
class Scene {
public:
    Scene(const SceneCamera& camera, const Lighting& lighting);

    [[nodiscard]] const SceneCamera& camera() const { return camera_; }
    [[nodiscard]] const Lighting& lighting() const { return lighting_; }

    // Flat ground pieces, painted in the order given before anything that stands on them. Large
    // pieces are cut into tiles of `tile` metres so each tile gets a fitting texture level.
    void addGround(const std::vector<Vec3>& polygon, const Material& material, const TextureFrame& frame = {},
                   double tile = 6);

    // Ground shadows are gathered in one layer so overlapping shadows do not darken twice.
    void addShadow(const std::vector<Vec3>& groundPolygon);
    void addShadowEllipse(Vec3 centre, double rx, double ry);

    // A solid prism: the planar `base` swept along `extrude`. Sides get `sides`, the far cap
    // `cap`. With a texture, the sides' texture runs along each edge and down from the cap.
    void addPrism(const std::vector<Vec3>& base, Vec3 extrude, const Material& sides, const Material& cap,
                  bool castsShadow = true);
    void addBox(Vec3 low, Vec3 high, const Material& sides, const Material& top, bool castsShadow = true);
    // A building on a footprint (any simple outline, holes allowed), cut into convex volumes.
    void addBuilding(const QPolygonF& outline, const std::vector<QPolygonF>& holes, double base, double height,
                     const Material& walls, const Material& roof, bool castsShadow = true);

    // Large surfaces behind everything else (the walls of a room), painted after the ground in the
    // order given.
    void addBackdrop(const std::vector<Vec3>& polygon, const Material& material, const TextureFrame& frame = {});

    // A single flat face that is not part of a solid (a sign, a canopy, a water surface).
    void addPanel(const std::vector<Vec3>& polygon, const Material& material, const TextureFrame& frame = {},
                  bool doubleSided = true);

    // Something drawn in 2D at the projected base point, sorted with the solids by depth.
    void addSprite(Vec3 base, SpriteDraw draw, double depthBias = 0);

    // Still water: these ground polygons mirror the sky and everything standing around them.
    struct Water {
        std::vector<std::vector<Vec3>> polygons{};
        double reflectivity{0.55};
        // Horizontal wobble of the mirror image, in pixels at the bottom of a 1600 wide picture.
        double ripple{3};
    };
    void setWater(Water water) { water_ = std::move(water); }

    // Paints the scene over a picture that already holds its sky.
    void render(QPainter& painter) const;
    // The solids and sprites as mirrored in still water at ground level (no ground, no shadows),
    // for painting into water surfaces.
    void renderReflection(QPainter& painter) const;

    // Haze for a surface at `distance` metres.
    [[nodiscard]] double hazeAt(double distance) const;

private:
    struct Face {
        std::vector<Vec3> polygon{};
        Material material{};
        TextureFrame frame{};
        Vec3 normal{};
        bool doubleSided{false};
        bool roofSeams{false};
        bool isGround{false};
    };
    struct Item {
        double depth{0};
        std::vector<Face> faces{};
        Vec3 spriteBase{};
        SpriteDraw sprite{};
    };

    void paintFace(QPainter& painter, const SceneCamera& camera, const Face& face) const;
    void paintItems(QPainter& painter, const SceneCamera& camera, bool mirrored) const;
    void paintWater(QPainter& painter, const QImage& sky) const;
    void addConvexPrism(const std::vector<Vec3>& base, Vec3 extrude, const Material& sides, const Material& cap,
                        bool castsShadow, bool roofSeams);

    SceneCamera camera_;
    Lighting lighting_;
    std::vector<Face> ground_{};
    std::vector<Face> backdrop_{};
    std::vector<std::vector<Vec3>> shadows_{};
    std::vector<Item> items_{};
    Water water_{};
};

// Renders `draw` at twice the size and scales it down: cheap, clean anti-aliasing for texture
// edges and thin lines.
[[nodiscard]] QImage supersampled(QSize size, const std::function<void(QPainter&, QSize)>& draw);

} // namespace marlowen::demo
