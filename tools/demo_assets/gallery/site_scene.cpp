/*
 * Turns a drawn site plan into a 3D scene measured in metres. Plan coordinates pass through one
 * conversion that scales them and flips y, and ground, water, buildings, lights and trees are all
 * placed from the result. The scene's camera must be set up before the site is added, because
 * background blocks and trees are culled against its viewport, depth and projection. Plain city
 * blocks fill the surroundings outside the plan.
 */
#include "demo_assets/gallery/site_scene.h"

#include "demo_assets/gallery/gallery_kit.h"
#include "demo_assets/gallery/scene_props.h"
#include "demo_assets/image_effects.h"
#include "demo_assets/random_source.h"
#include "demo_assets/site_plan/site_world.h"

#include <cmath>
#include <map>

namespace marlowen::demo {

namespace {

// Converts an outline point by point and returns an open ring: a square stored as five points, the
// last repeating the first, comes back as four. An empty polygon stays empty.
[[nodiscard]] QPolygonF toMetres(const QPolygonF& plan)
{
    QPolygonF out;
    for (const auto& p : plan) {
        out.push_back(siteToMetres(p));
    }
    // Drop the closing point QPainterPath adds.
    if (out.size() > 2 && out.front() == out.back()) {
        out.removeLast();
    }
    return out;
}

// Picks the facade for a house number. Both the cached texture and the wall colour passed with it
// come from this choice, so they stay matched. Unlisted numbers, including 0, are Plain.
[[nodiscard]] FacadeStyle houseStyle(int house)
{
    switch (house) {
    case 17:
        return FacadeStyle::WhiteBalconies;
    case 146:
        return FacadeStyle::Terracotta;
    case 16:
        return FacadeStyle::Brick;
    default:
        return FacadeStyle::Plain;
    }
}

} // namespace

// Gives each water polygon as an open ring at height 0, the same level as the ground.
std::vector<std::vector<Vec3>> siteWater(const SiteBackdrop& site)
{
    std::vector<std::vector<Vec3>> out;
    for (const auto& polygon : site.model().water) {
        std::vector<Vec3> ring;
        for (const auto& p : toMetres(polygon)) {
            ring.push_back({p.x(), p.y(), 0});
        }
        out.push_back(std::move(ring));
    }
    return out;
}

// Plan y grows downwards and scene y upwards, hence the minus sign. With a scale of 0.5, plan
// point (10, 20) would become (5, -10).
QPointF siteToMetres(QPointF planPixel)
{
    return {planPixel.x() * kMetresPerPlanPixel, -planPixel.y() * kMetresPerPlanPixel};
}

void addSite(Scene& scene, const SiteBackdrop& site, const SiteLook& look)
{
    // After the y flip, a holds the smallest x and largest y, and b the largest x and smallest y.
    // That is why the rectangles below take y from b first and then from a.
    const QPointF a{siteToMetres(SiteBackdrop::groundArea().topLeft())};
    const QPointF b{siteToMetres(SiteBackdrop::groundArea().bottomRight())};
    scene.addGround(groundRect(-3000, -3000, 3000, 3000), flat(look.night ? QColor{0x2A, 0x30, 0x3C} : QColor{0xC8, 0xCB, 0xB6}), {}, 0);
    // The texture starts at the plan's top left corner and its v axis runs towards negative y,
    // which keeps the image the same way up as the plan.
    scene.addGround(groundRect(a.x(), b.y(), b.x(), a.y()), textured(site.ground(), QColor{0xD9, 0xD5, 0xCC}),
                    TextureFrame{.origin = {a.x(), a.y(), 0}, .uDir = {1, 0, 0}, .vDir = {0, -1, 0}}, 24);
    if (!look.detailArea.isEmpty()) {
        const QPointF da{siteToMetres(look.detailArea.topLeft())};
        const QPointF db{siteToMetres(look.detailArea.bottomRight())};
        scene.addGround(groundRect(da.x(), db.y(), db.x(), da.y()),
                        textured(site.detailGround(look.detailArea, look.detailScale), QColor{0xD9, 0xD5, 0xCC}),
                        TextureFrame{.origin = {da.x(), da.y(), 0}, .uDir = {1, 0, 0}, .vDir = {0, -1, 0}}, 8);
    }
    if (look.night) {
        // This translucent sheet dims the ground layers, so it has to be added after them.
        scene.addGround(groundRect(-3000, -3000, 3000, 3000), flat(QColor{8, 14, 34, 185}), {}, 0);
        for (const auto& light : site.model().lights) {
            const QPointF p{siteToMetres(light)};
            scene.addSprite({p.x(), p.y(), 6}, [](QPainter& painter, const SpriteContext& c) {
                // The radius scales with distance but has a floor in pixels: at 0.2 px per metre
                // the halo would be 1.8 px and is held at 3.
                paintGlow(painter, c.base, std::max(3.0, 9 * c.pxPerMetre), QColor{255, 200, 130, 110});
                paintGlow(painter, c.base, std::max(1.5, 1.5 * c.pxPerMetre), QColor{255, 240, 210, 230});
            });
        }
    }
    if (look.reflections) {
        scene.setWater(Scene::Water{.polygons = siteWater(site), .reflectivity = 0.6, .ripple = 3});
    }

    // Volumes sharing a house number share one facade and shopfront pair, built on first use.
    std::map<int, std::pair<TexturePtr, TexturePtr>> textures;
    auto texturesFor = [&](int house) {
        auto it{textures.find(house)};
        if (it == textures.end()) {
            const FacadeStyle style{houseStyle(house)};
            const auto seed{static_cast<std::uint64_t>(house + 5)};
            it = textures
                     .emplace(house, std::make_pair(facadeTexture({.style = style, .night = look.night || look.dusk, .litShare = look.dusk ? 0.35 : 0.5, .nightDarkening = look.dusk ? 0.3 : 0.72, .pxPerMetre = 16, .bays = 6, .floors = look.night ? 8 : 4, .seed = seed}), shopfrontTexture(house == 0 ? ShopfrontStyle::Retail : ShopfrontStyle::Lobby, look.night || look.dusk, 16, seed)))
                     .first;
        }
        return it->second;
    };
    for (const auto& volume : site.model().volumes) {
        const auto [facade, ground]{texturesFor(volume.house)};
        std::vector<QPolygonF> holes;
        for (const auto& hole : volume.holes) {
            holes.push_back(toMetres(hole));
        }
        const QPolygonF outline{toMetres(volume.outline)};
        const FacadeStyle style{houseStyle(volume.house)};
        QColor wall{facadeBaseColour(style)};
        QColor roof{volume.house != 0 ? QColor{0xEC, 0xE8, 0xE1} : QColor{0xC4, 0xC1, 0xBA}};
        if (look.night) {
            roof = mix(roof, QColor{0x10, 0x16, 0x28}, 0.8);
        }
        scene.addBuilding(outline, holes, 0, 4.5, textured(ground, wall), flat(roof), false);
        // The upper part starts on top of the 4.5 m ground storey, so its height is the remainder:
        // 6 floors make 18 m in total, 13.5 m of it here.
        scene.addBuilding(outline, holes, 4.5, volume.floors * 3.0 - 4.5, textured(facade, wall), flat(roof), true);
    }

    // Beyond the plan the city carries on: plain blocks on a grid, drawn only where the camera looks.
    {
        // The fixed seed and the order of draws define the layout. Camera tests come after a
        // cell's last draw, so moving the camera hides or shows blocks without reshuffling the
        // others. Keep new culling below the draws.
        RandomSource rng{0x0715};
        const auto plain{facadeTexture({.style = FacadeStyle::Plain, .night = look.night || look.dusk, .litShare = 0.3, .nightDarkening = look.dusk ? 0.3 : 0.72, .pxPerMetre = 8, .bays = 6, .floors = 6, .seed = 77})};
        const QRectF inner{QPointF{a.x(), b.y()}, QPointF{b.x(), a.y()}};
        const QSize view{scene.camera().viewport()};
        const QRectF frame{QPointF{-0.05 * view.width(), -0.05 * view.height()}, QPointF{1.05 * view.width(), 1.05 * view.height()}};
        const QColor roof{look.night ? QColor{0x1A, 0x1E, 0x2A} : QColor{0xC4, 0xC1, 0xBA}};
        for (double x = -1500; x < 2100; x += 95) {
            for (double y = -1900; y < 1500; y += 95) {
                const double w{rng.range(24, 50)};
                const double d{rng.range(18, 44)};
                const int floors{rng.between(3, 10)};
                if (rng.chance(0.4)) {
                    continue;
                }
                // Offsets reach 20 m and widths 50 m, so a block ends within 70 m of its 95 m
                // cell's start and neighbours cannot overlap.
                const QRectF box{x + rng.range(0, 20), y + rng.range(0, 20), w, d};
                if (box.adjusted(-20, -20, 20, 20).intersects(inner)) {
                    continue;
                }
                // Half of the 3 m per floor, so the visibility test uses the middle of the block.
                const Vec3 centre{box.center().x(), box.center().y(), floors * 1.5};
                if (scene.camera().depth(centre) < 30 || !frame.contains(scene.camera().project(centre))) {
                    continue;
                }
                scene.addBuilding(QPolygonF{box}, {}, 0, floors * 3.0, textured(plain, facadeBaseColour(FacadeStyle::Plain)),
                                  flat(roof), false);
            }
        }
    }

    const QSize view{scene.camera().viewport()};
    // Trees are tested by their foot, so the frame is widened to keep some that stand just outside
    // the picture.
    const QRectF visible{QPointF{-0.1 * view.width(), -0.3 * view.height()}, QPointF{1.1 * view.width(), 1.1 * view.height()}};
    for (const auto& spot : site.model().trees) {
        const QPointF p{siteToMetres(spot.pos)};
        const Vec3 at{p.x(), p.y(), 0};
        if (scene.camera().depth(at) < 2 || (at - scene.camera().eye()).length() > look.treeRange
            || !visible.contains(scene.camera().project(at))) {
            continue;
        }
        const double crown{spot.radius * kMetresPerPlanPixel};
        QColor foliage{mix(spot.colour, QColor{0x3F, 0x6A, 0x35}, 0.35)};
        if (look.night) {
            foliage = mix(foliage, QColor{0x0C, 0x14, 0x22}, 0.75);
        }
        // Size follows the plan radius: a 3 m crown gives an 8.7 m tree. The seed comes from the
        // plan position, so a tree keeps it in every view.
        addTree(scene, at,
                TreeLook{.kind = spot.conifer ? TreeKind::Conifer : TreeKind::Round, .height = crown * 2.9, .crownRadius = crown, .foliage = foliage, .seed = static_cast<std::uint64_t>(spot.pos.x() * 131 + spot.pos.y() * 17)});
    }
}

} // namespace marlowen::demo
