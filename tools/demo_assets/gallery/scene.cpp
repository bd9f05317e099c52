/*
 * Paints a small 3D scene with QPainter by drawing it back to front, without a depth buffer. The
 * add calls only store faces, sprites and shadow outlines, and each solid, panel or sprite gets
 * its distance from the eye as it is added. render() then needs its fixed order: ground, ground
 * shading and haze, shadows, water, backdrop, and last the items sorted by that distance. The
 * caller must have painted the sky before render(), because the water reflection starts from a
 * copy of what is already on the canvas.
 */
#include "demo_assets/gallery/scene.h"

#include "demo_assets/image_effects.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace marlowen::demo {

namespace {

// Newell's method: the (unnormalised) normal of a planar polygon, following its winding.
[[nodiscard]] Vec3 polygonNormal(const std::vector<Vec3>& polygon)
{
    // Summing over every edge makes the result independent of which corner comes first, and
    // collinear corners do no harm. A counter-clockwise unit square at z = 0 gives (0, 0, 2):
    // twice its area, pointing up.
    Vec3 n{};
    const std::size_t count{polygon.size()};
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3 a{polygon[i]};
        const Vec3 b{polygon[(i + 1) % count]};
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Plain mean of the corners, not the centre of area. It serves as the reference point for sorting
// by distance, for haze and for texture scale. An empty polygon skips the division and returns the
// start value.
[[nodiscard]] Vec3 centroid(const std::vector<Vec3>& polygon)
{
    Vec3 c{};
    for (const auto& p : polygon) {
        c = c + p;
    }
    return polygon.empty() ? c : c * (1.0 / static_cast<double>(polygon.size()));
}

// Monotone chain: after sorting by x, one pass builds the lower side and a second pass, running
// backwards, closes the upper side. Fewer than three points come back as they are, only sorted.
[[nodiscard]] std::vector<QPointF> convexHull(std::vector<QPointF> points)
{
    std::sort(points.begin(), points.end(), [](QPointF a, QPointF b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    if (points.size() < 3) {
        return points;
    }
    auto cross = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    std::vector<QPointF> hull(points.size() * 2);
    std::size_t k{0};
    for (const auto& p : points) {
        // Drops the last point while it makes a clockwise turn or none at all. Because of the <=,
        // collinear and duplicate points also go, so only true corners remain.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) {
            --k;
        }
        hull[k++] = p;
    }
    // t keeps the second pass from removing points of the finished lower side. The start index
    // skips the rightmost point, which is already in the hull.
    for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        const QPointF p{points[i - 1]};
        while (k >= t && cross(hull[k - 2], hull[k - 1], p) <= 0) {
            --k;
        }
        hull[k++] = p;
    }
    // The second pass ends on the point the first one began with, so the last entry is a repeat.
    // For a square k is 5 here and 4 corners are kept.
    hull.resize(k - 1);
    return hull;
}

// Clips a convex polygon to an axis-aligned box in x/y.
[[nodiscard]] std::vector<Vec3> clipToCell(const std::vector<Vec3>& polygon, double x0, double y0, double x1,
                                           double y1)
{
    std::vector<Vec3> current{polygon};
    // One step of Sutherland-Hodgman clipping: keeps the corners on the inner side and inserts a
    // cut point wherever an edge changes sides. Each call works on the result of the one before,
    // and a polygon wholly outside ends up empty.
    auto clip = [&current](auto inside, auto cut) {
        std::vector<Vec3> out;
        const std::size_t n{current.size()};
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 a{current[i]};
            const Vec3 b{current[(i + 1) % n]};
            if (inside(a)) {
                out.push_back(a);
            }
            if (inside(a) != inside(b)) {
                out.push_back(cut(a, b));
            }
        }
        current = std::move(out);
    };
    auto atX = [](double x) {
        // cut runs only when a and b lie on different sides of the line, so b.x - a.x cannot be
        // zero. All of a + (b - a) * t is interpolated, so z follows the slope of the edge.
        return [x](Vec3 a, Vec3 b) { return a + (b - a) * ((x - a.x) / (b.x - a.x)); };
    };
    auto atY = [](double y) {
        return [y](Vec3 a, Vec3 b) { return a + (b - a) * ((y - a.y) / (b.y - a.y)); };
    };
    clip([x0](Vec3 p) { return p.x >= x0; }, atX(x0));
    clip([x1](Vec3 p) { return p.x <= x1; }, atX(x1));
    clip([y0](Vec3 p) { return p.y >= y0; }, atY(y0));
    clip([y1](Vec3 p) { return p.y <= y1; }, atY(y1));
    return current;
}

// One slice of a building outline. The corners run south-west, south-east, north-east, north-west;
// addBuilding() relies on corners 0 and 2 to find the south and north lines.
struct Trapezoid {
    std::vector<QPointF> corners{};
    // Bottom (south) and top (north) edges lie inside the outline.
    bool southInside{false};
    bool northInside{false};
};

// Cuts a polygon with holes into trapezoids by horizontal lines through its corners.
[[nodiscard]] std::vector<Trapezoid> trapezoids(const QPolygonF& outline, const std::vector<QPolygonF>& holes)
{
    std::vector<std::pair<QPointF, QPointF>> edges;
    QPainterPath shape;
    // With odd-even filling a point inside a hole counts as outside, whatever the winding of the
    // hole.
    shape.setFillRule(Qt::OddEvenFill);
    std::vector<double> ys;
    auto take = [&](const QPolygonF& polygon) {
        shape.addPolygon(polygon);
        shape.closeSubpath();
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF a{polygon[i]};
            const QPointF b{polygon[(i + 1) % polygon.size()]};
            // An outline that repeats its first corner at the end yields a zero-length edge, which
            // is dropped here.
            if (a != b) {
                edges.emplace_back(a, b);
            }
            ys.push_back(a.y());
        }
    };
    take(outline);
    for (const auto& hole : holes) {
        take(hole);
    }
    std::sort(ys.begin(), ys.end());
    // Heights that differ only by rounding are merged, otherwise they would produce bands of
    // almost no height.
    ys.erase(std::unique(ys.begin(), ys.end(), [](double a, double b) { return std::abs(a - b) < 1e-9; }), ys.end());

