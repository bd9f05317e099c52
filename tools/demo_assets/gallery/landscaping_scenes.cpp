// The landscaping half of the gallery: courtyards, play and sport, water, planting and paths.
#include "demo_assets/gallery/gallery.h"
#include "demo_assets/gallery/gallery_kit.h"
#include "demo_assets/gallery/site_scene.h"
#include "demo_assets/image_effects.h"
#include "demo_assets/random_source.h"

#include <QtMath>

#include <cmath>

namespace marlowen::demo {

namespace {

// bloom() spells the last index of this table as the literal 5, so adding or removing a colour
// means changing that bound too.
const QColor kBlooms[]{{0xE8, 0x5D, 0x75}, {0xF4, 0xC4, 0x3F}, {0xB4, 0x7E, 0xD0}, {0xFF, 0xF6, 0xEE}, {0xF0, 0x8A, 0x4B}, {0xD9, 0x4F, 0x5C}};

// Takes one draw from the caller's generator, so each call also moves on whatever that generator
// places next.
[[nodiscard]] QColor bloom(RandomSource& rng)
{
    return kBlooms[rng.between(0, 5)];
}

// A ring of points around `centre`, stretched to an ellipse and wobbled, for organic beds and ponds.
[[nodiscard]] std::vector<Vec3> organic(Vec3 centre, double rx, double ry, RandomSource& rng, int points = 28,
                                        double wobble = 0.12)
{
    // The result is an open ring: the last point is not a repeat of the first. The random phase is
    // the only draw made here, so changing `points` or `wobble` reshapes the outline without
    // shifting the caller's later random values.
    std::vector<Vec3> out;
    const double phase{rng.range(0, 6.28)};
    for (int i = 0; i < points; ++i) {
        const double a{i * 2 * M_PI / points};
        // The multiples 3 and 5 are whole numbers, so the wobble has the same value at angle 0 and
        // at a full turn and the outline closes without a step. The two waves together stay within
        // 1.5 times `wobble`: at the default 0.12 the radius factor lies between 0.82 and 1.18.
        const double r{1.0 + wobble * std::sin(a * 3 + phase) + wobble * 0.5 * std::sin(a * 5 + phase * 2)};
        out.push_back(centre + Vec3{std::cos(a) * rx * r, std::sin(a) * ry * r, 0});
    }
    return out;
}

// A band of ground of `width` following a polyline.
void addStrip(Scene& scene, const std::vector<Vec3>& line, double width, const Material& material, double z = 0.005)
{
    // Writing the test as `i + 1 < size` keeps an empty line harmless, since `size() - 1` would
    // wrap round on an unsigned zero. An empty or one-point line adds nothing.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 a{line[i]};
        const Vec3 b{line[i + 1]};
        // Neighbouring points must differ, because the direction of the segment comes from their
        // difference. `side` below is this direction turned a quarter to the left and scaled to
        // half the width, so it is right for level lines only.
        const Vec3 along{(b - a).normalized()};
        const Vec3 side{Vec3{-along.y, along.x, 0} * (width / 2)};
        const Vec3 lift{0, 0, z};
        // Segments overlap a little so the joints never open.
        const Vec3 a0{a - along * 0.3};
        // Each end is pushed out by 0.3, so two neighbours share about 0.6 at a joint, and the
        // whole strip runs 0.3 past the first and last points of the line.
        const Vec3 b0{b + along * 0.3};
        // The corners run round the quad: right side out, then left side back. Swapping two of
        // them would make the outline cross itself.
        scene.addGround({a0 - side + lift, b0 - side + lift, b0 + side + lift, a0 + side + lift}, material, {}, 6);
    }
}

// Bows the straight line sideways by half a sine wave, so the ends stay put and the middle moves
// by exactly `bend`, to the left of travel when positive and to the right when negative. From (0,
// -6) to (6, 60) with bend 6, the midpoint (3, 27) moves to about (-3, 27.5). The ends must differ
// and `steps` must be above zero.
[[nodiscard]] std::vector<Vec3> curve(Vec3 from, Vec3 to, double bend, int steps = 24)
{
    std::vector<Vec3> out;
    const Vec3 d{to - from};
    const Vec3 side{Vec3{-d.y, d.x, 0}.normalized()};
    // The inclusive bound yields `steps` + 1 points, 25 by default. Callers that index the result
    // depend on that length.
    for (int i = 0; i <= steps; ++i) {
        const double t{static_cast<double>(i) / steps};
        out.push_back(from + d * t + side * (bend * std::sin(t * M_PI)));
    }
    return out;
}

// Seeds its own generator, so the row does not depend on how many values the scene has already
// drawn, and adding it does not disturb the scene either. `y` is the nearest a front wall can
// stand; fronts are set back from it by up to 25.
void addBackdropBuildings(Scene& scene, std::uint64_t seed, double y, bool night = false)
{
    RandomSource rng{seed};
    const FacadeStyle styles[]{FacadeStyle::WhiteBalconies, FacadeStyle::Terracotta, FacadeStyle::Stone,
                               FacadeStyle::Graphite, FacadeStyle::Brick};
    // The step is at least 40 while a building is at most 38 wide, so neighbours keep a gap of 2
    // or more. Covering 280 metres in steps of 40 to 60 gives between five and seven buildings.
    for (double x = -140; x < 140; x += rng.range(40, 60)) {
        const double w{rng.range(26, 38)};
        // The front lies 0 to 25 behind `y` and the back 45 to 60, so the depth never falls below
        // 20 and the footprint cannot turn inside out. Facades are made at 16 pixels per metre
        // instead of the default 24.
        addBlock(scene, footprint(x, y + rng.range(0, 25), x + w, y + rng.range(45, 60)), rng.between(6, 11),
                 buildingLook(styles[rng.between(0, 4)], rng.next(), 16, night, 0.5, 0.5));
    }
}

// --- 1: the courtyard of house 17 from above ----------------------------------------------------

QImage courtyardAerial(QSize size, const SiteBackdrop& site)
{
    ShotSetup shot;
    shot.eye = {212, -210, 135};
    shot.yaw = 16;
    shot.pitch = -52;
    shot.fov = 58;
    shot.sky = SkyStyle::Day;
    shot.lighting = dayLight();
    // This has to follow the assignment of dayLight(), which replaces the whole Lighting and would
    // wipe out earlier changes. The same order holds in the other shots. The vector points the way
    // the light travels, hence the negative z; this one comes down at about 45 degrees.
    shot.lighting.sun = Vec3{0.55, 0.45, -0.7}.normalized();
    shot.lighting.hazeMax = 0.4;
    shot.lighting.hazeDistance = 2200;
    shot.seed = 2101;
    // `site` is captured by reference, which holds because renderShot() hands back a finished
    // image while the caller's object is still alive. The builder's second argument, the scale, is
    // not used by the scenes here.
    return renderShot(size, shot, [&site](Scene& scene, double) {
        addSite(scene, site, SiteLook{.detailArea = QRectF{540, 120, 520, 720}, .detailScale = 5, .treeRange = 700});
        // Play equipment in the courtyard playground.
        RandomSource rng{211};
        // The playground is given as a point on the site plan and converted once. The offsets from
        // `pg` that follow are already metres and must not go through siteToMetres() again.
        const QPointF pg{siteToMetres(QPointF{800, 430})};
        const Material yellow{flat(QColor{0xE8, 0xC0, 0x4A})};
        const Material teal{flat(QColor{0x4F, 0x9A, 0xA6})};
        scene.addBox({pg.x() - 1, pg.y() - 1, 0}, {pg.x() + 1, pg.y() + 1, 2.4}, yellow, teal);
        scene.addBox({pg.x() + 1, pg.y() - 0.4, 0}, {pg.x() + 3.4, pg.y() + 0.4, 1.0}, teal, teal);
        for (int i = 0; i < 8; ++i) {
            addChild(scene, {pg.x() + rng.range(-5, 5), pg.y() + rng.range(-4, 4), 0}, rng.next());
        }
        for (int i = 0; i < 26; ++i) {
            // People are scattered in plan coordinates and converted afterwards, so they stay in
            // the chosen rectangle of the plan whatever the mapping to metres is.
            const QPointF p{siteToMetres(QPointF{rng.range(680, 900), rng.range(240, 560)})};
            addPerson(scene, {p.x(), p.y(), 0}, rng.next());
        }
    });
}

// --- 2: the playground --------------------------------------------------------------------------

void addSwing(Scene& scene, double x, double y)
{
    const Material steel{flat(QColor{0x3F, 0x6E, 0x8C})};
    const Material seat{flat(QColor{0xE0, 0x5A, 0x3C})};
    // A frame stands at each end, 1.6 either side of `x`. The front leg leans from y - 1.0 at the
    // ground to y at height 2.4.
    for (const double dx : {-1.6, 1.6}) {
        // An A-frame leg pair seen side on.
        scene.addPrism({{x + dx - 0.06, y - 1.0, 0}, {x + dx + 0.06, y - 1.0, 0}, {x + dx + 0.06, y, 2.4}, {x + dx - 0.06, y, 2.4}},
                       {0, 0.1, 0}, steel, steel);
        // The rear leg is extruded towards negative y, the front leg towards positive y, so both
        // tops fill the same stretch from y to y + 0.1 and meet under the beam.
        scene.addPrism({{x + dx - 0.06, y + 1.0, 0}, {x + dx + 0.06, y + 1.0, 0}, {x + dx + 0.06, y + 0.1, 2.4}, {x + dx - 0.06, y + 0.1, 2.4}},
                       {0, -0.1, 0}, steel, steel);
    }
    // The beam starts at 2.35, a little below the leg tops at 2.4, so it overlaps them and no gap
    // shows at the joint. It also passes the frames by 0.04 at each end.
    scene.addBox({x - 1.7, y - 0.06, 2.35}, {x + 1.7, y + 0.06, 2.47}, steel, steel);
    for (const double dx : {-0.7, 0.7}) {
        scene.addBox({x + dx - 0.25, y - 0.12, 0.45}, {x + dx + 0.25, y + 0.12, 0.5}, seat, seat);
        // The hangers sit at 0.22 from the seat's middle, just inside its half width of 0.25, and
        // run from the seat top at 0.5 to the underside of the beam at 2.35. Moving the seat or
        // the beam means changing these heights as well.
        for (const double c : {-0.22, 0.22}) {
            scene.addBox({x + dx + c - 0.01, y - 0.01, 0.5}, {x + dx + c + 0.01, y + 0.01, 2.35}, steel, steel, false);
        }
    }
}

// Builds the tower round (x, y) with the levels chained by hand: posts to 3.2, where the roof
// begins, and a deck from 1.4 to 1.55 that the slide, ladder and panel join. Changing the deck
// height means moving those three with it.
void addPlayTower(Scene& scene, double x, double y)
{
    const Material post{flat(QColor{0xB8, 0x8A, 0x5E})};
    const Material deck{flat(QColor{0xC9, 0x9E, 0x6E})};
    const Material roof{flat(QColor{0x2F, 0x7D, 0x6E})};
    const Material slide{flat(QColor{0xF0, 0xB8, 0x3A})};
    const Material panel{flat(QColor{0xE2, 0x6D, 0x4F})};
    // These are the low corners of posts 0.12 thick, so -1.0 and 0.88 give posts from -1.0 to
    // -0.88 and from 0.88 to 1.0, which is symmetrical about the centre.
    for (const double dx : {-1.0, 0.88}) {
        for (const double dy : {-1.0, 0.88}) {
            scene.addBox({x + dx, y + dy, 0}, {x + dx + 0.12, y + dy + 0.12, 3.2}, post, post);
        }
    }
    scene.addBox({x - 1.05, y - 1.05, 1.4}, {x + 1.05, y + 1.05, 1.55}, deck, deck);
    // The panel rests on the deck top at 1.55 and closes the side with the lower y, which is the
    // one turned to the camera in playground().
    scene.addBox({x - 1.0, y - 1.06, 1.55}, {x + 1.0, y - 0.98, 2.3}, panel, panel);
    // A gable roof.
    scene.addPrism({{x - 1.25, y - 1.2, 3.2}, {x + 1.25, y - 1.2, 3.2}, {x, y - 1.2, 4.1}}, {0, 2.4, 0}, roof, roof);
    // The slide runs down to the east.
    scene.addPrism({{x + 1.05, y - 0.35, 1.5}, {x + 1.05, y - 0.35, 1.62}, {x + 3.9, y - 0.35, 0.42}, {x + 3.9, y - 0.35, 0.3}},
                   {0, 0.7, 0}, slide, slide);
    // The run-out at the foot has its top at 0.42, the height at which the upper face of the slide
    // arrives at x + 3.9, so the surface carries on level from there.
    scene.addBox({x + 3.9, y - 0.35, 0}, {x + 4.3, y + 0.35, 0.42}, slide, slide);
    // A ladder on the west side.
    for (double z = 0.3; z < 1.5; z += 0.3) {
        // Rungs end at x - 1.05, flush with the edge of the deck, and the loop bound keeps them
        // below the deck top.
        scene.addBox({x - 1.6, y - 0.4, z}, {x - 1.05, y + 0.4, z + 0.05}, post, post, false);
    }
}

// The camera stands near the origin looking along positive y, so larger y means further away
// throughout the scene. The ground goes from a wide plain to grass, rubber and then small patches.
// Several of these layers share height zero and nothing else in the calls ranks them, so keep that
// order.
QImage playground(QSize size)
{
    ShotSetup shot;
    shot.eye = {-1, -4, 1.45};
    shot.yaw = 4;
    shot.pitch = -2;
    shot.fov = 66;
    shot.lensShift = 0.1;
    shot.sky = SkyStyle::Day;
    shot.sunX = 0.75;
    shot.lighting = dayLight();
    // The x sign goes with `sunX`: a sun high in `sunX` (0.75 here) has light travelling towards
    // negative x, while alley() pairs 0.1 with positive 0.85. Changing one without the other would
    // set the shadows against the sky.
    shot.lighting.sun = Vec3{-0.5, 0.5, -0.7}.normalized();
    shot.seed = 2202;
    return renderShot(size, shot, [](Scene& scene, double) {
        // The fixed seed makes the picture repeat from run to run. The generator is shared by what
        // follows, so an extra draw anywhere shifts the placement of everything after it.
        RandomSource rng{221};
        scene.addGround(groundRect(-300, -60, 300, 400), flat(QColor{0x86, 0xA2, 0x60}), {}, 0);
        pave(scene, -40, -20, 40, 60, Surface::Grass, 221, 6);
        pave(scene, -13, 2, 13, 26, Surface::Rubber, 222, 4);
        scene.addGround(organic({-5, 8, 0.01}, 3.2, 2.4, rng), textured(surfaceTexture(Surface::RubberBlue, 223), QColor{0x4F, 0x86, 0xA6}), {}, 4);
        // Radii 3 and 2 about (7, 20) match the border boards further down, which run from x 4 to
        // 10 with outer edges at y 18 and 22. Move the two together.
        scene.addGround(organic({7, 20, 0.01}, 3.0, 2.0, rng), textured(surfaceTexture(Surface::Sand, 224), QColor{0xE0, 0xCB, 0x9B}), {}, 4);
        const Material timber{flat(QColor{0xB0, 0x82, 0x56})};
        // The paving ends at x -13, where the rubber begins. The benches at -15 and the adults
        // between -17 and -13 are placed to stand on it.
        pave(scene, -22, -20, -13, 40, Surface::Paving, 225, 5);
        addPlayTower(scene, -2, 16);
        addSwing(scene, 7.5, 9);
        // Spring riders and a roundabout.
        const QColor riders[]{{0xE2, 0x6D, 0x4F}, {0x4F, 0x9A, 0xA6}, {0xF0, 0xB8, 0x3A}};
        for (int i = 0; i < 3; ++i) {
            // Riders stand at x -8.5, -6.7 and -4.9. Each is a thin post up to 0.45 with the body
            // resting on it, so the two boxes share that height.
            const Vec3 at{-8.5 + i * 1.8, 5.5, 0};
            scene.addBox(at + Vec3{-0.08, -0.08, 0}, at + Vec3{0.08, 0.08, 0.45}, flat(QColor{0x55, 0x58, 0x5C}),
                         flat(QColor{0x55, 0x58, 0x5C}));
            scene.addBox(at + Vec3{-0.35, -0.15, 0.45}, at + Vec3{0.35, 0.15, 0.8}, flat(riders[i]), flat(riders[i]));
        }
        scene.addPrism(groundCircle({-8, 14, 0}, 1.4, 20), {0, 0, 0.25}, flat(QColor{0xD9, 0x4F, 0x5C}),
                       flat(QColor{0xF3, 0xE4, 0xC8}));
        // Sandpit border.
        for (const auto& [a, b] : {std::pair{Vec3{4, 18, 0}, Vec3{10, 18.3, 0.3}}, std::pair{Vec3{4, 21.7, 0}, Vec3{10, 22, 0.3}}}) {
            scene.addBox(a, b, timber, timber);
        }
        for (double y = 4; y < 26; y += 5) {
            addBench(scene, {-15, y, 0}, 90);
        }
        // The ranges keep children at least a metre inside the rubber, which covers x -13 to 13
        // and y 2 to 26.
        for (int i = 0; i < 12; ++i) {
            addChild(scene, {rng.range(-10, 11), rng.range(3, 24), 0}, rng.next());
        }
        for (int i = 0; i < 6; ++i) {
            addPerson(scene, {rng.range(-17, -13), rng.range(2, 26), 0}, rng.next(), i % 2 == 0);
        }
        // Even trees go to the left and odd ones to the right, five a side and 9 apart. Even with
        // their jitter the trunks stay off the paving, whose left edge is at -22, and off the
        // rubber at 13.
        for (int i = 0; i < 10; ++i) {
            addTree(scene, {i % 2 == 0 ? -24.0 + rng.range(-2, 2) : 20.0 + rng.range(-3, 3), 4.0 + i * 4.5, 0},
                    parkTree(rng, 1.05));
        }
        // A hedge just behind the rubber: sixteen shrubs from x -12 to 12.
        for (double x = -12; x < 13; x += 1.6) {
            addShrub(scene, {x, 28.5, 0}, 0.75, QColor{0x5C, 0x84, 0x48}, rng.next());
        }
        addBackdropBuildings(scene, 226, 70);
    });
}

// --- 3: the lime alley in late afternoon ----------------------------------------------------------

QImage alley(QSize size)
{
    ShotSetup shot;
    shot.eye = {0.6, -6, 1.6};
    shot.yaw = 0;
    shot.pitch = 1;
    shot.fov = 60;
    shot.lensShift = 0.08;
    shot.sky = SkyStyle::Golden;
    shot.sunX = 0.1;
    shot.lighting = goldenLight();
    // A low sun: z of -0.3 against a horizontal length of about 0.89 puts it some 19 degrees above
    // the horizon, so shadows fall long across the path from the left.
    shot.lighting.sun = Vec3{0.85, 0.25, -0.3}.normalized();
    shot.lighting.hazeDistance = 900;
    shot.seed = 2303;
    shot.bloom = 0.25;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{231};
        scene.addGround(groundRect(-300, -60, 300, 500), flat(QColor{0x86, 0x9A, 0x58}), {}, 0);
        pave(scene, -40, -20, 40, 360, Surface::Grass, 231, 8);
        pave(scene, -3, -20, 3, 330, Surface::Granite, 232, 6);
        const QColor autumn[]{{0x8A, 0xA0, 0x48}, {0xC8, 0x9A, 0x3A}, {0x9C, 0xAE, 0x52}, {0xB8, 0x7A, 0x36}};
        // Trunks stand at about 4.6 from the axis and the path ends at 3, but crowns are 3.2 to
        // 3.8 in radius, so they reach over the path and leave only a narrow opening above the
        // middle. Widening the path without larger crowns would lose that vault.
        for (double y = 0; y < 320; y += 8) {
            for (const double x : {-4.6, 4.6}) {
                addTree(scene, {x + rng.range(-0.2, 0.2), y + rng.range(-0.4, 0.4), 0},
                        TreeLook{.kind = TreeKind::Round, .height = rng.range(10, 12), .crownRadius = rng.range(3.2, 3.8), .foliage = autumn[rng.between(0, 3)], .seed = rng.next()});
            }
        }
        // The right-hand row is shifted by 8, half the spacing of 16, so lamps alternate sides:
        // left at 6, right at 14, left at 22. The benches use the same idea with half of 24, and
        // their headings differ by 180 degrees.
        for (double y = 6; y < 300; y += 16) {
            addLamp(scene, {-3.4, y, 0}, 4.2, false);
            addLamp(scene, {3.4, y + 8, 0}, 4.2, false);
        }
        for (double y = 10; y < 200; y += 24) {
            addBench(scene, {-3.7, y, 0}, 90, QColor{0x8E, 0x62, 0x3E});
            addBench(scene, {3.7, y + 12, 0}, 270, QColor{0x8E, 0x62, 0x3E});
        }
        for (int i = 0; i < 24; ++i) {
            addPerson(scene, {rng.range(-2.4, 2.4), rng.range(6, 160), 0}, rng.next());
        }
        // The block starts at y 335, just past the end of the path at 330, and closes the view
        // down the alley.
        addBlock(scene, footprint(-30, 335, 30, 360), 8, buildingLook(FacadeStyle::Stone, 233, 16));
        // The woodland behind the alley starts 12 from the axis, clear of the alley trees. Its
        // colours go through darker(110), which divides brightness by 1.1, so the nearer rows
        // stand out.
        for (int i = 0; i < 70; ++i) {
            const double side{rng.chance(0.5) ? -1.0 : 1.0};
            addTree(scene, {side * rng.range(12, 45), rng.range(10, 320), 0},
                    TreeLook{.kind = rng.chance(0.2) ? TreeKind::Conifer : TreeKind::Round, .height = rng.range(9, 13), .crownRadius = rng.range(3, 4.2), .foliage = autumn[rng.between(0, 3)].darker(110), .seed = rng.next()});
        }
        addBlock(scene, footprint(-120, 200, -60, 240), 10, buildingLook(FacadeStyle::Terracotta, 234, 12));
        addBlock(scene, footprint(70, 180, 130, 220), 12, buildingLook(FacadeStyle::WhiteBalconies, 235, 12));
        // Fallen leaves along the path's edge.
        for (int i = 0; i < 260; ++i) {
            // Each leaf is a square 0.12 across, lying 2.2 to 3.2 from the axis and so straddling
            // the path edge at 3. They stop at y 60. The height of 0.01 lifts them off the
            // granite.
            const double y{rng.range(-4, 60)};
            const double x{(rng.chance(0.5) ? -1 : 1) * rng.range(2.2, 3.2)};
            const double r{0.06};
            scene.addGround({{x - r, y - r, 0.01}, {x + r, y - r, 0.01}, {x + r, y + r, 0.01}, {x - r, y + r, 0.01}},
                            flat(autumn[rng.between(0, 3)].lighter(110)), {}, 0);
        }
    });
}

