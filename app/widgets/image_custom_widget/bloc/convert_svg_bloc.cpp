#include "widgets/image_custom_widget/bloc/convert_svg_bloc.h"

#include "core/developer_log.h"
#include "services/converter_svg_to_png.h"

namespace marlowen {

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
    try {
        QString text = co_await guard(converter_->getStringSvgImage(url));
        publish(ConvertSvgCompleted{std::move(text)});
    } catch (const std::exception& error) {
        devLog(bracketed(QString::fromUtf8(error.what())));
    }
}

} // namespace marlowen
