target_sources(app PRIVATE
  core/automation_probe.cpp core/automation_probe.h
  core/background.cpp core/background.h
  core/bloc.h
  core/bloc_scope.cpp core/bloc_scope.h
  core/cubit.h
  core/developer_log.cpp core/developer_log.h
  core/dot_env.cpp core/dot_env.h
  core/flag_labels.h
  core/frame_clock.cpp core/frame_clock.h
  core/health_counters.cpp core/health_counters.h
  core/load_retry.cpp core/load_retry.h
  core/log_text.cpp core/log_text.h
  core/metrics_file.cpp core/metrics_file.h
  core/my_http_overrides.cpp core/my_http_overrides.h
  core/record_list.h
  core/screen_presence.h
  core/state_holder.cpp core/state_holder.h)
