#pragma once

// The floor plans the benchmarks restyle and draw: a demo plan as the demo back-end serves it,
// and a plan of about 1 MB made from it.

#include "demo_backend/demo_data.h"

#include <string>

namespace marlowen::bench {

// A demo plan, as the demo back-end serves it.
inline const std::string& typicalPlan()
{
    static const std::string plan{[] {
        const demo::DemoData data{"http://127.0.0.1:8787"};
        return *data.layoutPlanSvg(data.layouts().front().id);
    }()};
    return plan;
}

// About 1 MB: the demo plan's drawing repeated in groups, with its rules and patterns once.
inline const std::string& largePlan()
{
    static const std::string plan{[] {
        const std::string& base{typicalPlan()};
        const std::size_t open{base.find("<g")};
        const std::size_t close{base.rfind("</svg>")};
        const std::string body{base.substr(open, close - open)};
        std::string text{base.substr(0, open)};
        while (text.size() < 1'000'000) {
            text += "<g>" + body + "</g>\n";
        }
        return text + "</svg>\n";
    }()};
    return plan;
}

} // namespace marlowen::bench
