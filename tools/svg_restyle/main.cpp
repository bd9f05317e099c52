// marlowen-restyle: the kiosk's floor-plan restyling on one SVG (a file, an http/https URL or
// standard input), for plan designers. The restyled text goes to standard output; with --png
// it is also drawn the way the plan view draws it (librsvg, no reference outside the text
// loaded). Exit status: 0 done, 1 the plan fails, 2 bad arguments.
#include "marlowen_version.h"
#include "services/converter_svg_to_png.h"
#include "services/plan_drawing.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSizeF>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace marlowen;

constexpr int kExitOk{0};
constexpr int kExitFailed{1};
constexpr int kExitUsage{2};

constexpr const char* kUsage{"Usage: marlowen-restyle [FILE | URL | -] [--png FILE [--width N]]\n"};

constexpr const char* kHelp{
    "\n"
    "Runs the kiosk's floor-plan restyling on one SVG plan and writes the restyled text to\n"
    "standard output, exactly as the kiosk's plan view draws it; a failure goes to standard\n"
    "error, once.\n"
    "\n"
    "  FILE | URL | -      the plan: a file, an http or https address (fetched as the kiosk\n"
    "                      fetches plans), or standard input (-, the default)\n"
    "  --png FILE          also draw the restyled plan into FILE with the plan view's SVG\n"
    "                      renderer (offscreen when there is no display)\n"
    "  --width N           the drawing's width in pixels, 1 to 32768, the height following the\n"
    "                      plan's proportions (default: the plan's own size); only with --png\n"
    "  -h, --help          this text\n"
    "  --version           the version\n"
    "\n"
    "Exit status: 0 restyled (and drawn), 1 the plan cannot be read, fetched, restyled or drawn,\n"
    "2 bad arguments.\n"};

// What the command line asks for. A width without a PNG is refused during parsing, so later code
// may take a width to mean there is a picture to draw.
struct Arguments {
    QString source{QStringLiteral("-")};
    std::optional<QString> png;
    std::optional<int> width;
    bool help{false};
    bool version{false};
};

struct UsageError {
    std::string text;
};

Arguments parseArguments(int argc, char* argv[])
{
    Arguments arguments;
    bool sourceGiven{false};
    for (int index{1}; index < argc; ++index) {
        const QString argument{QString::fromLocal8Bit(argv[index])};
        // Moves index on to the value, so the loop does not meet it again as an option or a second
        // source.
        const auto value{[&](const char* option) -> QString {
            if (index + 1 >= argc) {
                throw UsageError{std::string{option} + " needs a value"};
            }
            return QString::fromLocal8Bit(argv[++index]);
        }};
        if (argument == u"--png") {
            arguments.png = value("--png");
        } else if (argument == u"--width") {
            bool valid{false};
            const QString text{value("--width")};
            const int width{text.toInt(&valid)};
            if (!valid || width < 1 || width > 32768) {
                throw UsageError{"--width needs a whole number from 1 to 32768, got \"" + text.toStdString() + "\""};
            }
            arguments.width = width;
        } else if (argument == u"--help" || argument == u"-h") {
            arguments.help = true;
        } else if (argument == u"--version") {
            arguments.version = true;
        } else if (argument.startsWith(u"--")) {
            throw UsageError{"unknown option \"" + argument.toStdString() + "\""};
        } else if (sourceGiven) {
            // A flag rather than a comparison with the default, because "-" may be given outright:
            // "- plan.svg" is two sources.
            throw UsageError{"one SVG at a time, got \"" + argument.toStdString() + "\" as well"};
        } else {
            arguments.source = argument;
            sourceGiven = true;
        }
    }
    // Checked after the loop, so --width may stand before --png.
    if (arguments.width && !arguments.png) {
        throw UsageError{"--width goes with --png"};
    }
    return arguments;
}

// The match is case-sensitive: an address spelled with HTTP in capitals is taken for a file name.
bool isUrl(const QString& source)
{
    return source.startsWith(u"http://") || source.startsWith(u"https://");
}

struct Fetched {
    std::optional<QString> text;
    std::string error;
};

