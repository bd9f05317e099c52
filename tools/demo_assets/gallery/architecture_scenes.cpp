// The architecture half of the gallery: the quarter from the air, its streets, facades and a
// lobby, at different times of day. Each picture is its own small scene.
#include "demo_assets/gallery/gallery.h"
#include "demo_assets/gallery/gallery_kit.h"
#include "demo_assets/gallery/site_scene.h"
#include "demo_assets/image_effects.h"
#include "demo_assets/random_source.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace marlowen::demo {

namespace {

// Renders the architecture pictures of the gallery, one function per picture. Each fills a
// ShotSetup with the camera, sky and light and hands renderShot a callback that puts ground,
// buildings, trees and people into the scene. The three views of the whole quarter draw the
// caller's SiteBackdrop, while the others build their own surroundings from fixed coordinates in
// metres: x to the right, y into the distance, z up. Placement uses RandomSource objects with
// fixed seeds that are shared along a scene, so adding or removing one draw shifts the values of
// those after it. renderArchitecture maps the picture number to its function.
const QColor kCarPaints[]{{0xEE, 0xEE, 0xEA}, {0x2E, 0x34, 0x3C}, {0x8E, 0x95, 0x9C}, {0x3D, 0x5A, 0x80}, {0x8B, 0x32, 0x2E}, {0xC8, 0xC2, 0xB4}};

[[nodiscard]] QColor carPaint(RandomSource& rng)
{
    // The bounds are the first and last index of the six paints, so a change to the list has to be
    // matched here.
    return kCarPaints[rng.between(0, 5)];
}

// --- 1: the quarter from the air at golden hour ----------------------------------------------------

QImage aerialGolden(QSize size, const SiteBackdrop& site, bool cover)
{
    // One scene serves two pictures. The cover view stands nearer and lower, at y -330 and height
    // 110 against -400 and 130, and tilts down a little more; light, sky and seed are the same for
    // both.
    ShotSetup shot;
    shot.eye = cover ? Vec3{150, -330, 110} : Vec3{80, -400, 130};
    shot.yaw = cover ? 20 : 27;
    shot.pitch = cover ? -14 : -12;
    shot.fov = cover ? 58 : 56;
    shot.lensShift = cover ? -0.08 : -0.14;
    shot.sky = SkyStyle::Golden;
    shot.sunX = 0.08;
    shot.lighting = goldenLight();
    // The preset is assigned as a whole first and single fields are changed after it; the other
    // way round the preset would wipe them out. The vector gives a direction, with z pointing
    // down, and is scaled to length 1: (0.62, 0.6, -0.42) has length 0.96 and becomes about (0.65,
    // 0.63, -0.44).
    shot.lighting.sun = Vec3{0.62, 0.6, -0.42}.normalized();
    shot.lighting.hazeMax = 0.26;
    shot.lighting.hazeDistance = 3400;
    shot.lighting.shadeStrength = 0.5;
    shot.seed = 101;
    shot.skyline = QColor{0xC9, 0xB0, 0x9C};
    shot.skylineHeight = 0.025;
    // The site is captured by reference, which holds because renderShot returns the finished image
    // while the caller's site still exists. The second callback argument is not used.
    return renderShot(size, shot, [&site](Scene& scene, double) {
        addSite(scene, site, SiteLook{.reflections = true});
    });
}

// --- 2: a street of the quarter on a summer day -------------------------------------------------

void addStreet(Scene& scene, bool night, std::uint64_t seed, double length = 320)
{
    // The cross-section of the street is fixed and the steps below rely on it: carriageway from x
    // -6 to 6, pavements out to 12 on both sides, lamps at 6.6, trees at 8.6. addStreetFronts
    // starts its houses at exactly 12, so a wider street means changing both functions.
    RandomSource rng{seed};
    scene.addGround(groundRect(-300, -50, 300, 600), flat(QColor{0xB8, 0xB2, 0xA6}), {}, 0);
    pave(scene, -6, -20, 6, length + 150, Surface::Asphalt, seed, 8);
    pave(scene, -12, -20, -6, length + 150, Surface::Paving, seed);
    pave(scene, 6, -20, 12, length + 150, Surface::Paving, seed);
    const Material white{flat(QColor{0xEE, 0xEE, 0xEA})};
    // Dashes of 4.5 m in steps of 9 m leave gaps of the same length. They lie at height 0.005,
    // above the ground laid at 0.
    for (double y = -10; y < length + 140; y += 9) {
        scene.addGround(groundRect(-0.07, y, 0.07, y + 4.5, 0.005), white, {}, 0);
    }
    // Twelve crossing stripes, half a metre wide with half a metre between them; the last runs
    // from 5.4 to 5.9 and so ends inside the carriageway edge at 6. The centre dash from y 35 to
    // 39.5 reaches into the crossing but falls in the gap between the stripes ending at -0.1 and
    // starting at 0.4.
    for (double x = -5.6; x < 5.6; x += 1.0) {
        scene.addGround(groundRect(x, 38, x + 0.5, 42, 0.006), white, {}, 0);
    }
    const Material kerb{flat(QColor{0xC9, 0xC4, 0xBA})};
    // The kerbs stand just outside the asphalt, 15 cm wide on the pavement side, so the
    // carriageway keeps its full 12 m.
    scene.addBox({-6.15, -20, 0}, {-6, length + 150, 0.14}, kerb, kerb, false);
    scene.addBox({6, -20, 0}, {6.15, length + 150, 0.14}, kerb, kerb, false);
    for (double y = 4; y < length; y += 9.5) {
        for (const double x : {-8.6, 8.6}) {
            // The shift of up to half a metre breaks the even row, yet neighbours on one side stay
            // at least 8.5 m apart.
            addTree(scene, {x, y + rng.range(-0.5, 0.5), 0}, parkTree(rng));
        }
    }
    // The right-hand lamps are moved by 12 m, half the step, so the two sides alternate: 14 and 38
    // on the left, 26 and 50 on the right.
    for (double y = 14; y < length; y += 24) {
        addLamp(scene, {-6.6, y, 0}, 5.5, night);
        addLamp(scene, {6.6, y + 12, 0}, 5.5, night);
    }
    // The step to the next pair of cars is itself random, so their number is not fixed.
    for (double y = 16; y < 220; y += rng.range(5.5, 9)) {
        // Leaves the crossing around y 40 free of parked cars. Within 6 m of it the && stops
        // before chance() is called, so no random value is used up there.
        if (std::abs(y - 40) > 6 && rng.chance(0.7)) {
            addCar(scene, {-4.8, y, 0}, 90, carPaint(rng));
        }
        if (std::abs(y - 40) > 6 && rng.chance(0.6)) {
            addCar(scene, {4.8, y + 3, 0}, 90, carPaint(rng));
        }
    }
    for (int i = 0; i < 46; ++i) {
        // A sign picks the pavement, and 6.8 to 11.2 keeps people between the kerb at 6.15 and the
        // house fronts at 12.
        const double side{rng.chance(0.5) ? -1.0 : 1.0};
        addPerson(scene, {side * rng.range(6.8, 11.2), rng.range(3, 120), 0}, rng.next());
    }
}

void addStreetFronts(Scene& scene, std::uint64_t seed, bool night, double darkening, double lit)
{
    // One random source serves both rows, left row first, so a change to the left row also changes
    // the right one.
    RandomSource rng{seed};
    const FacadeStyle leftStyles[]{FacadeStyle::WhiteBalconies, FacadeStyle::Brick, FacadeStyle::Stone,
                                   FacadeStyle::Terracotta, FacadeStyle::WhiteBalconies, FacadeStyle::Graphite};
    const FacadeStyle rightStyles[]{FacadeStyle::Stone, FacadeStyle::Graphite, FacadeStyle::WhiteBalconies,
                                    FacadeStyle::Brick, FacadeStyle::Terracotta, FacadeStyle::Stone};
    for (const double side : {-1.0, 1.0}) {
        double y{-5};
        // The limit applies to where a block starts, so the last one may reach beyond 320: started
        // at 319 with a length of 46 it ends at 365.
        for (int i = 0; y < 320; ++i) {
            const double length{rng.range(26, 46)};
            // The style lists repeat after six blocks. At the same index the two lists name
            // different styles, so the rows do not run in parallel.
            const auto style{side < 0 ? leftStyles[i % 6] : rightStyles[i % 6]};
            // Footprints are 22 deep, so the left row spans -34 to -12 and the right row 12 to 34;
            // both fronts touch the outer edge of their pavement.
            const double x0{side < 0 ? -34.0 : 12.0};
            addBlock(scene, footprint(x0, y, x0 + 22, y + length), rng.between(side < 0 ? 6 : 5, side < 0 ? 10 : 9),
                     buildingLook(style, rng.next(), 24, night, darkening, lit,
                                  i % 2 == 0 ? ShopfrontStyle::Cafe : ShopfrontStyle::Retail));
            y += length + rng.range(0, 3);
        }
    }
}

QImage streetDay(QSize size)
{
    ShotSetup shot;
    shot.eye = {3.2, -6, 1.65};
    shot.yaw = -9;
    shot.fov = 64;
    shot.lensShift = 0.12;
    shot.sky = SkyStyle::Day;
    shot.sunX = 0.8;
    shot.lighting = dayLight();
    shot.lighting.sun = Vec3{0.6, 0.35, -0.72}.normalized();
    shot.seed = 202;
    return renderShot(size, shot, [](Scene& scene, double) {
        // Street and fronts have separate seeds, so one can be varied without touching the other.
        // The street's default length of 320 matches the limit up to which the fronts are built.
        addStreet(scene, false, 21);
        addStreetFronts(scene, 22, false, 0, 0);
    });
}

// --- 3: a glass tower at dusk --------------------------------------------------------------------

QImage towerDusk(QSize size)
{
    ShotSetup shot;
    shot.eye = {4, -14, 1.6};
    shot.yaw = 6;
    // A positive pitch tilts the view up. The tower's front is 69 m away, from the eye at y -14 to
    // the wall at 55.
    shot.pitch = 11;
    shot.fov = 64;
    shot.sky = SkyStyle::Dusk;
    shot.sunX = 0.2;
    shot.lighting = duskLight();
    shot.seed = 303;
    shot.bloom = 0.35;
    shot.vignette = 0.3;
    shot.skyline = QColor{0x4A, 0x3E, 0x5C};
    shot.skylineHeight = 0.05;
    return renderShot(size, shot, [](Scene& scene, double) {
        // Used only for trees and people. The buildings have fixed seeds of their own, so
        // replanting the square leaves them as they are.
        RandomSource rng{31};
        scene.addGround(groundRect(-400, -100, 400, 600), flat(QColor{0x6E, 0x66, 0x6A}), {}, 0);
        pave(scene, -40, -30, 40, 55, Surface::Granite, 31, 6);
        // The tower's footprint is centred on x 3, and the square follows it: lamps at -9 and 15
        // and trees at -16 and 22 are both symmetric about that line. Moving the tower means
        // moving them too.
        addBlock(scene, footprint(-12, 55, 18, 85), 38, buildingLook(FacadeStyle::GlassTower, 32, 20, true, 0.5, 0.62));
        addBlock(scene, footprint(-80, 10, -30, 60), 9,
                 buildingLook(FacadeStyle::Brick, 33, 20, true, 0.45, 0.5, ShopfrontStyle::Cafe));
        // The inner walls of the two side blocks are at x -30 and 34, which leaves the tower free
        // between them; the last two blocks start at y 110 and beyond and stand behind it.
        addBlock(scene, footprint(34, 20, 75, 70), 14, buildingLook(FacadeStyle::WhiteBalconies, 34, 20, true, 0.45, 0.45));
        addBlock(scene, footprint(-45, 110, -5, 150), 22, buildingLook(FacadeStyle::Terracotta, 35, 16, true, 0.5, 0.5));
        addBlock(scene, footprint(40, 120, 80, 160), 28, buildingLook(FacadeStyle::GlassTower, 36, 16, true, 0.5, 0.5));
        for (double y = -4; y < 50; y += 12) {
            addLamp(scene, {-9, y, 0}, 4.5, true);
            addLamp(scene, {15, y + 6, 0}, 4.5, true);
        }
        // Sides alternate while y grows by 7, so trees on the same side are 14 m apart, the first
        // at y 6 and the last at 41.
        for (int i = 0; i < 6; ++i) {
            addTree(scene, {i % 2 == 0 ? -16.0 : 22.0, 6.0 + i * 7, 0},
                    parkTree(rng, 1.0, QColor{0x3E, 0x4E, 0x3A}));
        }
        for (int i = 0; i < 14; ++i) {
            addPerson(scene, {rng.range(-12, 16), rng.range(2, 45), 0}, rng.next());
        }
    });
}

// --- 4: the lobby of house 17 -----------------------------------------------------------------------

[[nodiscard]] TexturePtr gardenView(std::uint64_t seed)
{
    // What the lobby's glass wall looks out on: sky, trees and the next building.
    QImage image{QSize{1200, 300}, QImage::Format_ARGB32_Premultiplied};
    // Paints from back to front, each step covering the one before: sky, the next building, lawn,
    // then trees.
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky{QPointF{0, 0}, QPointF{0, 300}};
    sky.setColorAt(0, QColor{0xA9, 0xC8, 0xE2});
    sky.setColorAt(1, QColor{0xEE, 0xF1, 0xEE});
    p.fillRect(image.rect(), sky);
    p.fillRect(QRectF{700, 40, 500, 260}, QColor{0xE6, 0xE1, 0xD8});
    // Twelve columns of windows fit, the last from x 1160 to 1182. The fifth row starts at y 236
    // and disappears under the lawn, which is painted afterwards from y 230 down.
    for (int x = 720; x < 1200; x += 40) {
        for (int y = 60; y < 260; y += 44) {
            p.fillRect(QRectF{x * 1.0, y * 1.0, 22, 28}, QColor{0x8C, 0xA2, 0xB6});
        }
    }
    p.fillRect(QRectF{0, 230, 1200, 70}, QColor{0x8D, 0xAE, 0x66});
    RandomSource rng{seed};
    for (int i = 0; i < 26; ++i) {
        const QPointF c{rng.range(0, 1200), rng.range(120, 210)};
        const double r{rng.range(30, 70)};
        p.setPen(Qt::NoPen);
        // In Qt a factor below 100 makes lighter() darken, so 90 to 125 gives crowns on both sides
        // of the base green.
        p.setBrush(QColor{0x5C, 0x84, 0x44}.lighter(rng.between(90, 125)));
        p.drawEllipse(c, r, r * 0.9);
        // The trunk starts inside the lower part of the crown and is made long enough to pass the
        // bottom edge, where the image cuts it off. With the centre at y 120 and a radius of 30 it
        // runs from 138 to 318 in an image 300 high.
        p.fillRect(QRectF{c.x() - 3, c.y() + r * 0.6, 6, 300 - c.y()}, QColor{0x5A, 0x47, 0x38});
    }
    p.end();
    QImage soft{image};
    blurImage(soft, 3);
    // The scale makes 1200 pixels 22 units wide and 300 pixels 5.5 units high, just over the
    // lobby's wall height of 5.4.
    return std::make_shared<Texture>(soft, 22.0 / 1200);
}

QImage lobby(QSize size)
{
    ShotSetup shot;
    shot.eye = {3.2, 0.5, 1.6};
    shot.yaw = -10;
    shot.fov = 74;
    shot.lensShift = 0.05;
    shot.sky = SkyStyle::Day;
    shot.lighting = dayLight();
    shot.lighting.sun = Vec3{0.7, 0.3, -0.5}.normalized();
    // Switches off the haze that came with the daylight preset, as the whole scene is one room.
    shot.lighting.hazeMax = 0;
    shot.lighting.shadowOpacity = 0.22;
    shot.lighting.shadeStrength = 0.3;
    shot.seed = 404;
    shot.bloom = 0.25;
    shot.vignette = 0.25;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{41};
        // The room spans x -7 to 7 and y -3 to 24. The camera stands at y 0.5, so floor, ceiling
        // and side walls continue 3.5 m behind it and the picture shows no open edge.
        constexpr double w{7};
        constexpr double depth{24};
        constexpr double h{5.4};
        scene.addGround(groundRect(-w, -3, w, depth), textured(surfaceTexture(Surface::Marble, 41), QColor{0xE6, 0xE1, 0xD6}),
                        {}, 3);
        // A rug under the seating.
        scene.addGround(groundRect(-5.2, 7, -0.6, 12, 0.01), flat(QColor{0x8C, 0x7B, 0x68}), {}, 0);
        // Lies 2 mm above the darker rectangle and is 0.2 smaller on each side, which leaves that
        // rectangle visible as the rug's border.
        scene.addGround(groundRect(-5.0, 7.2, -0.8, 11.8, 0.012), flat(QColor{0xA8, 0x97, 0x80}), {}, 0);
        // Ceiling, back wall in timber, stone wall on the right, glass onto the garden on the left.
        scene.addBackdrop({{-w, -3, h}, {w, -3, h}, {w, depth, h}, {-w, depth, h}}, flat(QColor{0xF1, 0xEF, 0xEA}));
        const auto timber{surfaceTexture(Surface::Deck, 42, 60)};
        // The texture's first axis points down from the top left corner, so the boards' texture is
        // turned upright; on the stone wall below that axis runs along the wall instead.
        scene.addBackdrop({{-w, depth, 0}, {w, depth, 0}, {w, depth, h}, {-w, depth, h}},
                          textured(timber, QColor{0xA5, 0x76, 0x4E}), TextureFrame{.origin = {-w, depth, h}, .uDir = {0, 0, -1}, .vDir = {1, 0, 0}});
        const auto stone{surfaceTexture(Surface::Granite, 43, 50)};
        scene.addBackdrop({{w, -3, 0}, {w, depth, 0}, {w, depth, h}, {w, -3, h}},
                          textured(stone, QColor{0xC9, 0xC2, 0xB6}), TextureFrame{.origin = {w, -3, h}, .uDir = {0, 1, 0}, .vDir = {0, 0, -1}});
        scene.addBackdrop({{-w, depth, 0}, {-w, -3, 0}, {-w, -3, h}, {-w, depth, h}},
                          Material{.colour = QColor{0xC8, 0xD8, 0xE0}, .texture = gardenView(44), .emissive = true},
                          TextureFrame{.origin = {-w, depth, h}, .uDir = {0, -1, 0}, .vDir = {0, 0, -1}});
        // Mullions and a ceiling lit by light lines.
        const Material metal{flat(QColor{0x3A, 0x3C, 0x40})};
        // Ten bays of 2.7 fill the 27 m of the glass wall.
        for (double y = -3; y <= depth; y += 2.7) {
            scene.addBox({-w, y - 0.05, 0}, {-w + 0.12, y + 0.05, h}, metal, metal, false);
        }
        scene.addBox({-w, -3, 2.9}, {-w + 0.1, depth, 2.98}, metal, metal, false);
        // Four strips, at -4.5, -1.5, 1.5 and 4.5. They hang 2 cm below the ceiling so that they
        // do not share its plane.
        for (double x = -4.5; x <= 4.5; x += 3) {
            scene.addPanel({{x - 0.08, -3, h - 0.02}, {x + 0.08, -3, h - 0.02}, {x + 0.08, depth, h - 0.02}, {x - 0.08, depth, h - 0.02}},
                           flat(QColor{0xFF, 0xF8, 0xEA}, true));
        }
        // An art panel on the stone wall.
        scene.addPanel({{w - 0.02, 6, 1.1}, {w - 0.02, 11, 1.1}, {w - 0.02, 11, 3.9}, {w - 0.02, 6, 3.9}},
                       flat(QColor{0x2F, 0x5D, 0x4E}, true));
        // Flat layers are kept apart by small distances: the green panel is 2 cm off the wall, and
        // this shape and the next are 1 cm in front of the panel. Equal distances would put them
        // in one plane.
        scene.addPanel({{w - 0.03, 6.6, 1.6}, {w - 0.03, 8.6, 1.6}, {w - 0.03, 8.6, 3.4}, {w - 0.03, 6.6, 3.4}},
                       flat(QColor{0xD9, 0xA0, 0x6C}, true));
        scene.addPanel({{w - 0.03, 8.9, 2.2}, {w - 0.03, 10.4, 2.2}, {w - 0.03, 10.4, 3.4}, {w - 0.03, 8.9, 3.4}},
                       flat(QColor{0xE8, 0xE2, 0xD2}, true));
        // Reception desk with a backlit wall behind it.
        const Material oak{flat(QColor{0xB0, 0x86, 0x5C})};
        const Material whiteTop{flat(QColor{0xF3, 0xF1, 0xEC})};
        scene.addBox({-2.4, 18.5, 0}, {2.4, 19.6, 1.05}, oak, whiteTop);
        // The desk top sticks out 10 cm beyond the body on all four sides and starts at 1.05,
        // exactly where the body ends.
        scene.addBox({-2.5, 18.4, 1.05}, {2.5, 19.7, 1.12}, whiteTop, whiteTop);
        scene.addPanel({{-3.2, depth - 0.02, 1.2}, {3.2, depth - 0.02, 1.2}, {3.2, depth - 0.02, 3.6}, {-3.2, depth - 0.02, 3.6}},
                       flat(QColor{0xEE, 0xE3, 0xCF}, true));
        // Another 2 cm in front of the bright panel, for the same reason as the layers of the art
        // panel.
        scene.addPanel({{-0.5, depth - 0.04, 2.0}, {0.5, depth - 0.04, 2.0}, {0.0, depth - 0.04, 2.9}},
                       flat(QColor{0x2F, 0x5D, 0x4E}, true));
        // Sofas around a low table.
        const Material fabric{flat(QColor{0xC9, 0xBF, 0xB0})};
        const Material fabricDark{flat(QColor{0x5E, 0x6B, 0x72})};
        // Each sofa is a seat and a higher back that overlap by 5 cm, so no gap shows between
        // them. The backs are on the outer sides, at y 7.2 and 11.8, so both sofas face the table,
        // and their edges match the inner rug.
        scene.addBox({-5.0, 7.4, 0}, {-1.0, 8.3, 0.42}, fabric, fabric);
        scene.addBox({-5.0, 7.2, 0}, {-1.0, 7.45, 0.85}, fabric, fabric);
        scene.addBox({-5.0, 10.7, 0}, {-1.0, 11.6, 0.42}, fabricDark, fabricDark);
        scene.addBox({-5.0, 11.55, 0}, {-1.0, 11.8, 0.85}, fabricDark, fabricDark);
        scene.addBox({-3.8, 9.0, 0}, {-2.2, 10.0, 0.38}, oak, flat(QColor{0x2E, 0x30, 0x33}));
        // Planters with plants.
        const Material pot{flat(QColor{0x3B, 0x3E, 0x42})};
        for (const Vec3 at : {Vec3{5.8, 4, 0}, Vec3{5.8, 15, 0}, Vec3{-5.8, 16, 0}, Vec3{5.6, 21, 0}}) {
            scene.addPrism(groundCircle(at, 0.45, 14), {0, 0, 0.7}, pot, flat(QColor{0x4A, 0x3A, 0x2E}));
            // The plant is raised by the 0.7 height of its pot; the two numbers have to change
            // together.
            addTree(scene, at + Vec3{0, 0, 0.7},
                    TreeLook{.kind = TreeKind::Round, .height = 1.9, .crownRadius = 0.65, .foliage = QColor{0x4E, 0x7E, 0x44}, .seed = rng.next()});
        }
        // Pendant lights over the seating.
        for (const double x : {-4.0, -2.0}) {
            // The callback paints in pixels around the projected anchor and multiplies every size
            // by pxPerMetre, so the lamp shrinks with distance.
            scene.addSprite({x, 9.5, 3.4}, [h](QPainter& p, const SpriteContext& c) {
                p.setPen(QPen{QColor{0x2A, 0x2A, 0x2A}, std::max(0.7, 0.01 * c.pxPerMetre)});
                // Screen y grows downwards, so subtracting draws the cord upwards. It is h - 3.4 =
                // 2 m long and ends at the ceiling, as long as 3.4 here equals the height of the
                // anchor.
                p.drawLine(c.base, c.base - QPointF{0, (h - 3.4) * c.pxPerMetre});
                paintGlow(p, c.base, 1.3 * c.pxPerMetre, QColor{255, 220, 160, 150});
                p.setPen(Qt::NoPen);
                p.setBrush(QColor{0xD9, 0xB0, 0x6A});
                // drawChord counts in sixteenths of a degree, so 180 * 16 from 0 is the upper half
                // of the ellipse. Its flat edge passes through the anchor and gives a dome open at
                // the bottom.
                p.drawChord(QRectF{c.base.x() - 0.3 * c.pxPerMetre, c.base.y() - 0.25 * c.pxPerMetre, 0.6 * c.pxPerMetre,
                                   0.5 * c.pxPerMetre},
                            0, 180 * 16);
            });
        }
        addPerson(scene, {0.6, 20.3, 0}, 45);
        addPerson(scene, {-1.5, 14, 0}, 46);
        addPerson(scene, {1.6, 9, 0}, 47);
        addPerson(scene, {-3.3, 8.0, 0}, 48, true);
    });
}