// --- 4: the fountain on the square ---------------------------------------------------------------

QImage fountainSquare(QSize size, bool cover)
{
    // `cover` changes only the viewpoint, the lens angle and `sunX`; the square itself uses the
    // same seeds in both pictures. From (-10, -12) the fountain at (0, 8) lies about 27 degrees to
    // the right, so a yaw of 36 sets it left of centre.
    ShotSetup shot;
    shot.eye = cover ? Vec3{-10, -12, 2.1} : Vec3{0, -17, 1.7};
    shot.yaw = cover ? 36 : 0;
    shot.pitch = 4;
    shot.fov = cover ? 58 : 64;
    shot.lensShift = 0.06;
    shot.sky = SkyStyle::Dusk;
    shot.sunX = cover ? 0.85 : 0.7;
    shot.lighting = duskLight();
    shot.seed = 2404;
    shot.bloom = 0.4;
    shot.vignette = 0.3;
    shot.skyline = QColor{0x5C, 0x4C, 0x66};
    shot.skylineHeight = 0.04;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{241};
        scene.addGround(groundRect(-300, -60, 300, 400), flat(QColor{0x6A, 0x64, 0x66}), {}, 0);
        pave(scene, -40, -30, 40, 40, Surface::Granite, 241, 5);
        // One polygon serves as the visible water and as the reflecting area, which keeps the two
        // in line. Its radius 5.8 is the inner radius of the rim, and at 0.32 the surface sits
        // 0.18 below the rim's top.
        const std::vector<Vec3> pool{groundCircle({0, 8, 0.32}, 5.8, 48)};
        scene.addGround(pool, textured(surfaceTexture(Surface::Water, 242), QColor{0x4B, 0x86, 0x9E}), {}, 4);
        scene.setWater(Scene::Water{.polygons = {pool}, .reflectivity = 0.45, .ripple = 4});
        // The basin's rim, in segments.
        const Material stone{flat(QColor{0xCF, 0xC8, 0xBC})};
        constexpr int segments{32};
        // Each segment ends at the angle computed by the same formula as the start of the next, so
        // neighbours share their edges and the ring closes without gaps.
        for (int i = 0; i < segments; ++i) {
            const double a0{i * 2 * M_PI / segments};
            const double a1{(i + 1) * 2 * M_PI / segments};
            auto at = [](double a, double r) { return Vec3{std::cos(a) * r, 8 + std::sin(a) * r, 0}; };
            scene.addPrism({at(a0, 5.8), at(a1, 5.8), at(a1, 6.4), at(a0, 6.4)}, {0, 0, 0.5}, stone, stone, false);
        }
        scene.addSprite({0, 8, 0.35}, [](QPainter& p, const SpriteContext& c) { paintFountain(p, c, 2.6, 3.4, 10, 243); });
        // The small jets stand at radius 4.4, inside the basin, just above the water. `i` is
        // captured by value so that each keeps its own seed, 244 to 251, even if it is painted
        // after the loop has ended.
        for (int i = 0; i < 8; ++i) {
            const double a{i * M_PI / 4};
            scene.addSprite({std::cos(a) * 4.4, 8 + std::sin(a) * 4.4, 0.35},
                            [i](QPainter& p, const SpriteContext& c) { paintFountain(p, c, 0.9, 0.7, 4, 244 + i); });
        }
        // Ten benches, 36 degrees apart. The heading grows with the angle, so each bench keeps the
        // same turn to the fountain: the first is at 0.3 radians, about 17 degrees, and gets 107.
        for (int i = 0; i < 10; ++i) {
            const double a{i * 2 * M_PI / 10 + 0.3};
            const Vec3 at{std::cos(a) * 10.5, 8 + std::sin(a) * 10.5, 0};
            addBench(scene, at, qRadiansToDegrees(a) + 90, QColor{0x8E, 0x62, 0x3E});
            // Adding 0.31 radians is about half the spacing of 0.63, which places each lamp midway
            // between two benches and a little further out.
            addLamp(scene, Vec3{std::cos(a + 0.31) * 12, 8 + std::sin(a + 0.31) * 12, 0}, 4.2, true);
        }
        for (int i = 0; i < 12; ++i) {
            const double a{i * 2 * M_PI / 12};
            // The tree is made before the test that may skip it, so its random draws happen either
            // way and opening or closing the gap does not rearrange the crowd below. The test
            // drops the trees at 240, 270 and 300 degrees, on the camera's side, and leaves nine.
            const TreeLook tree{parkTree(rng, 1.0, QColor{0x4E, 0x66, 0x44})};
            // Leave the view onto the fountain open.
            if (std::sin(a) < -0.6) {
                continue;
            }
            addTree(scene, {std::cos(a) * 16, 8 + std::sin(a) * 16, 0}, tree);
        }
        // The crowd keeps to the ring between the rim, which ends at 6.4, and the trees at 16.
        for (int i = 0; i < 30; ++i) {
            const double a{rng.range(0, 2 * M_PI)};
            const double r{rng.range(7, 14)};
            addPerson(scene, {std::cos(a) * r, 8 + std::sin(a) * r, 0}, rng.next());
        }
        addBlock(scene, footprint(-60, 34, -12, 60), 9,
                 buildingLook(FacadeStyle::Terracotta, 245, 20, true, 0.4, 0.5, ShopfrontStyle::Cafe));
        addBlock(scene, footprint(-8, 40, 40, 66), 11, buildingLook(FacadeStyle::Brick, 246, 20, true, 0.4, 0.5, ShopfrontStyle::Retail));
        addBlock(scene, footprint(44, 20, 80, 60), 8, buildingLook(FacadeStyle::Stone, 247, 20, true, 0.4, 0.5, ShopfrontStyle::Cafe));
        addBlock(scene, footprint(-80, -10, -44, 28), 7, buildingLook(FacadeStyle::WhiteBalconies, 248, 20, true, 0.4, 0.5));
    });
}

