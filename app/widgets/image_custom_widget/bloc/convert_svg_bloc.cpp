#include "widgets/image_custom_widget/bloc/convert_svg_bloc.h"

#include "core/developer_log.h"
#include "services/converter_svg_to_png.h"
#include "widgets/image_custom_widget/plan_cache.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

namespace marlowen {

namespace {

struct Restyled {
    QString text;
    std::shared_ptr<PlanDrawing> drawing;
    QString error; // set when the restyling failed
};

// Runs on a plan worker: the same steps as ConverterSvgToPng::getStringSvgImage after its
// fetch, then the renderer's parse.
Restyled restyleAndParse(const QString& fetched)
{
    try {
        Restyled done{QString::fromStdString(ConverterSvgToPng::restyle(fetched.toStdString())), nullptr, {}};
        done.drawing = PlanDrawing::fromSvgText(done.text);
        return done;
    } catch (const std::exception& error) {
        return Restyled{{}, nullptr, QString::fromUtf8(error.what())};
    }
}

QCoro::Task<Restyled> restyleOnWorkers(QString fetched)
{
    Restyled done = co_await QtConcurrent::run(&planWorkers(), restyleAndParse, std::move(fetched));
    co_return done;
}

QCoro::Task<> finished(QFuture<void> future)
{
    if (!future.isFinished()) {
        co_await future;
    }
}

} // namespace

ConvertSvgBloc::ConvertSvgBloc(QObject* parent) : ConvertSvgBloc{std::make_unique<ConverterSvgToPng>(), parent} {}

ConvertSvgBloc::ConvertSvgBloc(std::unique_ptr<ConverterSvgToPng> converter, QObject* parent)
    : Bloc{QStringLiteral("ConvertSvgBloc"), ConvertSvgInitial{}, parent}, converter_{std::move(converter)}
{
}

ConvertSvgBloc::~ConvertSvgBloc()
{
    // Closed before the converter goes: requests it aborts then unwind without touching us.
    close();
    converter_.reset();
}

QCoro::Task<> ConvertSvgBloc::handle(ConvertSvgEvent event)
{
    const QString url{std::get<RequestConvertSvg>(event).svgUrl};
    std::optional<QString> fetched;
    QString error;
    try {
        QString text = co_await guard(converter_->_loadStringSvgUrl(url));
        fetched = std::move(text);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }

    // This answer's outcome comes after those of the answers that arrived before it. A turn
    // given up by unwinding (the holder closed) is cancelled, which also lets the next go.
    QPromise<void> turn;
    turn.start();
    const QFuture<void> before{std::exchange(lastTurn_, turn.future())};

    Restyled restyled;
    if (fetched) {
        restyled = co_await guard(restyleOnWorkers(*std::move(fetched)));
        error = restyled.error;
    }
    co_await guard(finished(before));
    if (error.isEmpty()) {
        publish(ConvertSvgCompleted{std::move(restyled.text), std::move(restyled.drawing)});
    } else {
        devLog(bracketed(error));
    }
    turn.finish();
}

} // namespace marlowen