// --- 5: balconies and a tree, looking up --------------------------------------------------------

QImage facadeCloseUp(QSize size)
{
    ShotSetup shot;
    shot.eye = {0, 0, 1.7};
    shot.yaw = 24;
    shot.pitch = 22;
    shot.fov = 60;
    shot.sky = SkyStyle::Day;
    shot.sunX = 0.85;
    shot.lighting = dayLight();
    shot.lighting.sun = Vec3{0.55, 0.7, -0.45}.normalized();
    shot.lighting.sunStrength = 0.22;
    shot.seed = 505;
    return renderShot(
        size, shot,
        [](Scene& scene, double) {
            scene.addGround(groundRect(-200, -50, 200, 300), flat(QColor{0xB0, 0xAC, 0xA4}), {}, 0);
            addBlock(scene, footprint(-40, 18, 14, 40), 13, buildingLook(FacadeStyle::WhiteBalconies, 51, 44, false, 0, 0, ShopfrontStyle::Cafe));
            addBlock(scene, footprint(24, 46, 52, 72), 10, buildingLook(FacadeStyle::Graphite, 52, 30));
            addBlock(scene, footprint(-30, 60, 8, 90), 18, buildingLook(FacadeStyle::Terracotta, 53, 24));
        },
        [](QPainter& painter, QSize big, const SceneCamera&) {
            // A tree just overhead, slightly out of focus.
            QImage leaves{transparentCanvas(big)};
            {
                // Sits in a block of its own so that the painter is finished before blurImage
                // changes the same image.
                QPainter lp{&leaves};
                lp.setRenderHint(QPainter::Antialiasing);
                // Treats the canvas as 14 m wide for this tree, so it fills the same share of the
                // picture at any size. On a canvas 2800 pixels wide a metre is 200 pixels and the
                // 9 m tree is 1800 pixels tall.
                const double m{big.width() / 14.0};
                // The foot of the tree is a quarter of the height below the bottom edge and close
                // to the left one, which keeps the trunk's foot out of the picture.
                SpriteContext context{.base = QPointF{big.width() * 0.02, big.height() * 1.25}, .pxPerMetre = m, .lightFromLeft = -0.6};
                paintTree(lp, context,
                          TreeLook{.kind = TreeKind::Round, .height = 9, .crownRadius = 3.6, .foliage = QColor{0x5F, 0x8C, 0x42}, .seed = 55});
            }
            // The blur also grows with the canvas. This is an integer division: 2800 gives 5, and
            // a canvas narrower than 500 gives 0.
            blurImage(leaves, big.width() / 500);
            painter.drawImage(0, 0, leaves);
        });
}

