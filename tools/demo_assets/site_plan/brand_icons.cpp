/*
 * Draws the small interface pictures and the video's title card straight from coordinates in code.
 * Each function paints one QImage and returns it by value, with no state shared between calls
 * beyond two constant colours. The logo and the title card share the emblem and the wordmark font,
 * scaled to their own sizes. Where layers overlap, the painting order matters: halo or background
 * first, then outlines, then fills.
 */
#include "demo_assets/site_plan/brand_icons.h"

#include "demo_assets/image_effects.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace marlowen::demo {

namespace {

const QColor kBrandGreen{0x1F, 0x4D, 0x3A};
const QColor kBrandLight{0xF6, 0xF3, 0xEC};

// Starts fully transparent, so pixels no icon paints stay see-through.
[[nodiscard]] QImage canvas(QSize size)
{
    return transparentCanvas(size);
}

// The emblem: two roofs over a line of water, in a disc. `box` is the disc's square.
void paintEmblem(QPainter& p, const QRectF& box, const QColor& disc, const QColor& mark)
{
    // Pen and brush are restored at the end, so callers keep their own painter settings.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(box);
    const double s{box.width()};
    const QPointF o{box.topLeft()};
    // Turns fractions of the box into image positions; only the width is used as scale, so the box
    // must be square. In the logo's 40-pixel box at (6, 10), at(0.5, 0.56) is (26, 32.4).
    auto at = [&](double x, double y) { return o + QPointF{x * s, y * s}; };
    QPen pen{mark, s * 0.075, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath roofs{at(0.22, 0.58)};
    roofs.lineTo(at(0.36, 0.38));
    roofs.lineTo(at(0.5, 0.56));
    roofs.lineTo(at(0.64, 0.38));
    roofs.lineTo(at(0.78, 0.58));
    p.drawPath(roofs);
    pen.setWidthF(s * 0.05);
    p.setPen(pen);
    QPainterPath wave{at(0.26, 0.72)};
    wave.cubicTo(at(0.36, 0.66), at(0.42, 0.78), at(0.5, 0.72));
    wave.cubicTo(at(0.58, 0.66), at(0.64, 0.78), at(0.74, 0.72));
    p.drawPath(wave);
    p.restore();
}

[[nodiscard]] QFont wordmarkFont(double pixelSize)
{
    QFont font{QStringLiteral("DejaVu Serif")};
    // The pixel size is cut to a whole number but the spacing is not: 27.5 gives 27-pixel letters
    // spaced by 1.1, while 27 gives the same letters spaced by 1.08.
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setLetterSpacing(QFont::AbsoluteSpacing, pixelSize * 0.04);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QImage drawLogo()
{
    QImage image{canvas({180, 60})};
    // The largest wordmark that fits beside the emblem.
    constexpr double textLeft{56};
    double size{28};
    // The text may take 180 - 56 - 4 = 120 pixels, which leaves 4 free at the right edge. The
    // search stops at 12 even if the name is still too wide.
    while (size > 12 && QFontMetricsF{wordmarkFont(size)}.horizontalAdvance(QStringLiteral("Marlowen")) > 180 - textLeft - 4) {
        size -= 0.5;
    }
    const QFont font{wordmarkFont(size)};
    // Centres the capitals on y = 30, the middle of the emblem's box (10 to 50).
    const QPointF baseline{textLeft, 30 + QFontMetricsF{font}.capHeight() / 2};
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    // A soft light halo first, so the dark mark keeps its edge on dark backgrounds.
    QImage halo{canvas(image.size())};
    {
        // The inner block ends this painter before blurImage() changes the pixels it was painting
        // on.
        QPainter hp{&halo};
        hp.setRenderHint(QPainter::Antialiasing);
        hp.setPen(Qt::NoPen);
        hp.setBrush(Qt::white);
        // Two pixels larger than the emblem's disc on each side, around the same centre (26, 30).
        hp.drawEllipse(QRectF{4, 8, 44, 44});
        QPainterPath text;
        text.addText(baseline, font, QStringLiteral("Marlowen"));
        hp.strokePath(text, QPen{Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
        hp.fillPath(text, Qt::white);
    }
    blurImage(halo, 2);
    p.setOpacity(0.85);
    p.drawImage(0, 0, halo);
    p.setOpacity(1);

    paintEmblem(p, QRectF{6, 10, 40, 40}, kBrandGreen, kBrandLight);
    QPainterPath text;
    text.addText(baseline, font, QStringLiteral("Marlowen"));
    // The stroke is centred on the letter edges; the fill that follows covers its inner half and
    // leaves a light rim of 0.8 pixels.
    p.strokePath(text, QPen{kBrandLight, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    p.fillPath(text, kBrandGreen);
    return image;
}

QImage drawMenuIcon()
{
    QImage image{canvas({40, 40})};
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    // Round caps add 1.8 pixels at both ends, so each bar reaches from 7.2 to 32.8.
    p.setPen(QPen{Qt::black, 3.6, Qt::SolidLine, Qt::RoundCap});
    for (const double y : {12.5, 20.0, 27.5}) {
        p.drawLine(QPointF{9, y}, QPointF{31, y});
    }
    return image;
}

QImage drawMetroIcon()
{
    // A map pin, 2:3 like the place the cards give it (12 by 18): a round head with the M and a
    // point below.
    QImage image{canvas({24, 36})};
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor{0xD6, 0x26, 0x2E});
    QPainterPath pin;
    pin.addEllipse(QRectF{1, 1, 22, 22});
    pin.addPolygon(QPolygonF{{QPointF{3.6, 17.5}, QPointF{20.4, 17.5}, QPointF{12, 35}}});
    p.drawPath(pin.simplified());
    // A geometric M with slanted inner strokes.
    p.setPen(QPen{Qt::white, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin});
    p.setBrush(Qt::NoBrush);
    // The stems stand 4.9 pixels either side of x = 12, the middle of the pin; the square caps
    // carry them down to 17.7.
    QPainterPath m{QPointF{7.1, 16.6}};
    m.lineTo(QPointF{7.1, 7.6});
    m.lineTo(QPointF{12, 13.3});
    m.lineTo(QPointF{16.9, 7.6});
    m.lineTo(QPointF{16.9, 16.6});
    p.drawPath(m);
    return image;
}

QImage drawArrow(bool pointsRight)
{
    QImage image{canvas({32, 32})};
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    if (!pointsRight) {
        // Mirrors the drawing, x becoming 32 - x, so the tip at 21 lands on 11. The translation
        // has to come first; after the scale it would move the chevron off the image.
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen{Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    p.drawPolyline(QPolygonF{{QPointF{12, 7}, QPointF{21, 16}, QPointF{12, 25}}});
    return image;
}

QImage drawTitleCard(const QImage& masterPlan, QSize size)
{
    QImage image{size, QImage::Format_ARGB32_Premultiplied};
    image.fill(kBrandGreen);
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Without a plan the card keeps its plain green ground.
    if (!masterPlan.isNull()) {
        // Scaled to cover the whole card; what sticks out is cut off at the right or bottom,
        // because the plan is drawn from the top left corner.
        QImage plan{masterPlan.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)};
        blurImage(plan, 3);
        p.setOpacity(0.32);
        p.drawImage(0, 0, plan);
        p.setOpacity(1);
    }
    // Darkens towards the edges. At 1280 x 720 the radius is 896 and a corner lies about 734 from
    // the centre, so the alpha there is about 220.
    QRadialGradient shade{QPointF{size.width() / 2.0, size.height() / 2.0}, size.width() * 0.7};
    shade.setColorAt(0, QColor{0x1F, 0x4D, 0x3A, 150});
    shade.setColorAt(1, QColor{0x0C, 0x22, 0x19, 235});
    p.fillRect(image.rect(), shade);

    // The layout below is measured on a card 1080 high; at 720 the factor is 2/3 and the 180-unit
    // emblem becomes 120 pixels.
    const double u{size.height() / 1080.0};
    const QPointF centre{size.width() / 2.0, size.height() / 2.0};
    paintEmblem(p, QRectF{centre.x() - 90 * u, centre.y() - 250 * u, 180 * u, 180 * u}, kBrandLight, kBrandGreen);
    QFont title{wordmarkFont(150 * u)};
    // Replaces the tighter spacing set by wordmarkFont(), which would be 6 units at this size.
    title.setLetterSpacing(QFont::AbsoluteSpacing, 10 * u);
    p.setFont(title);
    p.setPen(kBrandLight);
    p.drawText(QRectF{0, centre.y() - 60 * u, static_cast<double>(size.width()), 200 * u}, Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Marlowen"));
    p.setPen(QPen{QColor{0xC9, 0xB0, 0x7A}, 2 * u});
    p.drawLine(QPointF{centre.x() - 120 * u, centre.y() + 150 * u}, QPointF{centre.x() + 120 * u, centre.y() + 150 * u});
    QFont line{QStringLiteral("DejaVu Sans")};
    line.setPixelSize(static_cast<int>(38 * u));
    line.setLetterSpacing(QFont::AbsoluteSpacing, 6 * u);
    p.setFont(line);
    p.setPen(QColor{0xDD, 0xE6, 0xD8});
    p.drawText(QRectF{0, centre.y() + 175 * u, static_cast<double>(size.width()), 60 * u}, Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("RESIDENCES BY THE RIVER"));
    return image;
}

} // namespace marlowen::demo