// --- 5: a pergola over a timber deck ----------------------------------------------------------------

QImage pergola(QSize size)
{
    ShotSetup shot;
    shot.eye = {3, -5, 1.6};
    shot.yaw = -12;
    shot.pitch = 0;
    shot.fov = 66;
    shot.lensShift = 0.08;
    shot.sky = SkyStyle::Day;
    shot.sunX = 0.8;
    shot.lighting = dayLight();
    shot.lighting.sun = Vec3{-0.45, 0.35, -0.82}.normalized();
    shot.lighting.shadowOpacity = 0.45;
    shot.seed = 2505;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{251};
        scene.addGround(groundRect(-300, -60, 300, 400), flat(QColor{0x86, 0xA2, 0x60}), {}, 0);
        pave(scene, -40, -20, 40, 60, Surface::Grass, 251, 6);
        const auto deck{surfaceTexture(Surface::Deck, 252)};
        // The frame turns the texture a quarter: u runs along y and v along x. Its origin has the
        // same height as the deck, 0.01, and should follow it if the deck is raised.
        scene.addGround(groundRect(-7, 5, 7, 17, 0.01), textured(deck, QColor{0xA5, 0x76, 0x4E}),
                        TextureFrame{.origin = {0, 0, 0.01}, .uDir = {0, 1, 0}, .vDir = {1, 0, 0}}, 3);
        // The path stops at y 5, where the deck begins. Its height of 0.008 lies above the grass
        // at zero and under the deck at 0.01.
        pave(scene, groundRect(-1.2, -20, 1.2, 5, 0.008), Surface::Paving, 253, 4);
        const Material timber{flat(QColor{0x9E, 0x70, 0x48})};
        const Material white{flat(QColor{0xEE, 0xEA, 0xE2})};
        // These are low corners of posts 0.2 thick, so the outer faces are at -6 and 6. The
        // heights stack: posts to 2.9, beams from there to 3.15, then the slats to 3.35. A change
        // in one level has to be carried upwards.
        for (const double x : {-6.0, 5.8}) {
            for (const double y : {6.0, 10.9, 15.8}) {
                scene.addBox({x, y, 0}, {x + 0.2, y + 0.2, 2.9}, white, white);
            }
            // The beam overhangs the outermost posts, which span y 6 to 16, by 0.3 at each end.
            scene.addBox({x - 0.05, 5.7, 2.9}, {x + 0.25, 16.3, 3.15}, white, white);
        }
        // Twenty-four slats, 0.55 apart, from x -6.4 to 6.25.
        for (double x = -6.4; x <= 6.4; x += 0.55) {
            scene.addBox({x, 5.6, 3.15}, {x + 0.08, 16.4, 3.35}, timber, timber);
        }
        // Seating and planting under and around it.
        const Material cushion{flat(QColor{0xE9, 0xE2, 0xD4})};
        scene.addBox({-5.5, 8, 0}, {-4.6, 14, 0.45}, timber, cushion);
        scene.addBox({-5.9, 8, 0}, {-5.55, 14, 0.9}, timber, timber);
        scene.addBox({-1.2, 10, 0}, {1.2, 11.6, 0.72}, timber, flat(QColor{0xD9, 0xCF, 0xBE}));
        // The stools reach from 1.7 to 2.3 on each side, clear of the table, which ends at 1.2.
        for (const double x : {-2.0, 2.0}) {
            scene.addBox({x - 0.3, 10.5, 0}, {x + 0.3, 11.1, 0.46}, white, white);
        }
        const Material pot{flat(QColor{0xC7, 0x7C, 0x52})};
        // The flowers start at 0.6, the top of the pot, and spread slightly wider than its radius
        // of 0.45.
        for (const double y : {6.5, 15.5}) {
            scene.addPrism(groundCircle({4.5, y, 0}, 0.45, 14), {0, 0, 0.6}, pot, flat(QColor{0x4A, 0x3A, 0x2E}));
            addFlowers(scene, {4.5, y, 0.6}, 0.5, bloom(rng), rng.next());
        }
        for (double x = -9; x < 10; x += 1.3) {
            addFlowers(scene, {x, 19, 0}, 0.7, bloom(rng), rng.next());
        }
        for (double y = 3; y < 18; y += 1.6) {
            addShrub(scene, {-9, y, 0}, 0.8, QColor{0x58, 0x82, 0x44}, rng.next());
        }
        // The two sitters are placed by hand to match the furniture: x -4.9 falls on the long
        // seat, which spans -5.5 to -4.6, and 1.9 on the right-hand stool. Moving the furniture
        // leaves them behind unless these change too.
        addPerson(scene, {-4.9, 11, 0.05}, 254, true);
        addPerson(scene, {1.9, 10.9, 0.05}, 255, true);
        for (int i = 0; i < 7; ++i) {
            addTree(scene, {rng.range(-20, 20), rng.range(24, 34), 0}, parkTree(rng));
        }
        addBackdropBuildings(scene, 256, 75);
    });
}

