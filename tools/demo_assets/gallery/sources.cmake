# The gallery of the about screen: 13 architecture and 12 landscaping pictures and their two
# covers (carousel/), drawn in perspective by a small software 3D renderer: a camera,
# textured and lit polygons, sky, trees and street props. The aerial and street views stand
# on the same quarter the site plan lays out. The demo ships no photographs and git keeps
# nothing binary, so the build renders them; fixed seeds make every run write the same files.
target_sources(marlowen-demo-assets PRIVATE
  gallery/scene_camera.cpp gallery/scene_camera.h
  gallery/scene.cpp gallery/scene.h
  gallery/scene_props.cpp gallery/scene_props.h
  gallery/texture_library.cpp gallery/texture_library.h
  gallery/gallery_kit.cpp gallery/gallery_kit.h
  gallery/site_scene.cpp gallery/site_scene.h
  gallery/gallery.cpp gallery/gallery.h
  gallery/architecture_scenes.cpp
  gallery/landscaping_scenes.cpp)
