/*
 * Answers a request for a plan by awaiting PlanLoads and publishing a new drawing as a state; the
 * loads are either the session's shared ones or the bloc's own.
 */
#include "widgets/image_custom_widget/bloc/convert_svg_bloc.h"

#include "core/developer_log.h"
#include "services/converter_svg_to_png.h"
#include "widgets/image_custom_widget/plan_cache.h"

namespace marlowen {

ConvertSvgBloc::ConvertSvgBloc(QObject* parent)
    : Bloc{QStringLiteral("ConvertSvgBloc"), ConvertSvgInitial{}, parent}, loads_{&PlanLoads::session()}
{
}

// ownLoads_ is declared before loads_, so it is built first and get() returns the finished object.
ConvertSvgBloc::ConvertSvgBloc(std::unique_ptr<ConverterSvgToPng> converter, QObject* parent)
    : Bloc{QStringLiteral("ConvertSvgBloc"), ConvertSvgInitial{}, parent},
      ownLoads_{std::make_unique<PlanLoads>(std::move(converter))},
      loads_{ownLoads_.get()}
{
}

ConvertSvgBloc::~ConvertSvgBloc()
{
    // Closed before its own loads go: requests they end then unwind without touching us.
    close();
    // Empty when the session's loads are used, and those stay alive.
    ownLoads_.reset();
}

QCoro::Task<> ConvertSvgBloc::handle(ConvertSvgEvent event)
{
    auto& request{std::get<RequestConvertSvg>(event)};
    PlanOutcome outcome = co_await guard(loads_->load(request.svgUrl, std::move(request.known)));
    // Tested before the drawing: an unchanged outcome carries none and would otherwise be logged
    // as a failure.
    if (outcome.unchanged) {
        co_return; // the view shows this plan already
    }
    if (outcome.drawing) {
        publish(ConvertSvgCompleted{std::move(outcome.svgText), std::move(outcome.drawing), std::move(outcome.known)});
    } else {
        devLog(bracketed(outcome.error));
    }
}

} // namespace marlowen
