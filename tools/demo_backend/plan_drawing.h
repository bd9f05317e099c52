#pragma once

// Floor-plan drawings in the form the sales back-end's plans come in: Adobe Illustrator SVG
// exports, with the styling as tab-separated `.stN{...}` class rules in one `style` element,
// `class` attributes on the shapes inside groups, and hatch `pattern`s for the walls (plus
// the near-empty patterns such exports carry).

#include "demo_backend/demo_data.h"

#include <string>
#include <vector>

namespace marlowen::demo {

[[nodiscard]] std::string drawApartmentPlan(const Layout& layout);
[[nodiscard]] std::string drawFloorPlan(const Section& section, const std::vector<Layout>& risers);

} // namespace marlowen::demo