// --- 6: the quarter at night -----------------------------------------------------------------------

QImage nightAerial(QSize size, const SiteBackdrop& site)
{
    ShotSetup shot;
    // Looks at the same site as the golden view but from far to the right, turned back by more
    // than half a circle and tilted down twice as steeply.
    shot.eye = {520, 60, 150};
    shot.yaw = 232;
    shot.pitch = -28;
    shot.fov = 58;
    shot.sky = SkyStyle::Night;
    shot.sunX = 0.7;
    shot.lighting = nightLight();
    shot.seed = 606;
    shot.bloom = 0.55;
    shot.vignette = 0.35;
    return renderShot(size, shot, [&site](Scene& scene, double) {
        addSite(scene, site, SiteLook{.night = true, .reflections = true});
    });
}

// --- 7: the entrance of a house at dusk ----------------------------------------------------------

QImage entrance(QSize size)
{
    ShotSetup shot;
    shot.eye = {2.5, -4, 1.6};
    shot.yaw = -7;
    shot.pitch = 5;
    shot.fov = 62;
    shot.lensShift = 0.04;
    shot.sky = SkyStyle::Dusk;
    shot.sunX = 0.85;
    shot.lighting = duskLight();
    shot.seed = 707;
    shot.bloom = 0.45;
    shot.vignette = 0.3;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{71};
        scene.addGround(groundRect(-200, -60, 200, 300), flat(QColor{0x57, 0x55, 0x58}), {}, 0);
        pave(scene, -30, -10, 30, 14, Surface::Granite, 71, 5);
        // The two building parts below share this footprint and meet at height 4.6: a plain dark
        // base and the textured facade above it. Changing one height without the other would open
        // a gap or make the parts overlap.
        const QPolygonF body{footprint(-34, 14, 34, 40)};
        // Only the facade texture and the roof colour of this look are used, because the house is
        // assembled by hand here instead of through addBlock.
        const BuildingLook stone{buildingLook(FacadeStyle::Stone, 72, 30, true, 0.42, 0.45, ShopfrontStyle::Lobby, false)};
        scene.addBuilding(body, {}, 0, 4.6, flat(QColor{0x4E, 0x4A, 0x46}), flat(stone.roof), false);
        scene.addBuilding(body, {}, 4.6, 30, textured(stone.facade, QColor{0xD9, 0xCD, 0xB5}), flat(stone.roof), true);
        // The lobby glows through a tall glass front under a canopy.
        scene.addPanel({{-5.5, 13.97, 0}, {5.5, 13.97, 0}, {5.5, 13.97, 4.4}, {-5.5, 13.97, 4.4}},
                       Material{.colour = QColor{0xF5, 0xD2, 0x9A}, .texture = shopfrontTexture(ShopfrontStyle::Lobby, true, 40, 73), .emissive = true},
                       TextureFrame{.origin = {-6, 13.97, 4.5}, .uDir = {1, 0, 0}, .vDir = {0, 0, -1}});
        const Material dark{flat(QColor{0x2C, 0x2E, 0x32})};
        // The underside at 4.4 meets the top of the glowing glass front, which itself stands 3 cm
        // before the wall at y 14.
        scene.addBox({-6.5, 9.5, 4.4}, {6.5, 14, 4.75}, dark, dark, true);
        // Five lights, from -5 to 5, placed 2 cm below the canopy's underside so that they are not
        // inside it.
        for (double x = -5; x <= 5; x += 2.5) {
            scene.addSprite({x, 10.5, 4.38}, [](QPainter& p, const SpriteContext& c) {
                paintGlow(p, c.base, 1.2 * c.pxPerMetre, QColor{255, 225, 170, 200});
                // A second glow, twice as wide and much fainter, is painted 2.5 m lower on the
                // screen, as the pool of light under the lamp.
                paintGlow(p, c.base + QPointF{0, 2.5 * c.pxPerMetre}, 2.4 * c.pxPerMetre, QColor{255, 210, 150, 60});
            });
        }
        // Steps, planters and bollards.
        const Material granite{flat(QColor{0x8E, 0x89, 0x84})};
        // Two steps of 16 cm. The lower one starts at y 12.2 and the upper one at 13.1, which
        // leaves a tread of 0.9 m; both run back to the wall at 14.
        scene.addBox({-6, 12.2, 0}, {6, 14, 0.16}, granite, granite, false);
        scene.addBox({-6, 13.1, 0.16}, {6, 14, 0.32}, granite, granite, false);
        const Material planter{flat(QColor{0x3F, 0x41, 0x45})};
        for (const double x : {-9.0, 9.0}) {
            scene.addBox({x - 1.2, 9, 0}, {x + 1.2, 12.5, 0.75}, planter, flat(QColor{0x3A, 0x2C, 0x22}));
            // Shrub and tree stand at 0.75, the top of the planter box.
            addShrub(scene, {x, 10.7, 0.75}, 1.0, QColor{0x4A, 0x6B, 0x3E}, rng.next());
            addTree(scene, {x, 10.7, 0.75}, TreeLook{.kind = TreeKind::Columnar, .height = 5.5, .crownRadius = 1.3, .foliage = QColor{0x3E, 0x5A, 0x38}, .seed = rng.next()});
        }
        // Four pairs, at y -2, 1.5, 5 and 8.5. They leave a way 7 m wide to the door and stop
        // before the canopy, which begins at 9.5.
        for (double y = -2; y < 9; y += 3.5) {
            addBollard(scene, {-3.5, y, 0}, true);
            addBollard(scene, {3.5, y, 0}, true);
        }
        for (const double x : {-20.0, 20.0}) {
            addTree(scene, {x, 6, 0}, parkTree(rng, 1.1, QColor{0x3E, 0x50, 0x3C}));
        }
        addPerson(scene, {-1.2, 7, 0}, 74);
        addPerson(scene, {1.4, 11.4, 0}, 75);
        addPerson(scene, {-14, 4, 0}, 76);
    });
}