    std::vector<Trapezoid> out;
    // No corner lies between two neighbouring heights, so edges cross a band from bottom to top
    // without bending. An L with corners (0,0), (10,0), (10,4), (4,4), (4,10), (0,10) has heights
    // 0, 4 and 10 and gives two pieces: x 0 to 10 below, x 0 to 4 above.
    for (std::size_t band = 0; band + 1 < ys.size(); ++band) {
        const double y0{ys[band]};
        const double y1{ys[band + 1]};
        const double ym{(y0 + y1) / 2};
        struct Crossing {
            double xm, x0, x1;
        };
        std::vector<Crossing> crossings;
        for (const auto& [a, b] : edges) {
            // Testing against the middle of the band leaves out horizontal edges, whose ends are
            // on the same side, so xAt() never divides by zero.
            if ((a.y() < ym) == (b.y() < ym)) {
                continue;
            }
            auto xAt = [&a, &b](double y) { return a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()); };
            crossings.push_back({xAt(ym), xAt(y0), xAt(y1)});
        }
        // Sorted by x at mid-height, where edges that meet in a corner on the band's border are
        // still apart. Crossings then pair up as entering and leaving the shape, which leaves the
        // holes out.
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.xm < r.xm; });
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const auto& l{crossings[i]};
            const auto& r{crossings[i + 1]};
            Trapezoid t;
            // Counter-clockwise with y pointing north.
            t.corners = {{l.x0, y0}, {r.x0, y0}, {r.x1, y1}, {l.x1, y1}};
            // Looks just past the middle of the edge. In the L above, the upper piece probes (2,
            // 3.999), which is inside, so its south side is marked as an inner one.
            t.southInside = shape.contains(QPointF{(l.x0 + r.x0) / 2, y0 - 1e-3});
            t.northInside = shape.contains(QPointF{(l.x1 + r.x1) / 2, y1 + 1e-3});
            out.push_back(std::move(t));
        }
    }
    return out;
}

} // namespace

