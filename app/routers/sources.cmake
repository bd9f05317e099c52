target_sources(app PRIVATE routers/router.cpp routers/router.h)