// --- 6: the pond and its footbridge --------------------------------------------------------------

QImage pond(QSize size)
{
    ShotSetup shot;
    shot.eye = {-7, -3, 1.5};
    shot.yaw = 14;
    shot.pitch = -1;
    shot.fov = 64;
    shot.lensShift = 0.05;
    shot.sky = SkyStyle::Day;
    shot.sunX = 0.25;
    shot.lighting = dayLight();
    shot.lighting.sun = Vec3{0.6, 0.6, -0.5}.normalized();
    shot.lighting.sunTint = QColor{255, 232, 200};
    shot.lighting.haze = QColor{0xDD, 0xE4, 0xE6};
    shot.lighting.hazeDistance = 500;
    shot.seed = 2606;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{261};
        scene.addGround(groundRect(-300, -60, 300, 400), flat(QColor{0x86, 0xA2, 0x60}), {}, 0);
        pave(scene, -60, -20, 60, 70, Surface::Grass, 261, 6);
        // A wobble of 0.1 keeps the outline within 15 per cent of the ellipse, so the pond can
        // reach at most y 4.75 to 39.25. The same points feed the surface and the reflection
        // below.
        const std::vector<Vec3> water{organic({0, 22, 0.01}, 24, 15, rng, 36, 0.1)};
        scene.addGround(water, textured(surfaceTexture(Surface::Water, 262), QColor{0x4B, 0x86, 0x9E}), {}, 6);
        scene.setWater(Scene::Water{.polygons = {water}, .reflectivity = 0.62, .ripple = 2});
        // A timber footbridge across the narrow end.
        const Material timber{flat(QColor{0x9E, 0x70, 0x48})};
        const Material rail{flat(QColor{0x6E, 0x4E, 0x34})};
        // Running from y 4 to 40, the bridge is longer than the pond can ever be in that
        // direction, so both ends rest on land.
        scene.addBox({3, 4, 0.5}, {5.2, 40, 0.7}, timber, timber);
        // Steps of 3 land exactly on 40, which is why the bound is inclusive: thirteen pairs of
        // posts. They stand on the ground and rise to 1.7, the top of the handrails, one metre
        // above the deck.
        for (double y = 4; y <= 40; y += 3) {
            for (const double x : {3.0, 5.1}) {
                scene.addBox({x, y, 0}, {x + 0.12, y + 0.12, 1.7}, rail, rail);
            }
        }
        scene.addBox({3, 4, 1.6}, {3.1, 40, 1.7}, rail, rail, false);
        scene.addBox({5.1, 4, 1.6}, {5.2, 40, 1.7}, rail, rail, false);
        // Reeds and lilies at the water's edge.
        for (int i = 0; i < 60; ++i) {
            // Clumps follow an ellipse half a metre inside the pond's nominal 24 by 15. Those near
            // the camera's end of the bridge, with x from 1 to 7 and y below 12, are left out so
            // the bridge stays visible.
            const double a{rng.range(0, 2 * M_PI)};
            const Vec3 edge{std::cos(a) * 23.5, 22 + std::sin(a) * 14.5, 0};
            if (edge.y < 12 && std::abs(edge.x - 4) < 3) {
                continue;
            }
            addGrassClump(scene, edge, rng.range(0.9, 1.6), QColor{0x6E, 0x8C, 0x44}, rng.next(), true);
        }
        // The lily pads keep to the left of the bridge. Heights are layered: water at 0.01, pad at
        // 0.02 and flower at 0.03. About a third of the pads get a flower.
        for (int i = 0; i < 24; ++i) {
            const Vec3 at{rng.range(-16, -2), rng.range(12, 30), 0.02};
            scene.addGround(groundCircle(at, rng.range(0.3, 0.5), 10), flat(QColor{0x5E, 0x8A, 0x4A}), {}, 0);
            if (rng.chance(0.35)) {
                scene.addGround(groundCircle(at + Vec3{0.1, 0, 0.01}, 0.12, 8), flat(QColor{0xF4, 0xC6, 0xD4}), {}, 0);
            }
        }
        addTree(scene, {-22, 8, 0}, TreeLook{.kind = TreeKind::Willow, .height = 11, .crownRadius = 4.8, .foliage = QColor{0x8A, 0xA4, 0x5A}, .seed = 263});
        for (int i = 0; i < 5; ++i) {
            addTree(scene, {18.0 + i * 3, 6.0 + i * 6, 0}, TreeLook{.kind = TreeKind::Birch, .height = rng.range(10, 13), .crownRadius = 2.4, .foliage = QColor{0x8C, 0xB0, 0x5A}, .seed = rng.next()});
        }
        for (int i = 0; i < 12; ++i) {
            addTree(scene, {rng.range(-40, 40), rng.range(42, 56), 0}, parkTree(rng, 1.1));
        }
        // 0.7 is the top of the bridge deck, so these two stand on it, between the rails.
        addPerson(scene, {4.1, 18, 0.7}, 264);
        addPerson(scene, {4.3, 20, 0.7}, 265);
        addPerson(scene, {-10, 4, 0}, 266);
        addBackdropBuildings(scene, 267, 120);
    });
}