// --- 8: into a courtyard enclosed on three sides ------------------------------------------------

QImage courtyardView(QSize size)
{
    ShotSetup shot;
    shot.eye = {0, -12, 1.6};
    shot.yaw = 0;
    shot.pitch = 2;
    shot.fov = 68;
    shot.lensShift = 0.1;
    shot.sky = SkyStyle::Day;
    shot.sunX = 0.3;
    shot.lighting = dayLight();
    shot.lighting.sun = Vec3{0.65, 0.35, -0.65}.normalized();
    shot.seed = 808;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{81};
        scene.addGround(groundRect(-300, -60, 300, 400), flat(QColor{0xC0, 0xBA, 0xAE}), {}, 0);
        pave(scene, -40, -20, 40, 0, Surface::Paving, 81, 5);
        // The lawn fills exactly the space between the wings at x -18 and 18 and up to the rear
        // house at y 64. The two paths are laid after it and cross it, so the order of these calls
        // matters.
        pave(scene, -18, 0, 18, 64, Surface::Grass, 82, 6);
        pave(scene, -1.6, 0, 1.6, 64, Surface::Paving, 83, 4);
        pave(scene, -18, 30, 18, 33, Surface::Paving, 84, 4);
        scene.addGround(groundRect(6, 40, 15, 54, 0.01), textured(surfaceTexture(Surface::Rubber, 85), QColor{0xC5, 0x6A, 0x4E}), {}, 4);
        // Both wings share one look and so match each other; the rear house spans their full width
        // from -32 to 32 and closes the yard.
        const BuildingLook wings{buildingLook(FacadeStyle::Terracotta, 86, 24)};
        addBlock(scene, footprint(-32, 0, -18, 64), 10, wings);
        addBlock(scene, footprint(18, 0, 32, 64), 10, wings);
        addBlock(scene, footprint(-32, 64, 32, 78), 12, buildingLook(FacadeStyle::Graphite, 87, 24));
        for (int i = 0; i < 9; ++i) {
            // Trees alternate between the two halves. With a shift of up to 2 they stay within -11
            // to -7 and 8 to 12, clear of the middle path, which is 1.6 wide to either side.
            const double x{i % 2 == 0 ? -9.0 : 10.0};
            addTree(scene, {x + rng.range(-2, 2), 6.0 + i * 6.5, 0}, parkTree(rng, 0.95));
        }
        // A hedge along each wing, 1.2 m in front of the wall.
        for (double y = 2; y < 62; y += 2.2) {
            addShrub(scene, {-16.8, y, 0}, 0.7, QColor{0x5A, 0x80, 0x46}, rng.next());
            addShrub(scene, {16.8, y, 0}, 0.7, QColor{0x5A, 0x80, 0x46}, rng.next());
        }
        for (const double y : {12.0, 22.0, 42.0}) {
            // One metre beside the middle path, whose edge is at -1.6.
            addBench(scene, {-2.6, y, 0}, 90);
        }
        const Material yellow{flat(QColor{0xE8, 0xC0, 0x4A})};
        // Stands within the rubber surface laid above, which covers x 6 to 15 and y 40 to 54.
        scene.addBox({8, 44, 0}, {10, 46, 2.2}, yellow, flat(QColor{0x4F, 0x86, 0xA6}));
        for (int i = 0; i < 16; ++i) {
            addPerson(scene, {rng.range(-14, 14), rng.range(2, 60), 0}, rng.next());
        }
    });
}

