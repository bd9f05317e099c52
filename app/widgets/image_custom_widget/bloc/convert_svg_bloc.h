#pragma once

#include "core/bloc.h"
#include "widgets/image_custom_widget/plan_cache.h"

#include <QString>

#include <memory>
#include <variant>

namespace marlowen {

struct RequestConvertSvg {
    QString svgUrl;
    // What the view already shows of the plan: the fetch then only asks whether it changed.
    KnownPlan known{};
};
using ConvertSvgEvent = std::variant<RequestConvertSvg>;

struct ConvertSvgInitial {};
struct ConvertSvgCompleted {
    QString svgText;                      // the restyled SVG text
    std::shared_ptr<PlanDrawing> drawing; // the text as the SVG renderer parsed it
    KnownPlan known{};                    // for the plan's next revalidation
};
using ConvertSvgState = std::variant<ConvertSvgInitial, ConvertSvgCompleted>;

// One plan view's restyling. States have no value equality: every success is published,
// even with the same text, and the last request to finish wins. Failures are logged and
// leave the state as it was; so does a plan the view already shows that is unchanged. The fetch is asynchronous on this thread; restyling and parsing
// run on the plan workers, and a request for a URL whose load is underway shares it
// (PlanLoads).
class ConvertSvgBloc : public Bloc<ConvertSvgEvent, ConvertSvgState, StateEquality::ByIdentity> {
    Q_OBJECT
public:
    // Shares the application's loads.
    explicit ConvertSvgBloc(QObject* parent = nullptr);
    // Loads of its own through this converter (tests pass short network limits).
    ConvertSvgBloc(std::unique_ptr<ConverterSvgToPng> converter, QObject* parent);
    ~ConvertSvgBloc() override;

    [[nodiscard]] const QString* svgText() const
    {
        const auto* completed{std::get_if<ConvertSvgCompleted>(&state())};
        return completed != nullptr ? &completed->svgText : nullptr;
    }
    // Null before the first success.
    [[nodiscard]] std::shared_ptr<PlanDrawing> drawing() const
    {
        const auto* completed{std::get_if<ConvertSvgCompleted>(&state())};
        return completed != nullptr ? completed->drawing : nullptr;
    }
    [[nodiscard]] KnownPlan known() const
    {
        const auto* completed{std::get_if<ConvertSvgCompleted>(&state())};
        return completed != nullptr ? completed->known : KnownPlan{};
    }

protected:
    QCoro::Task<> handle(ConvertSvgEvent event) override;

private:
    std::unique_ptr<PlanLoads> ownLoads_;
    PlanLoads* loads_;
};

} // namespace marlowen
