target_sources(app PRIVATE routers/router.cpp routers/router.h routers/navigation.cpp routers/navigation.h routers/route_args.cpp routers/route_args.h routers/route_table.h
  routers/route_presence.cpp routers/route_presence.h)