// --- 9: the skyline over the river at sunset ----------------------------------------------------

QImage riverSunset(QSize size, const SiteBackdrop& site)
{
    ShotSetup shot;
    // Only 6 m up and almost level, unlike the two other views of the site, which look down from
    // 110 m and more.
    shot.eye = {215, -300, 6};
    shot.yaw = 8;
    shot.pitch = -1;
    shot.fov = 64;
    shot.lensShift = 0.02;
    shot.sky = SkyStyle::Dusk;
    shot.sunX = 0.16;
    shot.lighting = duskLight();
    shot.seed = 909;
    shot.bloom = 0.45;
    shot.vignette = 0.3;
    shot.skyline = QColor{0x6A, 0x55, 0x70};
    shot.skylineHeight = 0.03;
    return renderShot(size, shot, [&site](Scene& scene, double) {
        addSite(scene, site, SiteLook{.dusk = true, .reflections = true, .treeRange = 900});
    });
}

// --- 10: a corner building -------------------------------------------------------------------

QImage cornerBuilding(QSize size)
{
    ShotSetup shot;
    shot.eye = {-9, -9, 1.7};
    // The houses' cut corner lies between (11, 17) and (17, 11), so its middle is at 45 degrees
    // from this eye; 42 looks just past it.
    shot.yaw = 42;
    shot.pitch = 3;
    shot.fov = 66;
    shot.lensShift = 0.1;
    shot.sky = SkyStyle::Day;
    shot.sunX = 0.15;
    shot.lighting = dayLight();
    shot.lighting.sun = Vec3{0.8, 0.45, -0.4}.normalized();
    shot.lighting.sunTint = QColor{255, 226, 180};
    shot.lighting.sunStrength = 0.22;
    shot.seed = 1010;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{101};
        scene.addGround(groundRect(-300, -300, 300, 300), flat(QColor{0xB8, 0xB2, 0xA6}), {}, 0);
        pave(scene, -300, -6, 300, 6, Surface::Asphalt, 101, 8);
        // The road along y is laid in two pieces that stop at -6 and 6, so the junction is paved
        // once, by the road along x.
        pave(scene, -6, -300, 6, -6, Surface::Asphalt, 102, 8);
        pave(scene, -6, 6, 6, 300, Surface::Asphalt, 103, 8);
        const Material white{flat(QColor{0xEE, 0xEE, 0xEA})};
        // Draws both crossings in one loop by swapping the coordinates. Each has eleven stripes,
        // because x stops before 5.5, and covers 7 to 10.5, just behind the junction.
        for (double x = -5.5; x < 5.5; x += 1) {
            scene.addGround(groundRect(x, 7, x + 0.5, 10.5, 0.005), white, {}, 0);
            scene.addGround(groundRect(7, x, 10.5, x + 0.5, 0.005), white, {}, 0);
        }
        // The centre lines begin at 14, beyond the crossings, and are drawn only on the two arms
        // in the positive direction.
        for (double t = 14; t < 300; t += 9) {
            scene.addGround(groundRect(-0.07, t, 0.07, t + 4.5, 0.005), white, {}, 0);
            scene.addGround(groundRect(t, -0.07, t + 4.5, 0.07, 0.005), white, {}, 0);
        }
        // The corner house, cut back at the corner, with shops below.
        QPolygonF corner{{{11, 17}, {17, 11}, {80, 11}, {80, 70}, {11, 70}}};
        // The fronts of the corner house and of its neighbours along both roads keep 11 m from the
        // road axes, 5 m behind the edge of the asphalt. Trees at 8.6 and people between 7 and 11
        // use that strip.
        addBlock(scene, corner, 8, buildingLook(FacadeStyle::Brick, 104, 28, false, 0, 0, ShopfrontStyle::Cafe));
        addBlock(scene, footprint(-70, 11, -11, 60), 7, buildingLook(FacadeStyle::Stone, 105, 24, false, 0, 0, ShopfrontStyle::Retail));
        addBlock(scene, footprint(11, -70, 60, -11), 9, buildingLook(FacadeStyle::WhiteBalconies, 106, 24));
        addBlock(scene, footprint(86, 11, 130, 60), 12, buildingLook(FacadeStyle::Graphite, 108, 20));
        addBlock(scene, footprint(11, 76, 60, 120), 11, buildingLook(FacadeStyle::Terracotta, 109, 20));
        for (double t = 14; t < 160; t += 9) {
            addTree(scene, {8.6, t, 0}, parkTree(rng));
            addTree(scene, {t, 8.6, 0}, parkTree(rng));
            // Skips only the first position, at 14; the row on the far side of the road starts at
            // 23.
            if (t > 20) {
                addTree(scene, {-8.6, t, 0}, parkTree(rng));
            }
        }
        for (double t = 20; t < 150; t += rng.range(6, 10)) {
            if (rng.chance(0.6)) {
                // Parked cars follow their road: 90 for the one along y and 0 for the one along x.
                addCar(scene, {4.8, t, 0}, 90, carPaint(rng));
            }
            if (rng.chance(0.6)) {
                addCar(scene, {t, -4.6, 0}, 0, carPaint(rng));
            }
        }
        // These two are on the other half of each road from the parked cars, 2.5 m from the middle
        // line.
        addCar(scene, {-2.5, 22, 0}, 270, carPaint(rng));
        addCar(scene, {30, 2.5, 0}, 180, carPaint(rng));
        // An even chance sends each person to the pavement of one road or the other; the two
        // branches only swap the coordinates.
        for (int i = 0; i < 30; ++i) {
            if (rng.chance(0.5)) {
                addPerson(scene, {rng.range(7, 11), rng.range(12, 80), 0}, rng.next());
            } else {
                addPerson(scene, {rng.range(12, 80), rng.range(7, 11), 0}, rng.next());
            }
        }
    });
}

