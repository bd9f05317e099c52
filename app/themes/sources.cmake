target_sources(app PRIVATE
  themes/colors_app.h
  themes/material_color.cpp themes/material_color.h
  themes/themes.cpp themes/themes.h)