// Builds a chain of ever smaller copies, level 0 being the full image, so that distant faces can
// be filled from a copy near their size on screen and do not flicker with fine detail.
Texture::Texture(QImage image, double metresPerTexel) : metresPerTexel_{metresPerTexel}
{
    levels_.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Stops at seven levels or once the shorter side is under 16. A 256 x 256 image gives 256,
    // 128, 64, 32, 16 and 8, so six levels.
    while (levels_.size() < 7 && std::min(levels_.back().width(), levels_.back().height()) >= 16) {
        const QImage& last{levels_.back()};
        levels_.push_back(last.scaled(last.width() / 2, last.height() / 2, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation));
    }
}

const QImage& Texture::level(int index) const
{
    return levels_[static_cast<std::size_t>(std::clamp(index, 0, levelCount() - 1))];
}

QColor SpriteContext::seen(const QColor& c) const
{
    QColor out{mix(c, hazeColour, haze)};
    // Haze changes the colour only; the alpha is put back so that translucent parts of a sprite
    // stay as translucent as they were.
    out.setAlphaF(c.alphaF());
    return out;
}

Scene::Scene(const SceneCamera& camera, const Lighting& lighting) : camera_{camera}, lighting_{lighting} {}

// Rises steeply at first and levels off towards hazeMax without passing it. At a distance equal to
// hazeDistance it has reached about 63% of hazeMax; negative distances count as zero. hazeDistance
// must not be zero.
double Scene::hazeAt(double distance) const
{
    return lighting_.hazeMax * (1.0 - std::exp(-std::max(0.0, distance) / lighting_.hazeDistance));
}

// A positive tile splits the polygon into a grid of cells. paintFace() picks one texture level per
// face from its centre, so cells let near ground stay sharp while far ground uses smaller copies.
// All cells share the same frame, so the pattern runs on across their borders.
void Scene::addGround(const std::vector<Vec3>& polygon, const Material& material, const TextureFrame& frame,
                      double tile)
{
    if (tile <= 0) {
        ground_.push_back(Face{.polygon = polygon, .material = material, .frame = frame, .normal = {0, 0, 1}, .doubleSided = true, .isGround = true});
        return;
    }
    double x0{1e18};
    double y0{1e18};
    double x1{-1e18};
    double y1{-1e18};
    for (const auto& p : polygon) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Cells overlap a little so their anti-aliased edges never show a seam.
    constexpr double overlap{0.04};
    // With tile 4 a polygon from x = 0 to 10 gives cells from -0.04 to 4.04, 3.96 to 8.04 and 7.96
    // to 12.04, each cut back to the polygon. An empty polygon leaves x0 above x1, so the loop
    // does not run.
    for (double x = x0; x < x1; x += tile) {
        for (double y = y0; y < y1; y += tile) {
            auto cell{clipToCell(polygon, x - overlap, y - overlap, x + tile + overlap, y + tile + overlap)};
            if (cell.size() >= 3) {
                ground_.push_back(Face{.polygon = std::move(cell), .material = material, .frame = frame, .normal = {0, 0, 1}, .doubleSided = true, .isGround = true});
            }
        }
    }
}

void Scene::addShadow(const std::vector<Vec3>& groundPolygon)
{
    shadows_.push_back(groundPolygon);
}

// Approximates the ellipse with 24 corners, 15 degrees apart, at the height of centre.
void Scene::addShadowEllipse(Vec3 centre, double rx, double ry)
{
    std::vector<Vec3> polygon;
    for (int i = 0; i < 24; ++i) {
        const double a{i * 2 * M_PI / 24};
        polygon.push_back(centre + Vec3{std::cos(a) * rx, std::sin(a) * ry, 0});
    }
    shadows_.push_back(std::move(polygon));
}