// --- 11: the embankment promenade at golden hour -------------------------------------------------

QImage embankment(QSize size)
{
    ShotSetup shot;
    shot.eye = {1.5, -8, 1.7};
    shot.yaw = -14;
    shot.pitch = 0;
    shot.fov = 66;
    shot.lensShift = 0.1;
    shot.sky = SkyStyle::Golden;
    shot.sunX = 0.12;
    shot.lighting = goldenLight();
    shot.lighting.sun = Vec3{0.85, 0.3, -0.3}.normalized();
    shot.lighting.hazeDistance = 1400;
    shot.seed = 1111;
    shot.bloom = 0.3;
    shot.skyline = QColor{0xC2, 0x9E, 0x8E};
    shot.skylineHeight = 0.035;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{111};
        scene.addGround(groundRect(-600, -60, 400, 900), flat(QColor{0x8E, 0x98, 0x70}), {}, 0);
        // The river on the left, the promenade, a planted strip and the houses on the right.
        const std::vector<Vec3> river{groundRect(-400, -40, -6.6, 700, 0.005)};
        scene.addGround(river, textured(surfaceTexture(Surface::Water, 112), QColor{0x4B, 0x86, 0x9E}), {}, 20);
        scene.setWater(Scene::Water{.polygons = {river}, .reflectivity = 0.65, .ripple = 3});
        pave(scene, -6.6, -40, 6, 600, Surface::Granite, 113, 6);
        pave(scene, 6, -40, 14, 600, Surface::Grass, 114, 6);
        pave(scene, 14, -40, 18, 600, Surface::Paving, 115, 6);
        const Material granite{flat(QColor{0xB8, 0xB0, 0xA4})};
        // The low wall covers x -6.9 to -6.3 and so hides the seam at -6.6, where the water ends
        // and the granite begins.
        scene.addBox({-6.9, -40, 0}, {-6.3, 600, 0.55}, granite, flat(QColor{0xCF, 0xC8, 0xBC}));
        for (double y = -2; y < 300; y += 14) {
            addLamp(scene, {-5.8, y, 0}, 4.5, false);
            // Benches stand 7 m after each lamp, halfway to the next one.
            addBench(scene, {-4.8, y + 7, 0}, 270, QColor{0x8E, 0x62, 0x3E});
        }
        for (double y = 2; y < 300; y += 9) {
            // Planted along the middle of the grass strip, which runs from x 6 to 14.
            addTree(scene, {10, y + rng.range(-1, 1), 0}, parkTree(rng, 1.05));
        }
        const FacadeStyle styles[]{FacadeStyle::WhiteBalconies, FacadeStyle::Terracotta, FacadeStyle::Brick,
                                   FacadeStyle::WhiteBalconies, FacadeStyle::Stone};
        double y{-10};
        for (int i = 0; y < 320; ++i) {
            const double length{rng.range(34, 52)};
            addBlock(scene, footprint(20, y, 44, y + length), rng.between(9, 15),
                     buildingLook(styles[i % 5], rng.next(), 20, false, 0, 0, ShopfrontStyle::Cafe));
            // Gaps of 6 to 12 m separate the houses, in contrast to the closed rows of the
            // streets.
            y += length + rng.range(6, 12);
        }
        // The far bank: a low line of houses across the water.
        for (double fy = -40; fy < 700; fy += rng.range(30, 50)) {
            // The fronts at x -300 leave a little over 290 m of water to the promenade's edge at
            // -6.6.
            addBlock(scene, footprint(-330, fy, -300, fy + rng.range(22, 34)), rng.between(6, 12),
                     buildingLook(FacadeStyle::Plain, rng.next(), 8, false, 0, 0, ShopfrontStyle::Lobby, false));
        }
        for (int i = 0; i < 26; ++i) {
            addPerson(scene, {rng.range(-4, 5), rng.range(2, 140), 0}, rng.next());
        }
        addCyclist(scene, {2.5, 22, 0}, 116, false);
        addCyclist(scene, {-1.0, 48, 0}, 117, true);
    });
}

