#pragma once

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <vector>

namespace marlowen {

// Places a plan's info markers so that no two cover each other: each pill starts at its
// anchor from the placement table and, where it would lie on a pill placed before it (in
// order from the top), moves down just past it, or up when there is no room below. An open
// card counts too: the pills it would cover move off it, and the marker whose card it is
// keeps its place, so that a tap on any marker's centre reaches that marker.
class MarkerLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Changes whenever any marker's place does: a binding reads it to be evaluated again.
    Q_PROPERTY(int revision READ revision NOTIFY placed)
    // The part of the screen the markers stay in (top and bottom edges).
    Q_PROPERTY(qreal areaTop READ areaTop WRITE setAreaTop NOTIFY areaChanged)
    Q_PROPERTY(qreal areaBottom READ areaBottom WRITE setAreaBottom NOTIFY areaChanged)
public:
    // Room kept between two markers.
    static constexpr qreal kGap{6};

    struct Marker {
        QRectF pill;      // at its anchor
        QSizeF card;      // the card's size when it is open
        qreal cardGap{0}; // between the pill and its card
        bool cardOpen{false};
    };
    struct Placement {
        qreal top{0};
        // An open card sits below its pill, or above it where the area ends first.
        bool cardBelow{true};
        [[nodiscard]] bool operator==(const Placement&) const = default;
    };

    // The places for `markers` (in their order) within [areaTop, areaBottom].
    [[nodiscard]] static std::vector<Placement> place(const std::vector<Marker>& markers, qreal areaTop, qreal areaBottom, qreal gap = kGap);

    explicit MarkerLayout(QObject* parent = nullptr);

    [[nodiscard]] int revision() const noexcept { return revision_; }
    [[nodiscard]] qreal areaTop() const noexcept { return areaTop_; }
    void setAreaTop(qreal top);
    [[nodiscard]] qreal areaBottom() const noexcept { return areaBottom_; }
    void setAreaBottom(qreal bottom);

    // A marker of the plan, by its index in the plan's list; its pill at its anchor.
    Q_INVOKABLE void setMarker(int index, qreal left, qreal top, qreal width, qreal height, qreal cardWidth, qreal cardHeight, qreal cardGap, bool cardOpen);
    Q_INVOKABLE void removeMarker(int index);
    // Where the marker's pill goes (its anchor's top until it is known).
    Q_INVOKABLE [[nodiscard]] qreal top(int index, qreal anchorTop) const;
    Q_INVOKABLE [[nodiscard]] bool cardBelow(int index) const;

Q_SIGNALS:
    void placed();
    void areaChanged();

private:
    void update();

    std::map<int, Marker> markers_;
    std::map<int, Placement> placements_;
    qreal areaTop_{0};
    qreal areaBottom_{1080};
    int revision_{0};
};

} // namespace marlowen