// Stores the solid as one item of top, bottom and side faces, and its shadow separately. The base
// must be convex and not empty, since only then does drawing the visible faces far to near, and a
// single hull for the shadow, give the right picture.
void Scene::addConvexPrism(const std::vector<Vec3>& base, Vec3 extrude, const Material& sides, const Material& cap,
                           bool castsShadow, bool roofSeams)
{
    Item item;
    const Vec3 n{polygonNormal(base)};
    // The sign makes up for the winding of the base, so normals point outwards whether the caller
    // lists the corners clockwise or not, and paintFace() can discard faces turned away from the
    // eye.
    const double s{n.dot(extrude) >= 0 ? 1.0 : -1.0};
    const Vec3 capNormal{(n * s).normalized()};
    std::vector<Vec3> top;
    for (const auto& p : base) {
        top.push_back(p + extrude);
    }
    item.faces.push_back(Face{.polygon = top, .material = cap, .frame = {Vec3{0, 0, top.front().z}}, .normal = capNormal, .roofSeams = roofSeams});
    std::vector<Vec3> bottom{base.rbegin(), base.rend()};
    item.faces.push_back(Face{.polygon = bottom, .material = cap, .frame = {Vec3{0, 0, base.front().z}}, .normal = capNormal * -1});
    const Vec3 down{(extrude * -1).normalized()};
    for (std::size_t i = 0; i < base.size(); ++i) {
        const Vec3 a{base[i]};
        const Vec3 b{base[(i + 1) % base.size()]};
        // Skips sides without length, which have no direction to normalise. They occur when a
        // building slice narrows to a triangle.
        if ((b - a).length() < 1e-6) {
            continue;
        }
        const Vec3 along{(b - a).normalized()};
        const Vec3 topA{a + extrude};
        // The texture origin slides along the wall to where the distance along it is zero, so
        // walls on one line continue each other's pattern. A wall from x = 10 to 14 starts 10 into
        // the texture. Vertically the pattern hangs from the top edge.
        Face side{.polygon = {a, b, b + extrude, topA}, .material = sides, .frame = {topA - along * topA.dot(along), along, down}, .normal = ((b - a).cross(extrude) * s).normalized()};
        item.faces.push_back(std::move(side));
    }
    Vec3 middle{};
    for (const auto& p : base) {
        middle = middle + p + extrude * 0.5;
    }
    middle = middle * (1.0 / static_cast<double>(base.size()));
    // The distance is to the middle of the solid, with half the extrusion included. paintItems()
    // orders whole items by this one number, also for the reflection.
    item.depth = (middle - camera_.eye()).length();
    items_.push_back(std::move(item));

    // The sun vector points the way the light travels, so a negative z means it shines down. A sun
    // at or below the horizon casts no shadow, and the division by sun.z below stays away from
    // zero.
    if (castsShadow && lighting_.sun.z < -1e-3) {
        std::vector<QPointF> points;
        for (const auto& p : base) {
            for (const Vec3 q : {p, p + extrude}) {
                // Follows the light down to z = 0. With sun (0.6, 0, -0.8) a point 10 up moves
                // 12.5 along it and lands 7.5 further along x.
                const Vec3 g{q + lighting_.sun * (-q.z / lighting_.sun.z)};
                points.push_back({g.x, g.y});
            }
        }
        std::vector<Vec3> hull;
        for (const auto& p : convexHull(points)) {
            hull.push_back({p.x(), p.y(), 0.02});
        }
        shadows_.push_back(std::move(hull));
    }
}

void Scene::addPrism(const std::vector<Vec3>& base, Vec3 extrude, const Material& sides, const Material& cap,
                     bool castsShadow)
{
    addConvexPrism(base, extrude, sides, cap, castsShadow, false);
}

void Scene::addBox(Vec3 low, Vec3 high, const Material& sides, const Material& top, bool castsShadow)
{
    addConvexPrism({{low.x, low.y, low.z}, {high.x, low.y, low.z}, {high.x, high.y, low.z}, {low.x, high.y, low.z}},
                   {0, 0, high.z - low.z}, sides, top, castsShadow, false);
}

// Slices the outline into trapezoids, since addConvexPrism() cannot take holes or inward corners,
// and adds each slice as an item of its own. Each slice is therefore sorted by its own distance.
void Scene::addBuilding(const QPolygonF& outline, const std::vector<QPolygonF>& holes, double base, double height,
                        const Material& walls, const Material& roof, bool castsShadow)
{
    for (const auto& piece : trapezoids(outline, holes)) {
        std::vector<Vec3> polygon;
        for (const auto& c : piece.corners) {
            polygon.push_back({c.x(), c.y(), base});
        }
        // Must be read before the call: addConvexPrism() appends exactly one item, which then sits
        // at this index.
        const std::size_t firstItem{items_.size()};
        addConvexPrism(polygon, {0, 0, height}, walls, roof, castsShadow, true);
        // Walls between two pieces of one building are inside it.
        auto& faces{items_[firstItem].faces};
        faces.erase(std::remove_if(faces.begin(), faces.end(),
                                   [&piece](const Face& f) {
                                       // Leaves the roof and the underside alone; only upright
                                       // faces can be walls between slices.
                                       if (f.polygon.size() != 4 || std::abs(f.normal.z) > 0.5) {
                                           return false;
                                       }
                                       // Slices touch only along their south and north lines, so a
                                       // wall qualifies by facing squarely that way and standing
                                       // on the line. The first corner of a side face is a base
                                       // corner, which is why polygon[0] can be compared.
                                       const bool south{f.normal.y < -0.99 && std::abs(f.polygon[0].y - piece.corners[0].y()) < 1e-9};
                                       const bool north{f.normal.y > 0.99 && std::abs(f.polygon[0].y - piece.corners[2].y()) < 1e-9};
                                       return (south && piece.southInside) || (north && piece.northInside);
                                   }),
                    faces.end());
    }
}