// The kiosk's plan fetch; it hands back the empty text for a status other than 200, so that
// status is read off its HTTP client to say what happened.
Fetched fetch(const QString& url)
{
    ConverterSvgToPng converter;
    std::optional<int> status;
    QString reason;
    // Without such a child no status is learnt, and the fetch goes by the text or the exception
    // alone.
    if (auto* client{converter.findChild<QNetworkAccessManager*>()}) {
        QObject::connect(client, &QNetworkAccessManager::finished, &converter, [&](QNetworkReply* reply) {
            const QVariant code{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute)};
            // A request that got no HTTP answer has no status code; status then stays empty and
            // the outcome of the coroutine stands.
            if (code.isValid()) {
                status = code.toInt();
                reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            }
        });
    }
    Fetched fetched;
    // The zero timer holds the fetch back until exec() is running. Started directly, a fetch that
    // finished at once would call exit() before there was a loop to leave, and exec() would then
    // wait for good.
    QTimer::singleShot(0, [&] {
        // Everything comes in as a parameter, because a coroutine keeps its parameters, while
        // captures would live in the lambda object, which is gone once this statement ends and the
        // download is still suspended. The two references stay good because converter and fetched
        // outlive exec().
        [](ConverterSvgToPng& plans, QString address, Fetched& result) -> QCoro::Task<> {
            try {
                QString text = co_await plans._loadStringSvgUrl(address);
                result.text = std::move(text);
            } catch (const std::exception& error) {
                result.error = error.what();
            }
            // Reached after an exception too, otherwise exec() would not return.
            QCoreApplication::exit(0);
        }(converter, url, fetched);
    });
    QCoreApplication::exec();
    if (status && *status != 200) {
        // The kiosk gets the empty text (or a failed request) and shows no plan.
        fetched.text.reset();
        // With status 404 and the phrase "Not Found" the message ends in "status 404 Not Found";
        // without a phrase it stops at the number. It replaces any message from the exception.
        fetched.error = "GET " + url.toStdString() + ": status " + std::to_string(*status) + (reason.isEmpty() ? "" : " " + reason.toStdString());
    }
    return fetched;
}

// Gets the plan from one of three places, or returns nothing with the reason in error. Empty input
// counts as a text here, so whether it will do is left to the restyling. A URL needs the
// application object to exist, since fetch runs its event loop.
std::optional<std::string> readSource(const QString& source, std::string& error)
{
    if (source == u"-") {
        std::string text{std::istreambuf_iterator<char>{std::cin}, std::istreambuf_iterator<char>{}};
        return text;
    }
    if (isUrl(source)) {
        Fetched fetched{fetch(source)};
        if (!fetched.text) {
            error = fetched.error;
            return std::nullopt;
        }
        // Converted to UTF-8; a file or standard input is passed on without such a conversion.
        return fetched.text->toStdString();
    }
    QFile file{source};
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + source.toStdString() + ": " + file.errorString().toStdString();
        return std::nullopt;
    }
    return file.readAll().toStdString();
}

// Drawn by the plan view's own drawing (librsvg as the kiosk sets it up), the whole plan
// scaled to the picture.
bool renderPng(const std::string& svg, const QString& path, std::optional<int> width, std::string& error)
{
    std::string why;
    const std::shared_ptr<PlanDrawing> drawing{PlanDrawing::fromSvgText(svg, &why)};
    if (!drawing) {
        error = "the SVG renderer rejected the plan: " + why;
        return false;
    }
    const QSizeF size{drawing->defaultSize()};
    // The height follows the plan's proportions: a plan of 800 by 600 at width 400 gives 400 * 600
    // / 800 = 300. The floor of 1 keeps a very flat plan from rounding to no height, as 1000 by 2
    // at width 100 would (0.2). Without a width the plan's own size is rounded to whole pixels.
    const QSize pixels{width ? QSize{*width, std::max(1, static_cast<int>(std::lround(*width * size.height() / size.width())))}
                             : size.toSize()};
    const QImage raster{drawing->raster(pixels)};
    if (raster.isNull()) {
        error = "the SVG renderer could not draw the plan at " + std::to_string(pixels.width()) + "x" + std::to_string(pixels.height());
        return false;
    }
    if (!raster.save(path, "PNG")) {
        error = "cannot write " + path.toStdString();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Parsed before the application object exists, so help, version and argument errors end the
    // tool without creating one.
    Arguments arguments;
    try {
        arguments = parseArguments(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "marlowen-restyle: " << error.text << " (see --help)\n";
        return kExitUsage;
    }
    if (arguments.help) {
        std::cout << kUsage << kHelp;
        return kExitOk;
    }
    if (arguments.version) {
        std::cout << "marlowen-restyle " << MARLOWEN_VERSION << '\n';
        return kExitOk;
    }
    // Each failure is said once, by this tool: the kiosk's own log lines stay out.
    QLoggingCategory::setFilterRules(QStringLiteral("marlowen.dev.info=false"));

    // For the fetch; drawing needs no display.
    const QCoreApplication application{argc, argv};

    std::string error;
    const std::optional<std::string> text{readSource(arguments.source, error)};
    if (!text) {
        std::cerr << "marlowen-restyle: " << error << '\n';
        return kExitFailed;
    }
    std::string restyled;
    try {
        // Restyling reports failure by throwing, unlike the reading and drawing steps, which
        // return it through error.
        restyled = ConverterSvgToPng::restyle(*text);
    } catch (const std::exception& failure) {
        std::cerr << "marlowen-restyle: " << failure.what() << '\n';
        return kExitFailed;
    }
    // Drawn before the text is written, so a failed drawing leaves standard output empty.
    if (arguments.png && !renderPng(restyled, *arguments.png, arguments.width, error)) {
        std::cerr << "marlowen-restyle: " << error << '\n';
        return kExitFailed;
    }
    // Exactly the text the plan view draws, without a line break of its own.
    std::fwrite(restyled.data(), 1, restyled.size(), stdout);
    std::fflush(stdout);
    return kExitOk;
}
