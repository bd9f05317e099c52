#pragma once

#include "core/bloc.h"

#include <QString>

#include <memory>
#include <variant>

namespace marlowen {

class ConverterSvgToPng;

struct RequestConvertSvg {
    QString svgUrl;
};
using ConvertSvgEvent = std::variant<RequestConvertSvg>;

struct ConvertSvgInitial {};
struct ConvertSvgCompleted {
    QString svgText; // the restyled SVG text
};
using ConvertSvgState = std::variant<ConvertSvgInitial, ConvertSvgCompleted>;

// One plan view's restyling. States have no value equality: every success is published,
// even with the same text, and the last request to finish wins. Failures are logged and
// leave the state as it was.
class ConvertSvgBloc : public Bloc<ConvertSvgEvent, ConvertSvgState, StateEquality::ByIdentity> {
    Q_OBJECT
public:
    explicit ConvertSvgBloc(QObject* parent = nullptr);
    // Tests pass a converter with short network limits.
    ConvertSvgBloc(std::unique_ptr<ConverterSvgToPng> converter, QObject* parent);
    ~ConvertSvgBloc() override;

    [[nodiscard]] const QString* svgText() const
    {
        const auto* completed{std::get_if<ConvertSvgCompleted>(&state())};
        return completed != nullptr ? &completed->svgText : nullptr;
    }

protected:
    QCoro::Task<> handle(ConvertSvgEvent event) override;

private:
    std::unique_ptr<ConverterSvgToPng> converter_;
};

} // namespace marlowen
