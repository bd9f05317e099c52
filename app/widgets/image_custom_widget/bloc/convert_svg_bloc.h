#pragma once

#include "core/bloc.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <variant>

namespace marlowen {

class ConverterSvgToPng;
class PlanDrawing;

struct RequestConvertSvg {
    QString svgUrl;
};
using ConvertSvgEvent = std::variant<RequestConvertSvg>;

struct ConvertSvgInitial {};
struct ConvertSvgCompleted {
    QString svgText; // the restyled SVG text
    // The text as the SVG renderer took it; null when the renderer rejected it.
    std::shared_ptr<PlanDrawing> drawing;
};
using ConvertSvgState = std::variant<ConvertSvgInitial, ConvertSvgCompleted>;

// One plan view's restyling. States have no value equality: every success is published,
// even with the same text, and the last request to finish wins. Failures are logged and
// leave the state as it was. The fetch is asynchronous on this thread; restyling and parsing
// run on planWorkers() (a large plan takes longer than a frame), and their outcomes are
// published and logged in the order the answers arrived.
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
    // Null before the first success and when the renderer rejected the last restyled text.
    [[nodiscard]] std::shared_ptr<PlanDrawing> drawing() const
    {
        const auto* completed{std::get_if<ConvertSvgCompleted>(&state())};
        return completed != nullptr ? completed->drawing : nullptr;
    }

protected:
    QCoro::Task<> handle(ConvertSvgEvent event) override;

private:
    std::unique_ptr<ConverterSvgToPng> converter_;
    // Finished when the request whose answer arrived last has published or logged its outcome.
    QFuture<void> lastTurn_;
};

} // namespace marlowen