// The corner order decides the front: seen from the side where it runs counter-clockwise, the
// panel is visible. From behind it shows only with doubleSided.
void Scene::addPanel(const std::vector<Vec3>& polygon, const Material& material, const TextureFrame& frame,
                     bool doubleSided)
{
    Item item;
    item.faces.push_back(Face{.polygon = polygon, .material = material, .frame = frame, .normal = polygonNormal(polygon).normalized(), .doubleSided = doubleSided});
    item.depth = (centroid(polygon) - camera_.eye()).length();
    items_.push_back(std::move(item));
}

// Sorted by the distance to its base point. A positive depthBias makes it count as further away,
// so it is painted earlier; a negative one brings it forward.
void Scene::addSprite(Vec3 base, SpriteDraw draw, double depthBias)
{
    Item item;
    item.spriteBase = base;
    item.sprite = std::move(draw);
    item.depth = (base - camera_.eye()).length() + depthBias;
    items_.push_back(std::move(item));
}

void Scene::paintFace(QPainter& painter, const SceneCamera& camera, const Face& face) const
{
    Vec3 normal{face.normal};
    const Vec3 toEye{camera.eye() - face.polygon.front()};
    // The eye is behind the face. A one-sided face is dropped, a double-sided one gets its normal
    // turned round so that it is lit as the side being seen.
    if (normal.dot(toEye) <= 0) {
        if (!face.doubleSided) {
            return;
        }
        normal = normal * -1;
    }
    const QPolygonF screen{camera.projectPolygon(face.polygon)};
    if (screen.size() < 3) {
        return;
    }
    const QRectF bounds{screen.boundingRect()};
    if (bounds.width() * bounds.height() < 0.5 || !bounds.intersects(QRectF{QPointF{0, 0}, camera.viewport()})) {
        return;
    }
    const Vec3 middle{centroid(face.polygon)};
    const Material& m{face.material};
    if (m.texture) {
        // Screen pixels covered by one texel at the middle of the face. Each level doubles that,
        // and the loop goes on while the next would stay under 1.25. From 0.2 it passes 0.4 and
        // 0.8 and stops at level 2, because level 3 would give 1.6.
        const double texel{camera.scaleAt(middle) * m.texture->metresPerTexel()};
        int level{0};
        while (level + 1 < m.texture->levelCount() && texel * std::pow(2.0, level + 1) < 1.25) {
            ++level;
        }
        // Texels of a smaller copy cover more ground, so the brush step grows with the level and
        // the pattern keeps its real size.
        const double step{m.texture->metresPerTexel() * std::pow(2.0, level)};
        QBrush brush{m.texture->level(level)};
        brush.setTransform(camera.planeTransform(face.frame.origin, face.frame.uDir * step, face.frame.vDir * step));
        painter.setBrush(brush);
    } else {
        painter.setBrush(m.colour);
    }
    // The outline in the face's own colour covers the thin gaps that anti-aliasing would leave
    // between neighbouring roof slices.
    painter.setPen(face.roofSeams ? QPen{m.colour, 1.0} : QPen{Qt::NoPen});
    painter.drawPolygon(screen);
    painter.setPen(Qt::NoPen);
    if (face.isGround) {
        // Ground shading and haze are laid over all ground at once, in render().
        return;
    }

    // Shade, sunlight and haze are three translucent layers of plain colour; together they are one
    // layer whose colour and alpha follow from blending the three over black.
    double keep{1.0};
    double red{0};
    double green{0};
    double blue{0};
    auto layer = [&](const QColor& colour, double alpha) {
        if (alpha <= 0) {
            return;
        }
        // Colours are kept multiplied by their alpha while layers pile up, and keep is what still
        // shows of the face below. Two layers of alpha 0.5 leave keep at 0.25, so the combined
        // alpha is 0.75. The order of the calls matters: later layers cover earlier ones.
        red = red * (1 - alpha) + colour.redF() * alpha;
        green = green * (1 - alpha) + colour.greenF() * alpha;
        blue = blue * (1 - alpha) + colour.blueF() * alpha;
        keep *= 1 - alpha;
    };
    if (!m.emissive) {
        // 1 when the face looks straight at the sun, 0 edge-on, negative when turned away. Shade
        // fades out as sunlight comes in; emissive materials skip both and only get haze.
        const double lambert{normal.dot(lighting_.sun * -1)};
        layer(lighting_.shadeTint, lighting_.shadeStrength * (1.0 - std::clamp(lambert, 0.0, 1.0)));
        layer(lighting_.sunTint, lighting_.sunStrength * std::max(lambert, 0.0));
    }
    layer(lighting_.haze, hazeAt((middle - camera.eye()).length()));
    const double alpha{1.0 - keep};
    if (alpha > 0.004) {
        // Dividing by alpha undoes the multiplication, as QColor expects plain colours. The
        // threshold above rules out a zero divisor, and the minimum catches rounding just over 1,
        // which fromRgbF() would reject.
        painter.setBrush(QColor::fromRgbF(static_cast<float>(std::min(1.0, red / alpha)),
                                          static_cast<float>(std::min(1.0, green / alpha)), static_cast<float>(std::min(1.0, blue / alpha)),
                                          static_cast<float>(alpha)));
        painter.drawPolygon(screen);
    }
}

