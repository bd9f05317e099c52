/*
 * Finds a top edge for each marker in two passes: first the bare pills, from the top down, then,
 * if a card is open, the pills again around that card. place() works from its arguments alone. The
 * object around it keeps the markers by index, and a change to a marker or to the area makes
 * update() lay out the whole set afresh; top() and cardBelow() then answer from the stored result.
 */
#include "widgets/marker_layout/marker_layout.h"

#include <algorithm>
#include <numeric>

namespace marlowen {

namespace {

// What a marker covers when its pill's top is at `top`: the pill, and its card when open.
QRectF coverOf(const MarkerLayout::Marker& marker, qreal top, bool cardBelow)
{
    QRectF pill = marker.pill;
    pill.moveTop(top);
    if (!marker.cardOpen) {
        return pill;
    }
    const qreal cardTop = cardBelow ? pill.bottom() + marker.cardGap : pill.top() - marker.cardGap - marker.card.height();
    // The united box also takes in the strip between pill and card. With a pill from 300 to 340, a
    // cardGap of 8 and a card 200 high, it runs from 300 to 548 below, or from 92 to 340 above.
    return pill.united(QRectF{QPointF{pill.left(), cardTop}, marker.card});
}

bool clear(const QRectF& box, const std::vector<QRectF>& taken, qreal gap)
{
    // Half the gap on each box adds up to one full gap, sideways too. Touching edges do not
    // intersect, so with a gap of 6, boxes 6 apart are clear and boxes 5 apart are not.
    const QRectF padded = box.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2);
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& other) { return padded.intersects(other.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2)); });
}

// The nearest top for `pill` from `start` where it lies on none of `taken`: first downwards
// (just past what is in the way), then upwards; `start` itself when there is no room.
qreal freeTop(QRectF pill, qreal start, const std::vector<QRectF>& taken, qreal areaTop, qreal areaBottom, qreal gap)
{
    const auto blockers = [&](qreal top) {
        pill.moveTop(top);
        std::vector<QRectF> in;
        const QRectF padded = pill.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2);
        for (const QRectF& other : taken) {
            if (padded.intersects(other.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2))) {
                in.push_back(other);
            }
        }
        return in;
    };
    for (qreal top = start; top + pill.height() <= areaBottom;) {
        const auto in = blockers(top);
        if (in.empty()) {
            return top;
        }
        // Jumps past the lowest of all the blockers at once. With a gap of 6, a pill 40 high at
        // 100 that meets a box from 90 to 130 goes to 136, or to 44 in the upward search.
        top = std::accumulate(in.begin(), in.end(), top, [](qreal lowest, const QRectF& r) { return std::max(lowest, r.bottom()); }) + gap;
    }
    for (qreal top = start; top >= areaTop;) {
        const auto in = blockers(top);
        if (in.empty()) {
            return top;
        }
        top = std::accumulate(in.begin(), in.end(), top, [](qreal highest, const QRectF& r) { return std::min(highest, r.top()); }) - gap - pill.height();
    }
    return start;
}

} // namespace

std::vector<MarkerLayout::Placement> MarkerLayout::place(const std::vector<Marker>& markers, qreal areaTop, qreal areaBottom, qreal gap)
{
    // Results stay in the caller's order; only the indices are sorted.
    std::vector<Placement> result(markers.size());
    std::vector<std::size_t> order(markers.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // From the top, then from the left: the same order whatever the list's order is.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const QRectF& pa = markers[a].pill;
        const QRectF& pb = markers[b].pill;
        return pa.top() != pb.top() ? pa.top() < pb.top() : pa.left() < pb.left();
    });

    // The pills alone: where they stand while no card is open.
    std::vector<QRectF> taken;
    for (const std::size_t i : order) {
        result[i].top = freeTop(markers[i].pill, markers[i].pill.top(), taken, areaTop, areaBottom, gap);
        QRectF pill = markers[i].pill;
        pill.moveTop(result[i].top);
        taken.push_back(pill);
    }

    // An open card stays by its pill; the pills it would cover move off it.
    const auto open = std::find_if(markers.begin(), markers.end(), [](const Marker& m) { return m.cardOpen; });
    // Only the first open marker in the list has its card counted; a further open one is laid out
    // as a bare pill.
    if (open == markers.end()) {
        return result;
    }
    const auto openIndex = static_cast<std::size_t>(open - markers.begin());
    Placement& openPlace = result[openIndex];
    // With areaBottom at 1080, a pill from 900 to 940, a cardGap of 8 and a card 200 high would
    // end at 1148, so the card goes above.
    openPlace.cardBelow = openPlace.top + open->pill.height() + open->cardGap + open->card.height() <= areaBottom;
    // Starting the list with the open marker, and skipping it in the loop, is what holds it in
    // place.
    std::vector<QRectF> fixed{coverOf(*open, openPlace.top, openPlace.cardBelow)};
    for (const std::size_t i : order) {
        if (i == openIndex) {
            continue;
        }
        QRectF pill = markers[i].pill;
        pill.moveTop(result[i].top);
        // A pill that is still clear keeps its first-pass place. One that moves may push later
        // pills in their turn, as freeTop sees only those already in fixed.
        if (!clear(pill, fixed, gap)) {
            result[i].top = freeTop(markers[i].pill, result[i].top, fixed, areaTop, areaBottom, gap);
            pill.moveTop(result[i].top);
        }
        fixed.push_back(pill);
    }
    return result;
}

MarkerLayout::MarkerLayout(QObject* parent) : QObject{parent} {}

void MarkerLayout::setAreaTop(qreal top)
{
    if (top != areaTop_) {
        areaTop_ = top;
        // Sent before update(), so a directly connected handler sees the new edge but still the
        // old placements.
        Q_EMIT areaChanged();
        update();
    }
}

void MarkerLayout::setAreaBottom(qreal bottom)
{
    if (bottom != areaBottom_) {
        areaBottom_ = bottom;
        Q_EMIT areaChanged();
        update();
    }
}

void MarkerLayout::setMarker(int index, qreal left, qreal top, qreal width, qreal height, qreal cardWidth, qreal cardHeight, qreal cardGap, bool cardOpen)
{
    markers_[index] = Marker{QRectF{left, top, width, height}, QSizeF{cardWidth, cardHeight}, cardGap, cardOpen};
    update();
}

void MarkerLayout::removeMarker(int index)
{
    if (markers_.erase(index) > 0) {
        update();
    }
}

qreal MarkerLayout::top(int index, qreal anchorTop) const
{
    const auto found = placements_.find(index);
    return found != placements_.end() ? found->second.top : anchorTop;
}

bool MarkerLayout::cardBelow(int index) const
{
    const auto found = placements_.find(index);
    return found == placements_.end() || found->second.cardBelow;
}

void MarkerLayout::update()
{
    std::vector<Marker> markers;
    std::vector<int> indices;
    for (const auto& [index, marker] : markers_) {
        indices.push_back(index);
        markers.push_back(marker);
    }
    // The map hands the markers over by ascending index, so of two at the same spot the lower
    // index is placed first.
    const std::vector<Placement> places = place(markers, areaTop_, areaBottom_);
    std::map<int, Placement> placements;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        placements[indices[i]] = places[i];
    }
    // The keys are compared too, so adding or removing a marker counts even if no other pill
    // moves. Placements and revision are set before the signal, so that its handlers read the new
    // state.
    if (placements != placements_) {
        placements_ = std::move(placements);
        ++revision_;
        Q_EMIT placed();
    }
}

} // namespace marlowen
