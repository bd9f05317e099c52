// Plans drawn by librsvg never reach outside their text: image, use, XInclude, CSS imports and
// filter images that point at a local file, a FIFO or an http address draw nothing, read
// nothing and fetch nothing. A data: URL, the one kind allowed, shows that the check sees an
// image when one is drawn.
#include "demo_backend/demo_data.h"
#include "services/converter_svg_to_png.h"
#include "services/plan_drawing.h"
#include "support/http_test_server.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace marlowen {
namespace {

using namespace std::chrono_literals;

QByteArray redPng()
{
    QImage image{50, 50, QImage::Format_ARGB32};
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer{&bytes};
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

constexpr auto kRedSvg{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><rect id=\"r\" width=\"100\" height=\"100\" fill=\"red\"/></svg>"};

struct Reference {
    const char* name;
    // {dir}: a folder with red.png, red.svg, red.css and a FIFO; {http}: a server answering them.
    const char* markup;
    bool drawn; // the red picture must show
};

const Reference kReferences[]{
    {"ImageAbsolutePath", "<image width=\"100\" height=\"100\" xlink:href=\"{dir}/red.png\"/>", false},
    {"ImageFileUrl", "<image width=\"100\" height=\"100\" href=\"file://{dir}/red.png\"/>", false},
    {"ImageRelativePath", "<image width=\"100\" height=\"100\" href=\"red.png\"/>", false},
    {"ImageHttp", "<image width=\"100\" height=\"100\" xlink:href=\"{http}/red.png\"/>", false},
    {"ImageFifo", "<image width=\"100\" height=\"100\" href=\"{dir}/fifo\"/><image width=\"100\" height=\"100\" href=\"file://{dir}/fifo\"/>", false},
    {"UseFile", "<use href=\"file://{dir}/red.svg#r\"/><use xlink:href=\"{dir}/red.svg#r\"/>", false},
    {"UseHttp", "<use href=\"{http}/red.svg#r\"/>", false},
    {"XInclude", "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"file://{dir}/red.svg\" parse=\"xml\"/>"
                 "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"{http}/red.svg\" parse=\"xml\"/>",
     false},
    {"CssImport", "<style>@import url(\"file://{dir}/red.css\"); @import url(\"{http}/red.css\");</style><rect class=\"wall\" width=\"100\" height=\"100\" fill=\"none\"/>", false},
    {"FilterImage", "<filter id=\"f\"><feImage href=\"file://{dir}/red.png\"/></filter><filter id=\"h\"><feImage href=\"{http}/red.png\"/></filter>"
                    "<rect filter=\"url(#f)\" width=\"50\" height=\"100\"/><rect filter=\"url(#h)\" x=\"50\" width=\"50\" height=\"100\"/>",
     false},
    {"DataUrlIsDrawn", "<image width=\"100\" height=\"100\" href=\"data:image/png;base64,{png64}\"/>", true},
};

class ExternalReference : public testing::TestWithParam<Reference> {};

TEST_P(ExternalReference, IsNeverLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder{dir.path().toStdString()};
    const QByteArray png{redPng()};
    {
        QFile file{dir.filePath(QStringLiteral("red.png"))};
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
        QFile svg{dir.filePath(QStringLiteral("red.svg"))};
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write(kRedSvg);
        QFile css{dir.filePath(QStringLiteral("red.css"))};
        ASSERT_TRUE(css.open(QIODevice::WriteOnly));
        css.write("rect.wall { fill: red; }");
    }
    const std::string fifo{folder + "/fifo"};
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test::HttpTestServer server;
    server.answer("/red.png", test::CannedResponse{200, "image/png", png.toStdString(), {}});
    server.answer("/red.svg", test::CannedResponse{200, "image/svg+xml", kRedSvg, {}});
    server.answer("/red.css", test::CannedResponse{200, "text/css", "rect.wall { fill: red; }", {}});

    std::string markup{GetParam().markup};
    const auto replace{[&markup](const std::string& from, const std::string& to) {
        for (std::size_t at{markup.find(from)}; at != std::string::npos; at = markup.find(from, at + to.size())) {
            markup.replace(at, from.size(), to);
        }
    }};
    replace("{dir}", folder);
    replace("{http}", server.origin().toStdString());
    replace("{png64}", png.toBase64().toStdString());
    const std::string plan{"<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" height=\"100\">"
                           "<style>\t.st0{fill:#FFFFFF;}\t</style><g><rect class=\"st0\" width=\"100\" height=\"100\"/></g>"
                           + markup + "</svg>"};

    // A FIFO opened for reading would block until a writer comes: bounded here, and released.
    auto drawing{std::async(std::launch::async, [&plan] {
        const auto parsed{PlanDrawing::fromSvgText(ConverterSvgToPng::restyle(plan))};
        return parsed ? parsed->raster(QSize{100, 100}) : QImage{};
    })};
    if (drawing.wait_for(20s) != std::future_status::ready) {
        const int writer{::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)};
        if (writer >= 0) {
            ::close(writer);
        }
        FAIL() << "the drawing blocked on the FIFO";
    }
    const QImage image{drawing.get()};
    ASSERT_FALSE(image.isNull()) << "the plan draws";
    EXPECT_EQ(image.pixel(10, 10) == qRgb(255, 0, 0), GetParam().drawn);
    int red{0};
    int white{0};
    for (int y{0}; y < image.height(); ++y) {
        for (int x{0}; x < image.width(); ++x) {
            const QRgb pixel{image.pixel(x, y)};
            red += qRed(pixel) > 200 && qGreen(pixel) < 80 ? 1 : 0;
            white += pixel == qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    if (GetParam().drawn) {
        EXPECT_EQ(red, 100 * 100);
    } else {
        EXPECT_EQ(red, 0);
        EXPECT_EQ(white, 100 * 100) << "the plan's own background, untouched";
    }
    EXPECT_TRUE(server.requests().empty()) << server.requests().front().target;
}

INSTANTIATE_TEST_SUITE_P(References, ExternalReference, testing::ValuesIn(kReferences), [](const auto& info) { return std::string{info.param.name}; });

// The demo back-end's balconies are filled with a hatch pattern: drawn, its strokes cover a good
// part of the balcony (Qt's SVG module left it a bare outline).
TEST(DemoPlan, BalconyHatchingIsDrawn)
{
    const demo::DemoData data{"http://127.0.0.1:8787"};
    const auto balcony{std::find_if(data.layouts().begin(), data.layouts().end(), [](const demo::Layout& layout) { return layout.balcony; })};
    ASSERT_NE(balcony, data.layouts().end());
    const std::string restyled{ConverterSvgToPng::restyle(*data.layoutPlanSvg(balcony->id))};
    // Drawn on a thread of its own, as the kiosk's plan workers do: the text's font map is per
    // thread and goes with it.
    const QImage image{std::async(std::launch::async, [&restyled] {
                           const auto drawing{PlanDrawing::fromSvgText(restyled)};
                           return drawing ? drawing->raster(drawing->defaultSize()) : QImage{};
                       }).get()};
    ASSERT_FALSE(image.isNull());

    // The balcony's rectangle, as written (one pixel per drawing unit at this size).
    const std::size_t fill{restyled.find("fill:url(#hatch)")};
    ASSERT_NE(fill, std::string::npos);
    const std::size_t start{restyled.rfind("<rect", fill)};
    const auto number{[&](const char* name) {
        const std::size_t at{restyled.find(std::string{" "} + name + "=\"", start)};
        return std::stod(restyled.substr(at + std::strlen(name) + 3));
    }};
    const QRect inside{QRectF{number("x") + 4, number("y") + 4, number("width") - 8, number("height") - 8}.toRect()};
    ASSERT_TRUE(image.rect().contains(inside));
    int hatch{0};
    for (int y{inside.top()}; y <= inside.bottom(); ++y) {
        for (int x{inside.left()}; x <= inside.right(); ++x) {
            const QRgb pixel{image.pixel(x, y)};
            hatch += qAlpha(pixel) > 128 && qGray(pixel) < 200 ? 1 : 0;
        }
    }
    const int area{inside.width() * inside.height()};
    EXPECT_GT(hatch, area / 8) << "of " << area << " pixels";
    EXPECT_LT(hatch, area * 3 / 4) << "strokes, not a solid fill";
}

} // namespace
} // namespace marlowen