void Scene::render(QPainter& painter) const
{
    QImage sky;
    // The copy has to be taken before the ground covers the canvas. It is only possible when
    // painting on a QImage; on other devices sky stays null and the water step is left out.
    if (!water_.polygons.empty()) {
        if (const auto* picture{dynamic_cast<const QImage*>(painter.device())}) {
            sky = picture->copy();
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& face : ground_) {
        paintFace(painter, camera_, face);
    }

    const QSize size{camera_.viewport()};
    const double horizon{camera_.horizonY()};
    // The ground is level, so its shading is one colour everywhere: shade, then sunlight, blended
    // into a single layer.
    if (!ground_.empty() && horizon < size.height()) {
        const double lambert{std::clamp(-lighting_.sun.z, 0.0, 1.0)};
        const double shade{lighting_.shadeStrength * (1.0 - lambert)};
        const double sun{lighting_.sunStrength * lambert};
        // The two layers merged into one. With shade 0.2 and sun 0.12 the alpha is 1 - 0.8 * 0.88
        // = 0.296. The fill covers everything below the horizon, so it has to come before shadows,
        // water and items.
        const double alpha{1.0 - (1.0 - shade) * (1.0 - sun)};
        if (alpha > 0.004) {
            auto channel = [&](double shadeValue, double sunValue) {
                return std::min(1.0, (shadeValue * shade * (1.0 - sun) + sunValue * sun) / alpha);
            };
            const QColor layer{QColor::fromRgbF(
                static_cast<float>(channel(lighting_.shadeTint.redF(), lighting_.sunTint.redF())),
                static_cast<float>(channel(lighting_.shadeTint.greenF(), lighting_.sunTint.greenF())),
                static_cast<float>(channel(lighting_.shadeTint.blueF(), lighting_.sunTint.blueF())),
                static_cast<float>(alpha))};
            const double from{std::max(horizon, 0.0)};
            painter.fillRect(QRectF{0, from, static_cast<double>(size.width()), size.height() - from}, layer);
        }
    }
    // Ground haze grows towards the horizon.
    if (!ground_.empty() && horizon < size.height()) {
        QLinearGradient gradient{QPointF{0, std::max(horizon, 0.0)}, QPointF{0, static_cast<double>(size.height())}};
        const double from{std::max(horizon, 0.0)};
        const double eyeHeight{std::max(camera_.eye().z, 0.5)};
        for (int i = 0; i <= 12; ++i) {
            const double t{i / 12.0};
            const double y{from + (size.height() - from) * t};
            // On level ground the distance follows from how far a row lies below the horizon. With
            // focal 1000 and the eye 2 up, 100 pixels below is 20 away. The lower limit of 0.5
            // keeps the horizon row itself finite.
            const double distance{camera_.focal() * eyeHeight / std::max(y - horizon, 0.5)};
            QColor h{lighting_.haze};
            h.setAlphaF(static_cast<float>(hazeAt(distance)));
            gradient.setColorAt(t, h);
        }
        painter.fillRect(QRectF{0, from, static_cast<double>(size.width()), size.height() - from}, gradient);
    }

    if (!shadows_.empty()) {
        // Soft shadows do not need full resolution: draw, blur and tint them at half size.
        QImage layer{transparentCanvas(size / 2)};
        {
            // The inner block ends this painter before the layer is blurred. The scale lets camera
            // coordinates for the full picture be used on the half-size layer.
            QPainter lp{&layer};
            lp.setRenderHint(QPainter::Antialiasing);
            lp.scale(0.5, 0.5);
            lp.setPen(Qt::NoPen);
            lp.setBrush(lighting_.shadowColour);
            for (const auto& polygon : shadows_) {
                lp.drawPolygon(camera_.projectPolygon(polygon));
            }
        }
        blurImage(layer, std::max(1, size.width() / 1000));
        // Opacity applies to the finished layer, so with an opaque shadowColour overlapping
        // shadows do not darken each other. It is set back to 1 afterwards, or everything painted
        // later would be faint too.
        painter.setOpacity(lighting_.shadowOpacity);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF{QPointF{0, 0}, size}, layer);
        painter.setOpacity(1);
    }

    if (!sky.isNull()) {
        paintWater(painter, sky);
    }
    // Painted in the order added, behind every item and after the water, so backdrops are not part
    // of the reflection.
    for (const auto& face : backdrop_) {
        paintFace(painter, camera_, face);
    }
    paintItems(painter, camera_, false);
    painter.restore();
}