// --- 7: track and courts -----------------------------------------------------------------------

void addOval(Scene& scene, double rx, double straight, double lane, const Material& material, double z)
{
    // A running-track ring from `rx` outwards by `lane`, as quads around the stadium shape.
    auto point = [straight](double t, double r) {
        // t runs 0..4: straight, bend, straight, bend.
        if (t < 1) {
            // For a straight of 40 and r of 18, t = 0 gives (18, -20), t = 1 gives (18, 20), t =
            // 1.5 the top of the bend at (0, 38), t = 2 gives (-18, 20), and t = 4 is back at the
            // start. Each branch begins where the one before it ended; an edit that breaks this
            // tears the ring.
            return Vec3{r, -straight / 2 + straight * t, 0};
        }
        if (t < 2) {
            const double a{(t - 1) * M_PI};
            return Vec3{std::cos(a) * r, straight / 2 + std::sin(a) * r, 0};
        }
        if (t < 3) {
            return Vec3{-r, straight / 2 - straight * (t - 2), 0};
        }
        // The angle goes on from pi to two pi, so this bend swings below the lower straight and
        // joins the first one again.
        const double a{M_PI + (t - 3) * M_PI};
        return Vec3{std::cos(a) * r, -straight / 2 + std::sin(a) * r, 0};
    };
    // 96 steps are 24 for each of the four parts, so the changes from straight to bend fall
    // exactly on quad edges. A count not divisible by four would cut across those corners.
    constexpr int steps{96};
    for (int i = 0; i < steps; ++i) {
        const double t0{4.0 * i / steps};
        const double t1{4.0 * (i + 1) / steps};
        const Vec3 lift{0, 0, z};
        scene.addGround({point(t0, rx) + lift, point(t1, rx) + lift, point(t1, rx + lane) + lift, point(t0, rx + lane) + lift},
                        material, {}, 0);
    }
}

