# Where a plan's info markers stand so that none covers another.
target_sources(app PRIVATE
  widgets/marker_layout/marker_layout.cpp widgets/marker_layout/marker_layout.h)
