#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace marlowen::demo {

// Everything a view may show, in master-plan pixels.
inline constexpr QRectF kSiteBounds{-160, -120, 2240, 1320};
inline constexpr double kMetresPerPlanPixel{0.3};
// One storey (3 m) in plan pixels.
inline constexpr double kFloorHeight{10.0};

namespace site {

struct Building {
    QPainterPath footprint{};
    double height{0};
    int house{0}; // 0 for the neighbourhood
    std::vector<QRectF> roofUnits{};
};

struct Tree {
    QPointF pos{};
    double radius{0};
    QColor colour{};
    bool conifer{false};
    std::uint64_t seed{0};
};

struct Car {
    QPointF pos{};
    double angle{0};
    QColor colour{};
};

struct Road {
    QPainterPath centre{};
    double width{0};
    enum class Marking { Centre,
                         Avenue,
                         OneWay } marking{Marking::Centre};
};

struct ParkingLot {
    QRectF area{};
    int rows{2};
};

struct Label {
    QString text{};
    QPointF pos{};
    double angle{0};
};

struct Playground {
    QRectF area{};
    int variant{0};
};

struct Bench {
    QPointF pos{};
    double angle{0};
};

} // namespace site

// The quarter and its surroundings, laid out once in master-plan pixels: what the plans draw and
// what the gallery's aerial pictures extrude.
struct SiteWorld {
    std::vector<QRectF> neighbourBlocks{};
    std::vector<QPainterPath> neighbourLawns{};
    QRectF quarter{};
    std::vector<QPainterPath> pavedAreas{};
    QPainterPath park{};
    QPainterPath river{};
    QPolygonF northBank{};
    QPolygonF southBank{};
    QPainterPath pond{};
    QPainterPath pondDeck{};
    std::vector<std::pair<QPainterPath, double>> paths{};
    std::vector<QPointF> fountains{};
    std::vector<site::Road> roads{};
    std::vector<QRectF> junctions{};
    QRectF median{};
    QRectF bridge{};
    std::vector<site::ParkingLot> parking{};
    std::vector<site::Car> cars{};
    std::vector<site::Playground> playgrounds{};
    QRectF court{};
    QRectF sportsField{};
    std::vector<site::Building> buildings{};
    std::vector<site::Tree> trees{};
    std::vector<site::Bench> benches{};
    std::vector<QPointF> lamps{};
    std::vector<site::Label> labels{};

    // The same layout on every run: all randomness is seeded.
    [[nodiscard]] static SiteWorld build();
};

// The river's banks as functions of x.
[[nodiscard]] double northBankY(double x);
[[nodiscard]] double southBankY(double x);

// `colour` moved towards its grey by `amount`.
[[nodiscard]] QColor muted(const QColor& colour, double amount);

} // namespace marlowen::demo