QImage sportsGround(QSize size)
{
    ShotSetup shot;
    shot.eye = {-44, -20, 13};
    shot.yaw = 62;
    shot.pitch = -17;
    shot.fov = 64;
    shot.sky = SkyStyle::Day;
    shot.sunX = 0.3;
    shot.lighting = dayLight();
    shot.seed = 2707;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{271};
        scene.addGround(groundRect(-400, -200, 400, 400), flat(QColor{0x86, 0xA2, 0x60}), {}, 0);
        pave(scene, -80, -90, 90, 90, Surface::Grass, 271, 8);
        // Track: a red ring with white lane lines around a pitch.
        const auto rubber{surfaceTexture(Surface::Rubber, 272)};
        const Material red{textured(rubber, QColor{0xC5, 0x6A, 0x4E})};
        const Material white{flat(QColor{0xF4, 0xF2, 0xEC})};
        addOval(scene, 18, 40, 6, red, 0.005);
        // Six lanes of one metre need seven lines, hence the inclusive bound. Subtracting 0.03
        // centres each line, 0.06 wide, on its radius: the first covers 17.97 to 18.03. The lines
        // lie at 0.008, above the track at 0.005.
        for (int lane = 0; lane <= 6; ++lane) {
            addOval(scene, 18 + lane * 1.0 - 0.03, 40, 0.06, white, 0.008);
        }
        pave(scene, -16, -24, 16, 24, Surface::Grass, 273, 6);
        const double stripes{6};
        // Eight bands of 6 fill the 48 metres from -24 to 24. Alternate ones get white at alpha
        // 18, about 7 per cent, so the grass texture still shows through. They lie at 0.006, under
        // the pitch lines at 0.01.
        for (int i = 0; i < 8; ++i) {
            if (i % 2 == 0) {
                scene.addGround(groundRect(-16, -24 + i * stripes, 16, -24 + (i + 1) * stripes, 0.006),
                                flat(QColor{255, 255, 255, 18}), {}, 0);
            }
        }
        for (const auto& r : {groundRect(-15, -23, 15, -22.9, 0.01), groundRect(-15, 22.9, 15, 23, 0.01),
                              groundRect(-15, -23, -14.9, 23, 0.01), groundRect(14.9, -23, 15, 23, 0.01),
                              groundRect(-15, -0.05, 15, 0.05, 0.01)}) {
            scene.addGround(r, white, {}, 0);
        }
        const Material goal{flat(QColor{0xF4, 0xF2, 0xEC})};
        // The goals are centred on the pitch's end lines, with 7.2 between the posts. The crossbar
        // takes up the top 0.1 of the posts, so the three boxes overlap at the corners.
        for (const double y : {-23.0, 23.0}) {
            scene.addBox({-3.7, y - 0.06, 0}, {-3.6, y + 0.06, 2.4}, goal, goal);
            scene.addBox({3.6, y - 0.06, 0}, {3.7, y + 0.06, 2.4}, goal, goal);
            scene.addBox({-3.7, y - 0.06, 2.3}, {3.7, y + 0.06, 2.4}, goal, goal);
        }
        // Basketball court beside the track.
        pave(scene, 30, -14, 46, 14, Surface::RubberBlue, 274, 4);
        for (const auto& r : {groundRect(30.5, -13.5, 45.5, -13.4, 0.01), groundRect(30.5, 13.4, 45.5, 13.5, 0.01),
                              groundRect(30.5, -13.5, 30.6, 13.5, 0.01), groundRect(45.4, -13.5, 45.5, 13.5, 0.01),
                              groundRect(30.5, -0.05, 45.5, 0.05, 0.01)}) {
            scene.addGround(r, white, {}, 0);
        }
        const Material post{flat(QColor{0x3A, 0x3D, 0x42})};
        for (const double y : {-13.0, 13.0}) {
            // The hoops' posts stand at x 38, the middle of a court that spans 30 to 46, and the
            // boards reach 0.9 either side of that.
            scene.addBox({37.9, y - 0.1, 0}, {38.1, y + 0.1, 3.2}, post, post);
            scene.addPanel({{37.1, y, 2.9}, {38.9, y, 2.9}, {38.9, y, 3.9}, {37.1, y, 3.9}}, flat(QColor{0xF4, 0xF2, 0xEC, 230}));
        }
        // A low stand along the home straight.
        const Material seats{flat(QColor{0x4F, 0x86, 0xA6})};
        for (int row = 0; row < 4; ++row) {
            // Rows step up away from the track: the first spans x -31.4 to -30.5 at height 0.45,
            // the fourth -34.1 to -33.2 at 1.8. Each box starts at the ground, so nothing is open
            // underneath.
            scene.addBox({-30.5 - (row + 1) * 0.9, -22, 0}, {-30.5 - row * 0.9, 22, 0.45 * (row + 1)}, seats,
                         flat(QColor{0xD9, 0xD4, 0xCA}));
        }
        for (int i = 0; i < 14; ++i) {
            const double t{rng.range(0, 1)};
            const double a{t * 2 * M_PI};
            const double r{21};
            addPerson(scene, {std::cos(a) * r, (std::sin(a) > 0 ? 20 : -20) + std::sin(a) * 2, 0}, rng.next());
        }
        for (int i = 0; i < 14; ++i) {
            addPerson(scene, {rng.range(-12, 12), rng.range(-20, 20), 0}, rng.next());
        }
        for (int i = 0; i < 6; ++i) {
            addPerson(scene, {rng.range(31, 45), rng.range(-12, 12), 0}, rng.next());
        }
        for (int i = 0; i < 10; ++i) {
            const int row{rng.between(0, 3)};
            // This repeats the arithmetic of the stand above: the middle of a row and its top. Row
            // 2 gives x -32.75 and height 1.35. Both places must change together.
            addPerson(scene, {-30.5 - row * 0.9 - 0.45, rng.range(-18, 18), 0.45 * (row + 1)}, rng.next(), true);
        }
        for (int i = 0; i < 30; ++i) {
            // Both coordinates use a radius of at least 55, so trees stay outside the track, the
            // court and the stand, and the camera, about 48 from the origin, is inside their ring.
            const double a{rng.range(0, 2 * M_PI)};
            addTree(scene, {std::cos(a) * rng.range(55, 70), std::sin(a) * rng.range(55, 75), 0}, parkTree(rng, 1.1));
        }
        addBackdropBuildings(scene, 275, 95);
    });
}

// --- 8: flower beds along a gravel walk ----------------------------------------------------------

QImage flowerBeds(QSize size)
{
    ShotSetup shot;
    shot.eye = {0.5, -4, 1.3};
    shot.yaw = 8;
    shot.pitch = -7;
    shot.fov = 64;
    shot.lensShift = 0.04;
    shot.sky = SkyStyle::Day;
    shot.sunX = 0.7;
    shot.lighting = dayLight();
    shot.lighting.sun = Vec3{-0.4, 0.7, -0.6}.normalized();
    shot.seed = 2808;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{281};
        scene.addGround(groundRect(-300, -60, 300, 400), flat(QColor{0x86, 0xA2, 0x60}), {}, 0);
        pave(scene, -40, -10, 40, 80, Surface::Meadow, 281, 6);
        const auto gravel{surfaceTexture(Surface::Gravel, 282)};
        const auto path{curve({0, -6, 0}, {6, 60, 0}, 6)};
        // The strip lies at its default height of 0.005, while the beds are at 0.01, so a bed that
        // reaches the walk covers the gravel's edge.
        addStrip(scene, path, 2.2, textured(gravel, QColor{0xC4, 0xBB, 0xAB}));
        const auto bed{surfaceTexture(Surface::FlowerBed, 283)};
        for (int i = 0; i < 8; ++i) {
            const double side{i % 2 == 0 ? -1.0 : 1.0};
            // Beds alternate sides and move 0.7 to the right for each step back, in keeping with a
            // walk that ends at x 6. The last centre is at y 37.9.
            const Vec3 centre{side * rng.range(3.4, 4.6) + i * 0.7, 1.5 + i * 5.2, 0.01};
            scene.addGround(organic(centre, rng.range(2.6, 3.4), rng.range(2.0, 2.8), rng), textured(bed, QColor{0x54, 0x42, 0x33}),
                            {}, 3);
            // The offsets of at most 2 and 1.5 are smaller than the least radii a bed can have,
            // 2.6 and 2.0, which keeps the planting gathered on the soil.
            for (int f = 0; f < 22; ++f) {
                addFlowers(scene, centre + Vec3{rng.range(-2, 2), rng.range(-1.5, 1.5), 0}, rng.range(0.35, 0.6), bloom(rng),
                           rng.next());
            }
            for (int g = 0; g < 3; ++g) {
                addGrassClump(scene, centre + Vec3{rng.range(-1.5, 1.5), rng.range(-1, 1), 0}, rng.range(0.8, 1.3),
                              QColor{0xA8, 0xA0, 0x6A}, rng.next(), true);
            }
            // Multiplying by `side` puts the shrub on the half of the bed away from the walk, so
            // it does not hide the flowers.
            addShrub(scene, centre + Vec3{side * 2.2, 1.5, 0}, 0.8, QColor{0x4E, 0x7A, 0x44}, rng.next());
        }
        for (int i = 0; i < 18; ++i) {
            addFlowers(scene, {(i % 2 == 0 ? -1.6 : 1.6) + i * 0.05, 1.0 + i * 2.4, 0}, 0.35, bloom(rng), rng.next());
        }
        addBench(scene, {3.4, 16, 0}, 270, QColor{0x8E, 0x62, 0x3E});
        addPerson(scene, {3.2, 16.2, 0.05}, 284, true);
        addPerson(scene, {1.2, 30, 0}, 285);
        addPerson(scene, {2.0, 38, 0}, 286);
        // Every fourth tree, starting with the first, is in blossom: four of the fourteen. The
        // kind and the pink foliage test the same condition and have to stay in step.
        for (int i = 0; i < 14; ++i) {
            addTree(scene, {rng.range(-30, 30), rng.range(48, 62), 0},
                    TreeLook{.kind = i % 4 == 0 ? TreeKind::Blossom : TreeKind::Round, .height = rng.range(7, 10), .crownRadius = rng.range(2.4, 3.2), .foliage = i % 4 == 0 ? QColor{0xD8, 0xA8, 0xB8} : QColor{0x68, 0x92, 0x48}, .seed = rng.next()});
        }
        addBlock(scene, footprint(-50, 92, 0, 115), 7, buildingLook(FacadeStyle::Terracotta, 287, 16));
        addBlock(scene, footprint(10, 98, 60, 120), 9, buildingLook(FacadeStyle::WhiteBalconies, 288, 16));
    });
}