// Serves both the real view and the reflection; mirrored goes with the mirrored camera. Sorting
// pointers leaves items_ untouched, and the stable sort keeps the order of adding for items at
// equal distance.
void Scene::paintItems(QPainter& painter, const SceneCamera& camera, bool mirrored) const
{
    std::vector<const Item*> order;
    for (const auto& item : items_) {
        order.push_back(&item);
    }
    std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) { return a->depth > b->depth; });
    for (const Item* item : order) {
        if (item->sprite) {
            const Vec3 base{item->spriteBase};
            // A base nearer than the near limit cannot be projected sensibly, so the sprite is
            // skipped as a whole.
            if (camera.depth(base) < SceneCamera::kNear) {
                continue;
            }
            // Light travelling towards the camera's right comes from the left, hence the positive
            // sign; the factor 1.6 reaches full strength at 0.625 already. The pitch is in
            // degrees: a forward z of 0.5 gives 30.
            SpriteContext context{.base = camera.project(base), .pxPerMetre = camera.scaleAt(base), .haze = hazeAt((base - camera.eye()).length()), .hazeColour = lighting_.haze, .sunDir = lighting_.sun, .lightFromLeft = std::clamp(lighting_.sun.dot(camera.right()) * 1.6, -1.0, 1.0), .pitch = std::asin(std::clamp(camera.forward().z, -1.0, 1.0)) * 180 / M_PI};
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            if (mirrored) {
                // Sprites stand up from their base; in the water they hang down from it.
                painter.translate(context.base);
                // Flips about the base row: with the base at y = 400, a point drawn at 300 lands
                // at 500. The save and restore around it also keep a sprite's own painter changes
                // from leaking into the next item.
                painter.scale(1, -1);
                painter.translate(-context.base);
                context.pitch = -context.pitch;
            }
            item->sprite(painter, context);
            painter.restore();
            continue;
        }
        std::vector<const Face*> faces;
        for (const auto& face : item->faces) {
            // Seen from below the water line, the undersides would hide the walls.
            if (!mirrored || face.normal.z > -0.5) {
                faces.push_back(&face);
            }
        }
        // Within a solid the further faces go first, measured from the camera in use, so nearer
        // walls cover them.
        std::stable_sort(faces.begin(), faces.end(), [&camera](const Face* a, const Face* b) {
            return (centroid(a->polygon) - camera.eye()).length() > (centroid(b->polygon) - camera.eye()).length();
        });
        for (const Face* face : faces) {
            paintFace(painter, camera, *face);
        }
    }
}

