#include "widgets/image_custom_widget/bloc/convert_svg_bloc.h"

#include "core/developer_log.h"
#include "services/converter_svg_to_png.h"
#include "widgets/image_custom_widget/plan_cache.h"

namespace marlowen {

ConvertSvgBloc::ConvertSvgBloc(QObject* parent)
    : Bloc{QStringLiteral("ConvertSvgBloc"), ConvertSvgInitial{}, parent}, loads_{&PlanLoads::session()}
{
}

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
    ownLoads_.reset();
}

QCoro::Task<> ConvertSvgBloc::handle(ConvertSvgEvent event)
{
    const QString url{std::get<RequestConvertSvg>(event).svgUrl};
    PlanOutcome outcome = co_await guard(loads_->load(url));
    if (outcome.drawing) {
        publish(ConvertSvgCompleted{std::move(outcome.svgText), std::move(outcome.drawing)});
    } else {
        devLog(bracketed(outcome.error));
    }
}

} // namespace marlowen