// --- 9: a dry stream and rock garden ---------------------------------------------------------------

QImage rockGarden(QSize size)
{
    ShotSetup shot;
    shot.eye = {-2, -5, 1.6};
    shot.yaw = 10;
    shot.pitch = -6;
    shot.fov = 62;
    shot.sky = SkyStyle::Overcast;
    shot.lighting = overcastLight();
    shot.seed = 2909;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{291};
        scene.addGround(groundRect(-300, -60, 300, 400), flat(QColor{0x7E, 0x98, 0x5A}), {}, 0);
        pave(scene, -40, -10, 40, 70, Surface::Grass, 291, 6);
        const auto gravel{surfaceTexture(Surface::Gravel, 292)};
        // The negative bend bows the stream to the right: its midpoint, (2.5, 22) on the straight
        // line, moves to about (9.4, 20.7).
        const auto stream{curve({-3, -6, 0}, {8, 50, 0}, -7)};
        addStrip(scene, stream, 3.4, textured(gravel, QColor{0xC4, 0xBB, 0xAB}));
        // Rocks along the stream, big ones first.
        for (std::size_t i = 1; i + 1 < stream.size(); ++i) {
            for (const double side : {-1.0, 1.0}) {
                if (rng.chance(0.7)) {
                    // Using both neighbours gives a direction that averages the two segments, so
                    // the rocks follow the curve smoothly. The offset of 1.6 to 2.4 straddles the
                    // edge of the gravel, which lies 1.7 from the centre line.
                    const Vec3 along{(stream[i + 1] - stream[i - 1]).normalized()};
                    const Vec3 normal{-along.y, along.x, 0};
                    addRock(scene, stream[i] + normal * (side * rng.range(1.6, 2.4)), rng.range(0.25, 0.7), rng.next());
                }
            }
        }
        addRock(scene, {1.5, 8, 0}, 1.1, 293);
        addRock(scene, {-4.5, 14, 0}, 1.4, 294);
        // Stepping stones across, and planting.
        for (int i = 0; i < 5; ++i) {
            scene.addGround(groundCircle({-6.0 + i * 1.5, 20 + i * 0.3, 0.02}, 0.42, 12), flat(QColor{0xA9, 0xA3, 0x99}), {}, 0);
        }
        for (int i = 0; i < 40; ++i) {
            const Vec3 at{rng.range(-14, 14), rng.range(2, 36), 0};
            addGrassClump(scene, at, rng.range(0.5, 1.1), rng.chance(0.5) ? QColor{0xB0, 0xA4, 0x6A} : QColor{0x6E, 0x8E, 0x4A},
                          rng.next(), rng.chance(0.5));
        }
        for (int i = 0; i < 6; ++i) {
            addTree(scene, {rng.range(-14, 14), rng.range(10, 40), 0}, TreeLook{.kind = TreeKind::Conifer, .height = rng.range(2.5, 4.5), .crownRadius = 1.0, .foliage = QColor{0x3E, 0x62, 0x44}, .seed = rng.next()});
        }
        // This tree and the next are accents with fixed positions and seeds, so they stay as they
        // are when the random planting changes.
        addTree(scene, {6, 14, 0}, TreeLook{.kind = TreeKind::Round, .height = 5, .crownRadius = 2.2, .foliage = QColor{0xB5, 0x43, 0x2F}, .seed = 295});
        addTree(scene, {-9, 30, 0}, TreeLook{.kind = TreeKind::Round, .height = 6, .crownRadius = 2.6, .foliage = QColor{0xC0, 0x6A, 0x38}, .seed = 296});
        addBench(scene, {-6, 9, 0}, 80, QColor{0x7E, 0x5A, 0x3A});
        for (int i = 0; i < 10; ++i) {
            addTree(scene, {rng.range(-30, 30), rng.range(45, 60), 0}, parkTree(rng, 1.1, QColor{0x5A, 0x7A, 0x48}));
        }
        addPerson(scene, {-2.2, 20.3, 0}, 297);
        addBackdropBuildings(scene, 298, 90);
    });
}

// --- 10: the courtyard garden after dark ---------------------------------------------------------

QImage eveningGarden(QSize size)
{
    ShotSetup shot;
    shot.eye = {-1, -6, 1.6};
    shot.yaw = 6;
    shot.pitch = 4;
    shot.fov = 66;
    shot.lensShift = 0.05;
    shot.sky = SkyStyle::Night;
    shot.sunX = 0.8;
    shot.lighting = nightLight();
    shot.seed = 3010;
    shot.bloom = 0.6;
    shot.vignette = 0.35;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{301};
        scene.addGround(groundRect(-300, -60, 300, 400), flat(QColor{0x1E, 0x26, 0x2A}), {}, 0);
        pave(scene, -30, -10, 30, 50, Surface::Grass, 301, 6);
        // A night tint over the whole lawn: alpha 170 covers about two thirds of the grass colour
        // with dark blue. At 0.004 it lies above the grass but below the walk at 0.005, so the
        // granite keeps its own colour.
        scene.addGround(groundRect(-30, -10, 30, 50, 0.004), flat(QColor{10, 16, 30, 170}), {}, 0);
        const auto granite{surfaceTexture(Surface::Granite, 302)};
        const auto walk{curve({0, -8, 0}, {2, 46, 0}, 4)};
        addStrip(scene, walk, 2.4, textured(granite, QColor{0x6A, 0x66, 0x62}));
        // Odd points only, which gives twelve pairs from the 25 points. The offset is plainly
        // along x because the walk runs mostly along y; 1.6 leaves about 0.4 between its edge and
        // the bollards.
        for (std::size_t i = 1; i < walk.size(); i += 2) {
            addBollard(scene, walk[i] + Vec3{-1.6, 0, 0}, true);
            addBollard(scene, walk[i] + Vec3{1.6, 0, 0}, true);
        }
        // Festoon lights strung across the garden.
        for (int line = 0; line < 3; ++line) {
            const double y{10.0 + line * 10};
            // Twenty-five bulbs from x -14 to 14. The sine lets the string sag from 4.2 at its
            // ends to 3.0 in the middle, and the y term makes it cross the garden at a slight
            // slant.
            for (int i = 0; i <= 24; ++i) {
                const double t{i / 24.0};
                const Vec3 at{-14 + 28 * t, y + 2 * t, 4.2 - 1.2 * std::sin(t * M_PI)};
                scene.addSprite(at, [](QPainter& p, const SpriteContext& c) {
                    // Sizes follow the scale at the bulb's distance, with a floor in pixels so
                    // that far ones do not vanish. At 40 pixels per metre the glow is 20 and the
                    // bulb 2.4; at 4 pixels per metre the floors of 2 and 0.8 apply.
                    paintGlow(p, c.base, std::max(2.0, 0.5 * c.pxPerMetre), QColor{255, 214, 150, 170});
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor{255, 244, 220});
                    p.drawEllipse(c.base, std::max(0.8, 0.06 * c.pxPerMetre), std::max(0.8, 0.06 * c.pxPerMetre));
                });
            }
        }
        for (const double y : {8.0, 18.0, 28.0}) {
            addBench(scene, {-3.2, y, 0}, 90, QColor{0x5E, 0x44, 0x30});
            addPerson(scene, {-3.0, y, 0.05}, rng.next(), true);
        }
        for (int i = 0; i < 8; ++i) {
            addPerson(scene, {rng.range(-1, 3), rng.range(4, 40), 0}, rng.next());
        }
        for (int i = 0; i < 12; ++i) {
            addTree(scene, {(i % 2 == 0 ? -1 : 1) * rng.range(8, 16), 4.0 + i * 3.5, 0}, parkTree(rng, 1.0, QColor{0x2E, 0x3E, 0x34}));
        }
        // Two blocks close the far end and two stand along the sides, so lit windows surround the
        // garden.
        addBlock(scene, footprint(-60, 44, -4, 64), 9, buildingLook(FacadeStyle::Stone, 303, 16, true, 0.72, 0.55));
        addBlock(scene, footprint(0, 50, 56, 70), 12, buildingLook(FacadeStyle::WhiteBalconies, 304, 16, true, 0.72, 0.55));
        addBlock(scene, footprint(-44, -10, -24, 40), 8, buildingLook(FacadeStyle::Terracotta, 305, 16, true, 0.72, 0.5));
        addBlock(scene, footprint(24, -10, 44, 44), 8, buildingLook(FacadeStyle::Brick, 306, 16, true, 0.72, 0.5));
    });
}

