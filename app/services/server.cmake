# The client of the sales back-end and the fixed placement table.
target_sources(app PRIVATE
  services/backend_health.cpp services/backend_health.h
  services/list_house_polygon.cpp services/list_house_polygon.h
  services/number_text.cpp services/number_text.h
  services/quarter_layout.cpp services/quarter_layout.h
  services/sales_backend.h
  services/server_api.cpp services/server_api.h)
target_link_libraries(app PUBLIC simdjson::simdjson nlohmann_json::nlohmann_json)
