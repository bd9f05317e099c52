/*
 * Turns world points, polygons and textured planes into screen coordinates, using a view basis
 * built once from yaw and pitch. A single point is projected with its depth held at the near
 * plane, while a polygon is cut at that plane first and, once projected, to a margin round the
 * picture. The plane matrix does neither and leaves the perspective division to QTransform.
 */
#include "demo_assets/gallery/scene_camera.h"

#include <QtMath>

namespace marlowen::demo {

SceneCamera::SceneCamera(QSize viewport, Vec3 eye, double yawDegrees, double pitchDegrees,
                         double horizontalFovDegrees)
    : viewport_{viewport}, eye_{eye}
{
    const double yaw{qDegreesToRadians(yawDegrees)};
    const double pitch{qDegreesToRadians(pitchDegrees)};
    // Yaw 0 and pitch 0 give forward (0, 1, 0), right (1, 0, 0) and up (0, 0, 1). Right keeps z at
    // 0, so the picture does not roll.
    forward_ = Vec3{std::sin(yaw) * std::cos(pitch), std::cos(yaw) * std::cos(pitch), std::sin(pitch)};
    right_ = Vec3{std::cos(yaw), -std::sin(yaw), 0};
    up_ = right_.cross(forward_);
    // In pixels: a 1600 wide view with a 90 degree field gives 800 / tan(45°) = 800.
    focal_ = viewport.width() / 2.0 / std::tan(qDegreesToRadians(horizontalFovDegrees) / 2);
    centreY_ = viewport.height() / 2.0;
}

QPointF SceneCamera::project(Vec3 p) const
{
    const Vec3 d{p - eye_};
    // Keeps the divisor positive, but a point behind the eye still gets a false position, so
    // projectPolygon clips before it projects.
    const double z{std::max(d.dot(forward_), kNear)};
    return {viewport_.width() / 2.0 + focal_ * d.dot(right_) / z, centreY_ - focal_ * d.dot(up_) / z};
}

double SceneCamera::horizonY() const
{
    // The point lies at eye height, so its screen y follows from the pitch and not from the
    // distance chosen.
    const Vec3 flat{Vec3{forward_.x, forward_.y, 0}.normalized()};
    return project(eye_ + flat * 1e6).y();
}

QPolygonF SceneCamera::projectPolygon(const std::vector<Vec3>& polygon) const
{
    // Sutherland-Hodgman against the near plane.
    std::vector<Vec3> clipped;
    const std::size_t n{polygon.size()};
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 a{polygon[i]};
        const Vec3 b{polygon[(i + 1) % n]};
        const double da{depth(a) - kNear};
        const double db{depth(b) - kNear};
        if (da >= 0) {
            clipped.push_back(a);
        }
        if ((da >= 0) != (db >= 0)) {
            // The ends lie on opposite sides, so da - db is not zero: da = 0.75 and db = -0.25 cut
            // at three quarters of the edge.
            clipped.push_back(a + (b - a) * (da / (da - db)));
        }
    }
    QPolygonF projected;
    for (const auto& p : clipped) {
        projected.push_back(project(p));
    }
    // Points just past the near plane land far off screen; cut the polygon to a margin around the
    // picture so the rasteriser never sees huge coordinates. Straight edges stay straight under
    // projection, so this cut is exact.
    const double margin{0.05 * viewport_.width()};
    const double left{-margin};
    const double top{-margin};
    const double right{viewport_.width() + margin};
    const double bottom{viewport_.height() + margin};
    // Replaces `projected` with its part on one side of a line, so the four calls below chain. An
    // empty polygon skips the loop and with it the modulo by zero.
    auto cut = [&projected](auto inside, auto cross) {
        QPolygonF out;
        const qsizetype n{projected.size()};
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF a{projected[i]};
            const QPointF b{projected[(i + 1) % n]};
            if (inside(a)) {
                out.push_back(a);
            }
            if (inside(a) != inside(b)) {
                out.push_back(cross(a, b));
            }
        }
        projected = std::move(out);
    };
    auto atX = [](double x) { return [x](QPointF a, QPointF b) { return a + (b - a) * ((x - a.x()) / (b.x() - a.x())); }; };
    auto atY = [](double y) { return [y](QPointF a, QPointF b) { return a + (b - a) * ((y - a.y()) / (b.y() - a.y())); }; };
    cut([left](QPointF p) { return p.x() >= left; }, atX(left));
    cut([right](QPointF p) { return p.x() <= right; }, atX(right));
    cut([top](QPointF p) { return p.y() >= top; }, atY(top));
    cut([bottom](QPointF p) { return p.y() <= bottom; }, atY(bottom));
    return projected;
}

QTransform SceneCamera::planeTransform(Vec3 origin, Vec3 uAxis, Vec3 vAxis) const
{
    const Vec3 o{origin - eye_};
    const double cx{viewport_.width() / 2.0};
    const double cy{centreY_};
    // Depth gained per step of u and v; as the third column, with fO, they form the perspective
    // divisor, so the mapping holds where that depth is positive.
    const double fU{uAxis.dot(forward_)};
    const double fV{vAxis.dot(forward_)};
    const double fO{o.dot(forward_)};
    // Homogeneous screen point = H * (u, v, 1); QTransform keeps H transposed.
    return QTransform{cx * fU + focal_ * uAxis.dot(right_), cy * fU - focal_ * uAxis.dot(up_), fU,
                      cx * fV + focal_ * vAxis.dot(right_), cy * fV - focal_ * vAxis.dot(up_), fV,
                      cx * fO + focal_ * o.dot(right_), cy * fO - focal_ * o.dot(up_), fO};
}

} // namespace marlowen::demo