// --- 11: the amphitheatre steps ------------------------------------------------------------------

QImage amphitheatre(QSize size)
{
    ShotSetup shot;
    shot.eye = {-2, -9, 2.4};
    shot.yaw = 6;
    shot.pitch = 4;
    shot.fov = 64;
    shot.lensShift = 0.05;
    shot.sky = SkyStyle::Golden;
    shot.sunX = 0.85;
    shot.lighting = goldenLight();
    shot.lighting.sun = Vec3{-0.7, 0.5, -0.45}.normalized();
    shot.lighting.hazeDistance = 900;
    shot.seed = 3111;
    shot.bloom = 0.2;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{311};
        scene.addGround(groundRect(-300, -60, 300, 400), flat(QColor{0x86, 0x9A, 0x58}), {}, 0);
        pave(scene, -40, -10, 40, 60, Surface::Grass, 311, 6);
        pave(scene, -12, -4, 12, 6, Surface::Granite, 312, 4);
        const Material concrete{flat(QColor{0xC9, 0xC3, 0xB8})};
        const Material timber{flat(QColor{0xA8, 0x7A, 0x50})};
        // Each row goes back 1.2 and up 0.45, from height 0.45 at y 6 to 3.15 at y 13.2. The boxes
        // are solid down to the ground. The timber covers only the front part of a step, which
        // leaves the rest as a walkway.
        for (int row = 0; row < 7; ++row) {
            const double y0{6 + row * 1.2};
            const double z{0.45 * (row + 1)};
            scene.addBox({-11, y0, 0}, {11, y0 + 1.2, z}, concrete, concrete);
            scene.addBox({-9, y0 + 0.05, z}, {9, y0 + 0.65, z + 0.06}, timber, timber, false);
            for (const double x : {-11.0, 11.0}) {
                // The shrubs sit 0.8 in from the ends of a step, at 10.2 either side, between the
                // timber that stops at 9 and the edge at 11.
                addShrub(scene, {x + (x < 0 ? 0.8 : -0.8), y0 + 0.6, z}, 0.6, QColor{0x5A, 0x80, 0x46}, rng.next());
            }
        }
        for (int i = 0; i < 26; ++i) {
            // A row is picked at random and the sitter placed by the same formulas as the steps:
            // row 3 gives y 9.9 and height 1.8. The extra 0.3 puts them on the timber.
            const int row{rng.between(0, 6)};
            addPerson(scene, {rng.range(-8.5, 8.5), 6.3 + row * 1.2, 0.45 * (row + 1)}, rng.next(), true);
        }
        // A small stage with a musician or two.
        const auto deck{surfaceTexture(Surface::Deck, 313)};
        // The stage stands between the camera and the steps. Its top is 0.5, the height given to
        // the two performers below.
        scene.addBox({-4, -1.5, 0}, {4, 2.5, 0.5}, flat(QColor{0x6E, 0x52, 0x3A}), textured(deck, QColor{0xA5, 0x76, 0x4E}));
        addPerson(scene, {-1, 0.8, 0.5}, 314);
        addPerson(scene, {1.2, 0.5, 0.5}, 315);
        for (int i = 0; i < 10; ++i) {
            addTree(scene, {(i % 2 == 0 ? -1 : 1) * rng.range(14, 22), rng.range(0, 24), 0}, parkTree(rng, 1.1));
        }
        for (int i = 0; i < 12; ++i) {
            addTree(scene, {rng.range(-20, 20), rng.range(20, 30), 0}, parkTree(rng, 1.2));
        }
        addBackdropBuildings(scene, 316, 60);
    });
}

// --- 12: the riverside cycle path ----------------------------------------------------------------

QImage cyclePath(QSize size)
{
    ShotSetup shot;
    shot.eye = {5.5, -5, 1.6};
    shot.yaw = -12;
    shot.pitch = 0;
    shot.fov = 64;
    shot.lensShift = 0.08;
    shot.sky = SkyStyle::Day;
    shot.sunX = 0.2;
    shot.lighting = dayLight();
    shot.lighting.sun = Vec3{0.7, 0.4, -0.6}.normalized();
    shot.seed = 3212;
    shot.skyline = QColor{0xB4, 0xC2, 0xCE};
    shot.skylineHeight = 0.05;
    return renderShot(size, shot, [](Scene& scene, double) {
        RandomSource rng{321};
        scene.addGround(groundRect(-400, -60, 400, 600), flat(QColor{0x86, 0xA2, 0x60}), {}, 0);
        pave(scene, -60, -10, 60, 300, Surface::Grass, 321, 8);
        // Asks for 40 steps instead of the default, so `lane` holds 41 points, as does `walk`,
        // which is built from it. The indices drawn further down rely on that length.
        const auto lane{curve({0, -8, 0}, {-30, 260, 0}, 14, 40)};
        addStrip(scene, lane, 3.0, textured(surfaceTexture(Surface::Rubber, 322), QColor{0xC5, 0x6A, 0x4E}));
        std::vector<Vec3> walk;
        for (const auto& p : lane) {
            // The footpath is the cycle lane moved 3.6 to the right. Half widths of 1.5 and 1.3
            // leave a verge of about 0.8 between the two strips.
            walk.push_back(p + Vec3{3.6, 0, 0});
        }
        addStrip(scene, walk, 2.6, textured(surfaceTexture(Surface::Paving, 323), QColor{0xD6, 0xD0, 0xC5}), 0.006);
        // Dashes cover the first half of every second segment. The lane is roughly 270 long in 40
        // segments of about 6.7, so a dash is about 3.4 long and repeats every 13.5.
        for (std::size_t i = 0; i + 1 < lane.size(); ++i) {
            if (i % 2 == 0) {
                const Vec3 a{lane[i] + Vec3{0, 0, 0.01}};
                const Vec3 b{a + (lane[i + 1] - lane[i]) * 0.5};
                const Vec3 side{Vec3{-(b - a).y, (b - a).x, 0}.normalized() * 0.06};
                scene.addGround({a - side, b - side, b + side, a + side}, flat(QColor{0xF4, 0xF2, 0xEC}), {}, 0);
            }
        }
        // Trees flank both strips: 4.5 to the left of the lane and 8.5 to the right, beyond the
        // footpath. Lamps go with every second pair, at 5.3, just past the footpath's outer edge
        // at 4.9.
        for (std::size_t i = 3; i < lane.size(); i += 2) {
            addTree(scene, lane[i] + Vec3{-4.5 + rng.range(-1, 1), 0, 0}, parkTree(rng, 1.1));
            addTree(scene, lane[i] + Vec3{8.5 + rng.range(-1, 1), 0, 0}, parkTree(rng, 1.0));
            if (i % 4 == 1) {
                addLamp(scene, lane[i] + Vec3{5.3, 0, 0}, 4.5, false);
            }
        }
        for (int i = 0; i < 7; ++i) {
            // The largest index asked for here is 30, and 34 for the walkers. Both are below 41
            // but above what the default number of steps would give, so lowering the steps means
            // lowering these bounds too.
            const std::size_t at{static_cast<std::size_t>(rng.between(2, 30))};
            addCyclist(scene, lane[at] + Vec3{rng.range(-0.6, 0.6), 0, 0}, rng.next(), rng.chance(0.5));
        }
        for (int i = 0; i < 10; ++i) {
            const std::size_t at{static_cast<std::size_t>(rng.between(1, 34))};
            addPerson(scene, walk[at] + Vec3{rng.range(-0.8, 0.8), 0, 0}, rng.next());
        }
        addBackdropBuildings(scene, 324, 300);
    });
}

} // namespace

// Picks the scene by number; 0 is the cover view of the fountain that 4 shows from the front. Only
// number 1 reads `site`; the other scenes are built from fixed coordinates and seeds.
QImage renderLandscaping(int number, QSize size, const SiteBackdrop& site)
{
    switch (number) {
    case 0:
        return fountainSquare(size, true);
    case 1:
        return courtyardAerial(size, site);
    case 2:
        return playground(size);
    case 3:
        return alley(size);
    case 4:
        return fountainSquare(size, false);
    case 5:
        return pergola(size);
    case 6:
        return pond(size);
    case 7:
        return sportsGround(size);
    case 8:
        return flowerBeds(size);
    case 9:
        return rockGarden(size);
    case 10:
        return eveningGarden(size);
    case 11:
        return amphitheatre(size);
    // Number 12 has no case of its own and arrives here, together with any number outside the
    // list, so a picture is produced for those as well and an error is never reported.
    default:
        return cyclePath(size);
    }
}

} // namespace marlowen::demo