// --- 12: towers in the morning mist --------------------------------------------------------------

QImage mistyMorning(QSize size)
{
    ShotSetup shot;
    shot.eye = {0, -6, 1.5};
    shot.yaw = 4;
    shot.pitch = 4;
    shot.fov = 60;
    shot.lensShift = 0.12;
    shot.sky = SkyStyle::Mist;
    shot.sunX = 0.36;
    shot.lighting = mistLight();
    shot.seed = 1212;
    shot.vignette = 0.15;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{121};
        scene.addGround(groundRect(-400, -60, 400, 600), flat(QColor{0x9E, 0xA8, 0x8E}), {}, 0);
        pave(scene, -80, -20, 80, 60, Surface::Grass, 121, 6);
        // An uneven outline for the pond, with the near bank between y 3 and 10. It lies 1 cm
        // above the ground and, like the river, serves as both surface and reflecting area.
        const std::vector<Vec3> pond{{-60, 6, 0.01}, {-20, 3, 0.01}, {30, 5, 0.01}, {70, 10, 0.01}, {70, 46, 0.01}, {-60, 44, 0.01}};
        scene.addGround(pond, textured(surfaceTexture(Surface::Water, 122), QColor{0x8F, 0xA8, 0xB4}), {}, 8);
        scene.setWater(Scene::Water{.polygons = {pond}, .reflectivity = 0.7, .ripple = 1.5});
        // The scene is staggered in depth: pond up to y 46, trees from 50 to 85, towers from 90
        // onwards to 240. The order keeps the trees in front of the towers.
        addBlock(scene, footprint(-70, 90, -40, 120), 26, buildingLook(FacadeStyle::GlassTower, 123, 16));
        addBlock(scene, footprint(-20, 130, 10, 160), 36, buildingLook(FacadeStyle::WhiteBalconies, 124, 16));
        addBlock(scene, footprint(30, 100, 58, 128), 30, buildingLook(FacadeStyle::GlassTower, 125, 16));
        addBlock(scene, footprint(80, 170, 110, 200), 40, buildingLook(FacadeStyle::Terracotta, 126, 16));
        addBlock(scene, footprint(-140, 200, -100, 240), 32, buildingLook(FacadeStyle::Plain, 127, 16));
        for (int i = 0; i < 40; ++i) {
            const double x{rng.range(-120, 120)};
            // The values inside the braces are computed in the order written, so moving one of
            // these random fields changes what the others receive.
            addTree(scene, {x, rng.range(50, 85), 0},
                    TreeLook{.kind = rng.chance(0.3) ? TreeKind::Conifer : TreeKind::Round, .height = rng.range(8, 14), .crownRadius = rng.range(2.5, 4), .foliage = QColor{0x56, 0x70, 0x50}, .seed = rng.next()});
        }
        for (int i = 0; i < 30; ++i) {
            // Clumps between y 1 and 4 fringe the near bank, closer to the camera than most of the
            // water.
            addGrassClump(scene, {rng.range(-60, 60), rng.range(1, 4), 0}, rng.range(0.7, 1.2), QColor{0x8A, 0x98, 0x62},
                          rng.next(), true);
        }
        addTree(scene, {-16, 0, 0}, TreeLook{.kind = TreeKind::Willow, .height = 11, .crownRadius = 4.5, .foliage = QColor{0x7A, 0x96, 0x58}, .seed = 128});
        addPerson(scene, {8, 1, 0}, 129);
    });
}

