# Records of the sales back-end and their decoders.
target_sources(app PRIVATE
  models/decode_error.cpp models/decode_error.h
  models/enum_values.h
  models/filter_data_model.cpp models/filter_data_model.h
  models/filter_model.cpp models/filter_model.h
  models/info_apartment.cpp models/info_apartment.h
  models/info_house.cpp models/info_house.h
  models/info_section.cpp models/info_section.h
  models/json_forward.h
  models/json_reader.cpp models/json_reader.h
  models/position_polygon.h
  models/setting_active_light.h)
# The decoders call the JSON reader's small functions once per key; let the compiler call
# them directly and inline them inside the library instead of through the PLT.
set_source_files_properties(
  models/filter_data_model.cpp models/info_apartment.cpp models/info_house.cpp models/info_section.cpp models/json_reader.cpp
  TARGET_DIRECTORY app
  PROPERTIES COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU,Clang>:-fno-semantic-interposition>")
