target_sources(app PRIVATE widgets/screen_actions/screen_actions.cpp widgets/screen_actions/screen_actions.h)
