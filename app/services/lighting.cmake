# The serial link to the model's light controller and its state holder.
target_sources(app PRIVATE
  services/com_port_commands.cpp services/com_port_commands.h
  services/model_light_state.cpp services/model_light_state.h
  services/write_port_command_cubit.cpp services/write_port_command_cubit.h)
