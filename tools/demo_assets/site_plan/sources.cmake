# The site plan, seen from above: the master plan (gen_plans/gp_1.png), one closer plan per
# house (gp_<house>.png), the white stencils the kiosk tints to light a building or a section
# (objects/polygon_<house>.png, section_<id>.png), and the app bar's and gallery's icons and
# logo (image/*.png, plus the video's title card). Everything is drawn from one table of
# house and section shapes, so each stencil lies exactly over its building at the position
# the demo content gives it; a hand-made picture would drift from the table at its first edit.
target_sources(marlowen-demo-assets PRIVATE
  site_plan/site_geometry.cpp site_plan/site_geometry.h
  site_plan/site_world.cpp site_plan/site_world.h
  site_plan/site_plan_renderer.cpp site_plan/site_plan_renderer.h
  site_plan/overlay_stencil.cpp site_plan/overlay_stencil.h
  site_plan/brand_icons.cpp site_plan/brand_icons.h)
