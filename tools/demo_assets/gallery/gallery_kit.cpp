/*
 * Shared parts for the gallery's scenes: materials, ground shapes, cars, benches, building blocks,
 * light presets and the routine that turns a scene into a picture. renderShot sets up the camera
 * and a Scene, lets the caller's builder fill it, then renders and finishes the image. Builders
 * use the other helpers to add geometry to that Scene, with z pointing up. Randomness comes in
 * through seeds or a passed source, so a picture's variation is steered by its caller.
 */
#include "demo_assets/gallery/gallery_kit.h"

#include "demo_assets/image_effects.h"

#include <QtMath>

#include <cmath>

namespace marlowen::demo {

namespace {

// Turns about the vertical axis and leaves z alone: 90 degrees takes (1, 0, 0) to (0, 1, 0).
[[nodiscard]] Vec3 rotateZ(Vec3 v, double degrees)
{
    const double a{qDegreesToRadians(degrees)};
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
}

// Adds a box given in local coordinates, turned by `heading` about `at`.
void addLocalBox(Scene& scene, Vec3 at, double heading, Vec3 low, Vec3 high, const Material& sides,
                 const Material& top, bool shadow = true)
{
    std::vector<Vec3> base{{low.x, low.y, low.z}, {high.x, low.y, low.z}, {high.x, high.y, low.z}, {low.x, high.y, low.z}};
    // Only the base corners are turned. The sweep is straight up, so a heading cannot change it
    // and boxes stay level.
    for (auto& p : base) {
        p = at + rotateZ(p, heading);
    }
    scene.addPrism(base, {0, 0, high.z - low.z}, sides, top, shadow);
}

} // namespace

Material flat(const QColor& colour, bool emissive)
{
    return Material{.colour = colour, .emissive = emissive};
}

Material textured(const TexturePtr& texture, const QColor& colour)
{
    return Material{.colour = colour, .texture = texture};
}

std::vector<Vec3> groundRect(double x0, double y0, double x1, double y1, double z)
{
    return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}

std::vector<Vec3> groundCircle(Vec3 centre, double radius, int segments)
{
    std::vector<Vec3> out;
    for (int i = 0; i < segments; ++i) {
        // The last point stops one step short of the first, so the outline has no doubled corner:
        // 4 segments give 0, 90, 180 and 270 degrees.
        const double a{i * 2 * M_PI / segments};
        out.push_back(centre + Vec3{std::cos(a) * radius, std::sin(a) * radius, 0});
    }
    return out;
}

QPolygonF footprint(double x0, double y0, double x1, double y1)
{
    return QPolygonF{QRectF{QPointF{x0, y0}, QPointF{x1, y1}}};
}

void pave(Scene& scene, const std::vector<Vec3>& polygon, Surface surface, std::uint64_t seed, double tile)
{
    const auto texture{surfaceTexture(surface, seed)};
    // The plain colour is read from the texture's last level, so it follows the surface and seed
    // without a separate colour table.
    scene.addGround(polygon, textured(texture, texture->level(texture->levelCount() - 1).pixelColor(0, 0)), {}, tile);
}

void pave(Scene& scene, double x0, double y0, double x1, double y1, Surface surface, std::uint64_t seed, double tile)
{
    pave(scene, groundRect(x0, y0, x1, y1), surface, seed, tile);
}

TreeLook parkTree(RandomSource& rng, double scale, QColor foliage)
{
    // The draws happen in field order: height, crown, foliage, seed. Reordering them, or adding
    // one, changes this tree and whatever is drawn later from the same source. A foliage factor
    // below 100 darkens the colour instead of lightening it.
    return TreeLook{.kind = TreeKind::Round, .height = rng.range(8, 10.5) * scale, .crownRadius = rng.range(2.6, 3.3) * scale, .foliage = foliage.lighter(rng.between(92, 110)), .seed = rng.next()};
}

BuildingLook buildingLook(FacadeStyle style, std::uint64_t seed, double pxPerMetre, bool night, double darkening,
                          double lit, ShopfrontStyle shop, bool withShop)
{
    // The shopfront takes seed + 1 so that it does not share the facade's seed. Without a shop the
    // ground floor texture stays null, which addBlock takes as no separate ground storey.
    return BuildingLook{.style = style,
                        .facade = facadeTexture({.style = style, .night = night, .litShare = lit, .nightDarkening = darkening, .pxPerMetre = pxPerMetre, .bays = 6, .floors = night ? 8 : 4, .seed = seed}),
                        .groundFloor = withShop ? shopfrontTexture(shop, night, pxPerMetre, seed + 1) : TexturePtr{}};
}

void addCar(Scene& scene, Vec3 at, double heading, const QColor& paint)
{
    const Material body{flat(paint)};
    const Material glass{flat(QColor{0x2A, 0x33, 0x3F})};
    const Material tyre{flat(QColor{0x1E, 0x1F, 0x22})};
    // Local frame: x along the car, y across it.
    addLocalBox(scene, at, heading, {-2.2, -0.88, 0.3}, {2.2, 0.88, 0.86}, body, body);
    std::vector<Vec3> cabin{{-1.35, -0.7, 0.86}, {1.05, -0.7, 0.86}, {0.45, -0.7, 1.38}, {-0.95, -0.7, 1.38}};
    // The cabin is a trapezoid in the side view, swept across the car.
    std::vector<Vec3> side;
    for (const auto& p : cabin) {
        side.push_back(at + rotateZ(p, heading));
    }
    // The sweep needs the same turn as the corners, or the cabin would shear. It runs from y =
    // -0.7 to 0.7, which keeps the cabin centred on the body.
    scene.addPrism(side, rotateZ(Vec3{0, 1.4, 0}, heading), glass, body, true);
    // Wheels span 0.64 to 0.84 on either side, just inside the body's 0.88 half width. They cast
    // no shadow of their own.
    for (const double x : {-1.4, 1.4}) {
        for (const double y : {-0.84, 0.64}) {
            addLocalBox(scene, at, heading, {x - 0.32, y, 0}, {x + 0.32, y + 0.2, 0.32}, tyre, tyre, false);
        }
    }
}

// `at` is the centre at ground level. The legs end at 0.42, where the seat begins, and the back
// stands on the +y side, so with heading 0 a sitter faces -y.
void addBench(Scene& scene, Vec3 at, double heading, const QColor& wood)
{
    const Material seat{flat(wood)};
    const Material stone{flat(QColor{0x9A, 0x97, 0x92})};
    addLocalBox(scene, at, heading, {-0.8, -0.2, 0}, {-0.65, 0.2, 0.42}, stone, stone);
    addLocalBox(scene, at, heading, {0.65, -0.2, 0}, {0.8, 0.2, 0.42}, stone, stone);
    addLocalBox(scene, at, heading, {-0.9, -0.24, 0.42}, {0.9, 0.24, 0.47}, seat, seat);
    addLocalBox(scene, at, heading, {-0.9, 0.2, 0.5}, {0.9, 0.25, 0.85}, seat, seat);
}

// `floors` leaves out the shopfront storey: 5 floors above a shop start at 4.5 and get a height of
// 15, while without a shop they start at 0. A look with no facade texture falls back to the
// style's plain wall colour.
void addBlock(Scene& scene, const QPolygonF& footprint, int floors, const BuildingLook& look)
{
    const QColor wall{facadeBaseColour(look.style)};
    double base{0};
    if (look.groundFloor) {
        scene.addBuilding(footprint, {}, 0, 4.5, textured(look.groundFloor, wall), flat(look.roof), false);
        base = 4.5;
    }
    const double height{floors * 3.0};
    // Only the upper part casts the shadow; it reaches the ground from the full height anyway.
    scene.addBuilding(footprint, {}, base, height, look.facade ? textured(look.facade, wall) : flat(wall),
                      flat(look.roof), true);
}

QImage renderShot(QSize size, const ShotSetup& setup, const SceneBuilder& build, const Overlay& overlay)
{
    QImage image{supersampled(size, [&](QPainter& painter, QSize big) {
        SceneCamera camera{big, setup.eye, setup.yaw, setup.pitch, setup.fov};
        // Set before the horizon is read and before the Scene receives the camera, so that sky,
        // skyline and geometry agree on one view.
        camera.setLensShift(setup.lensShift);
        paintSky(painter, big, camera.horizonY(), setup.sky, setup.seed, setup.sunX);
        // A fully transparent skyline colour means no skyline. It is painted after the sky and
        // before the scene, so buildings cover it.
        if (setup.skyline.alpha() > 0) {
            paintSkyline(painter, big, camera.horizonY(), setup.skyline, setup.seed + 17,
                         big.height() * setup.skylineHeight, setup.sky == SkyStyle::Night || setup.sky == SkyStyle::Dusk);
        }
        Scene scene{camera, setup.lighting};
        // Builders get the canvas width relative to 1600, so a canvas 3200 wide passes 2.0. It is
        // measured on the enlarged canvas, not on the requested size.
        build(scene, big.width() / 1600.0);
        scene.render(painter);
        // The overlay is optional. It paints over the rendered scene and gets the same camera, so
        // it can line up with the geometry.
        if (overlay) {
            overlay(painter, big, camera);
        }
    })};
    // Vignette and bloom work on the image that supersampling returns, so they affect the overlay
    // too.
    finishPicture(image, setup.vignette, setup.bloom);
    return image;
}

Lighting dayLight()
{
    // Day is the default Lighting. The other presets start from the same defaults and override
    // some fields, so a changed default also reaches them, as with the shade tint in mistLight.
    return Lighting{};
}

Lighting goldenLight()
{
    Lighting l;
    // The vector points down from the sun. Here it falls about 21 degrees below the horizontal,
    // for low light.
    l.sun = Vec3{-0.75, 0.35, -0.32}.normalized();
    l.sunTint = QColor{255, 172, 96};
    l.sunStrength = 0.2;
    l.shadeTint = QColor{38, 48, 96};
    l.shadeStrength = 0.45;
    l.haze = QColor{0xE9, 0xD2, 0xB8};
    l.hazeDistance = 1600;
    l.hazeMax = 0.6;
    l.shadowColour = QColor{46, 50, 78};
    l.shadowOpacity = 0.36;
    return l;
}

Lighting duskLight()
{
    Lighting l;
    // Lower still than the golden preset, at about 13 degrees, with a weaker sun and fainter
    // shadows.
    l.sun = Vec3{-0.8, 0.4, -0.2}.normalized();
    l.sunTint = QColor{255, 150, 110};
    l.sunStrength = 0.12;
    l.shadeTint = QColor{24, 26, 60};
    l.shadeStrength = 0.45;
    l.haze = QColor{0xB7, 0x8F, 0x9A};
    l.hazeDistance = 600;
    l.shadowColour = QColor{20, 20, 50};
    l.shadowOpacity = 0.25;
    return l;
}

Lighting nightLight()
{
    Lighting l;
    // Night keeps a faint, bluish directional light from higher up, so shapes still show some
    // modelling.
    l.sun = Vec3{0.3, 0.5, -0.8}.normalized();
    l.sunTint = QColor{150, 170, 220};
    l.sunStrength = 0.04;
    l.shadeTint = QColor{5, 8, 20};
    l.shadeStrength = 0.22;
    l.haze = QColor{0x2A, 0x36, 0x58};
    l.hazeDistance = 500;
    l.hazeMax = 0.7;
    l.shadowColour = QColor{0, 0, 10};
    l.shadowOpacity = 0.15;
    return l;
}

Lighting mistLight()
{
    Lighting l;
    l.sun = Vec3{-0.5, 0.7, -0.5}.normalized();
    l.sunTint = QColor{255, 240, 220};
    l.sunStrength = 0.1;
    l.shadeStrength = 0.25;
    l.haze = QColor{0xEE, 0xEA, 0xE3};
    // The shortest haze distance set by these presets, paired with the highest haze limit, so
    // distant objects fade early and almost completely.
    l.hazeDistance = 140;
    l.hazeMax = 0.92;
    l.shadowOpacity = 0.15;
    return l;
}

Lighting overcastLight()
{
    Lighting l;
    // A steep, very weak sun and pale shadows keep the light flat. Tints and the haze limit stay
    // at their defaults.
    l.sun = Vec3{0.2, 0.4, -0.9}.normalized();
    l.sunStrength = 0.04;
    l.shadeStrength = 0.25;
    l.haze = QColor{0xD6, 0xDA, 0xDE};
    l.hazeDistance = 500;
    l.shadowOpacity = 0.18;
    return l;
}

} // namespace marlowen::demo