// Builds the mirror image in a separate layer, first the flipped sky and then the items over it,
// ripples it, and lays it over the ground inside the water outlines. The ground below shows
// through according to reflectivity.
void Scene::paintWater(QPainter& painter, const QImage& sky) const
{
    // The mirror image is soft anyway: build it at half size.
    const QSize size{camera_.viewport()};
    const QSize half{size / 2};
    const double horizon{camera_.horizonY()};
    QImage mirror{transparentCanvas(half)};
    {
        QPainter mp{&mirror};
        mp.setRenderHint(QPainter::SmoothPixmapTransform);
        mp.scale(0.5, 0.5);
        mp.save();
        // Together with the flip this maps y to twice the horizon minus y, so sky 100 above the
        // horizon appears 100 below it.
        mp.translate(0, 2 * horizon);
        mp.scale(1, -1);
        mp.drawImage(0, 0, sky);
        mp.restore();
        renderReflection(mp);
    }
    // Small waves break the mirror image into horizontal streaks, more so near the viewer.
    const double scale{half.width() / 1600.0};
    const double halfHorizon{horizon / 2};
    std::vector<QRgb> row(static_cast<std::size_t>(half.width()));
    for (int y = std::max(0, static_cast<int>(halfHorizon)); y < half.height(); ++y) {
        const double nearness{std::clamp((y - halfHorizon) / std::max(1.0, half.height() - halfHorizon), 0.0, 1.0)};
        // Strength grows from 0.3 at the horizon to 1.3 at the bottom edge. With ripple 10 and a
        // half width of 800 that is at most about 6.5 pixels. The inner sine varies the rhythm so
        // the streaks do not repeat evenly.
        const int shift{static_cast<int>(std::lround(water_.ripple * scale * (0.3 + nearness)
                                                     * std::sin(y * 0.45 / scale + std::sin(y * 0.031 / scale) * 3)))};
        auto* line{reinterpret_cast<QRgb*>(mirror.scanLine(y))};
        // The row is copied first because shifting in place would read pixels that were already
        // overwritten. Reads past the border repeat the edge pixel. Treating the line as QRgb
        // requires a 32-bit canvas.
        std::copy(line, line + half.width(), row.begin());
        for (int x = 0; x < half.width(); ++x) {
            line[x] = row[static_cast<std::size_t>(std::clamp(x + shift, 0, half.width() - 1))];
        }
    }
    blurImage(mirror, 1);
    QPainterPath surface;
    for (const auto& polygon : water_.polygons) {
        surface.addPolygon(camera_.projectPolygon(polygon));
        surface.closeSubpath();
    }
    // Clip and opacity must not outlast this step, since backdrops and items are painted next with
    // the same painter.
    painter.save();
    painter.setClipPath(surface);
    painter.setOpacity(water_.reflectivity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF{QPointF{0, 0}, size}, mirror);
    painter.restore();
}

void Scene::renderReflection(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintItems(painter, camera_.mirroredInGround(), true);
    painter.restore();
}

void Scene::addBackdrop(const std::vector<Vec3>& polygon, const Material& material, const TextureFrame& frame)
{
    backdrop_.push_back(Face{.polygon = polygon, .material = material, .frame = frame, .normal = polygonNormal(polygon).normalized(), .doubleSided = true});
}

// Draws at twice the width and height and scales down, so each final pixel blends about four drawn
// ones. draw must lay itself out by the size it is handed, which is the doubled one.
QImage supersampled(QSize size, const std::function<void(QPainter&, QSize)>& draw)
{
    // No clearing: every picture starts by painting its sky over the whole canvas.
    QImage big{size * 2, QImage::Format_ARGB32_Premultiplied};
    {
        // The inner block ends the painter before the picture is scaled, so all drawing is
        // complete by then.
        QPainter painter{&big};
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(painter, big.size());
    }
    return big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace marlowen::demo
