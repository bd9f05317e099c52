target_sources(app PRIVATE
  services/asset_catalog.cpp services/asset_catalog.h
  services/asset_images.cpp services/asset_images.h
  services/custom_image_cache.cpp services/custom_image_cache.h)
include(services/server.cmake OPTIONAL)
include(services/lighting.cmake OPTIONAL)
include(services/plans.cmake OPTIONAL)