// --- 13: the shopping street in the evening --------------------------------------------------

QImage retailEvening(QSize size)
{
    ShotSetup shot;
    shot.eye = {-2.5, -4, 1.7};
    shot.yaw = 7;
    shot.pitch = 1;
    shot.fov = 66;
    shot.lensShift = 0.08;
    shot.sky = SkyStyle::Dusk;
    shot.sunX = 0.55;
    shot.lighting = duskLight();
    shot.seed = 1313;
    shot.bloom = 0.5;
    shot.vignette = 0.3;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{131};
        scene.addGround(groundRect(-200, -60, 200, 400), flat(QColor{0x55, 0x52, 0x54}), {}, 0);
        pave(scene, -10, -10, 10, 260, Surface::Granite, 131, 6);
        const FacadeStyle styles[]{FacadeStyle::Brick, FacadeStyle::Stone, FacadeStyle::Terracotta, FacadeStyle::Graphite};
        for (const double side : {-1.0, 1.0}) {
            double y{-8};
            for (int i = 0; y < 240; ++i) {
                const double length{rng.range(18, 30)};
                // The rows end at x -10 and 10, the edges of the paving. Blocks follow each other
                // without a gap, as y grows by exactly the length.
                const double x0{side < 0 ? -32.0 : 10.0};
                addBlock(scene, footprint(x0, y, x0 + 22, y + length), rng.between(5, 7),
                         buildingLook(styles[(i + (side > 0 ? 2 : 0)) % 4], rng.next(), 24, true, 0.4, 0.5,
                                      i % 2 == 0 ? ShopfrontStyle::Cafe : ShopfrontStyle::Retail));
                y += length;
            }
        }
        const Material planter{flat(QColor{0x3C, 0x3E, 0x42})};
        for (double y = 8; y < 200; y += 14) {
            scene.addBox({-1.2, y - 1.2, 0}, {1.2, y + 1.2, 0.6}, planter, flat(QColor{0x3A, 0x2C, 0x22}));
            // The tree stands on the planter's top at 0.6. Planters follow the middle line every
            // 14 m, each with a bench 4 m behind it.
            addTree(scene, {0, y, 0.6}, parkTree(rng, 0.8, QColor{0x4A, 0x5E, 0x40}));
            addBench(scene, {-2.2, y + 4, 0}, 90, QColor{0x8A, 0x62, 0x40});
        }
        for (double y = 2; y < 200; y += 12) {
            // The 6 m shift is half the step, so lamps on the two sides alternate.
            addLamp(scene, {-8.5, y, 0}, 4.2, true);
            addLamp(scene, {8.5, y + 6, 0}, 4.2, true);
        }
        // Café tables outside.
        const Material table{flat(QColor{0x2E, 0x30, 0x33})};
        // Twenty tables, from y 20 to 115, on the left side only, within the paving edge at -10.
        for (double y = 20; y < 120; y += 5) {
            scene.addBox({-8.2, y, 0}, {-7.4, y + 0.8, 0.75}, table, flat(QColor{0xE8, 0xE2, 0xD6}));
        }
        for (int i = 0; i < 60; ++i) {
            addPerson(scene, {rng.range(-7.5, 7.5), rng.range(3, 140), 0}, rng.next());
        }
    });
}

} // namespace

// The site is used only by pictures 0, 1, 6 and 9; 0 and 1 are the same scene, with 0 as the cover
// view. Every number without a case, 13 included, gives the shopping street, so an unknown number
// is not reported, and a new picture needs its own case above the default.
QImage renderArchitecture(int number, QSize size, const SiteBackdrop& site)
{
    switch (number) {
    case 0:
        return aerialGolden(size, site, true);
    case 1:
        return aerialGolden(size, site, false);
    case 2:
        return streetDay(size);
    case 3:
        return towerDusk(size);
    case 4:
        return lobby(size);
    case 5:
        return facadeCloseUp(size);
    case 6:
        return nightAerial(size, site);
    case 7:
        return entrance(size);
    case 8:
        return courtyardView(size);
    case 9:
        return riverSunset(size, site);
    case 10:
        return cornerBuilding(size);
    case 11:
        return embankment(size);
    case 12:
        return mistyMorning(size);
    default:
        return retailEvening(size);
    }
}

} // namespace marlowen::demo
