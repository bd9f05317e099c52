#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QTransform>

#include <cmath>
#include <optional>
#include <vector>

namespace marlowen::demo {

// World space of the gallery scenes: metres, x east, y north, z up.
struct Vec3 {
    double x{0};
    double y{0};
    double z{0};

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(double s, Vec3 a) { return a * s; }
    [[nodiscard]] double dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    [[nodiscard]] Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    [[nodiscard]] double length() const { return std::sqrt(dot(*this)); }
    [[nodiscard]] Vec3 normalized() const
    {
        const double l{length()};
        return l > 0 ? *this * (1.0 / l) : *this;
    }
};

// A pinhole camera. Yaw turns clockwise from north, pitch is negative when looking down.
class SceneCamera {
public:
    SceneCamera(QSize viewport, Vec3 eye, double yawDegrees, double pitchDegrees, double horizontalFovDegrees);

    // Moves the picture centre down (> 0) like a shift lens: verticals stay upright while the
    // horizon sits low in the frame.
    void setLensShift(double fractionOfHeight) { centreY_ = viewport_.height() * (0.5 + fractionOfHeight); }

    [[nodiscard]] Vec3 eye() const { return eye_; }
    [[nodiscard]] Vec3 forward() const { return forward_; }
    [[nodiscard]] Vec3 right() const { return right_; }
    [[nodiscard]] QSize viewport() const { return viewport_; }
    [[nodiscard]] double focal() const { return focal_; }

    // Distance along the view axis; objects closer than the near plane are cut away.
    [[nodiscard]] double depth(Vec3 p) const { return (p - eye_).dot(forward_); }
    [[nodiscard]] QPointF project(Vec3 p) const;
    // Screen pixels per metre at the depth of p.
    [[nodiscard]] double scaleAt(Vec3 p) const { return focal_ / std::max(depth(p), kNear); }
    // Screen height of the horizon.
    [[nodiscard]] double horizonY() const;

    // The polygon cut to the near plane and projected; empty when nothing is in front.
    [[nodiscard]] QPolygonF projectPolygon(const std::vector<Vec3>& polygon) const;

    // Maps texture pixels (u, v) of a plane P = origin + u * uAxis + v * vAxis onto the screen.
    [[nodiscard]] QTransform planeTransform(Vec3 origin, Vec3 uAxis, Vec3 vAxis) const;

    // The camera's image of the scene mirrored in the ground plane: what still water shows.
    [[nodiscard]] SceneCamera mirroredInGround() const
    {
        SceneCamera mirrored{*this};
        mirrored.eye_.z = -eye_.z;
        mirrored.forward_.z = -forward_.z;
        mirrored.up_.z = -up_.z;
        return mirrored;
    }

    static constexpr double kNear{0.25};

private:
    QSize viewport_{};
    Vec3 eye_{};
    Vec3 forward_{};
    Vec3 right_{};
    Vec3 up_{};
    double focal_{1};
    double centreY_{0};
};

} // namespace marlowen::demo
