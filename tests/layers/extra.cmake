# The layers' include boundaries. Each row compiles tests/layers/probe.cpp, which includes one
# header, with exactly the include path that the files of one layer are compiled with. A layer
# reaches the headers of the layers it links and no others: an upward include must fail with
# "No such file or directory" (any other failure fails the row), a downward one must compile.
#   vurkel_layer_probe(<layer target> <header> BUILDS|FAILS)
function(vurkel_layer_probe layer header expected)
  string(REGEX REPLACE "[/.]" "_" headerName ${header})
  set(name "Layers.${layer}_${expected}_${headerName}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only
      "-I$<JOIN:$<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>,;-I>"
      "-DVURKEL_PROBE_HEADER=\"${header}\""
      ${CMAKE_CURRENT_LIST_DIR}/probe.cpp
    COMMAND_EXPAND_LISTS)
  if(expected STREQUAL "FAILS")
    set_tests_properties(${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${header}: No such file or directory")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 60)
endfunction()

# Downward: each layer reaches the one below it.
vurkel_layer_probe(vurkel_main main/DemoCore.h BUILDS)
vurkel_layer_probe(vurkel_main Scenes/Timeline.h BUILDS)
vurkel_layer_probe(vurkel_main Glow/Composition.h BUILDS)
vurkel_layer_probe(vurkel_glow Scenes/SceneManager.h BUILDS)
vurkel_layer_probe(vurkel_scenes Objects/Grid.h BUILDS)
vurkel_layer_probe(vurkel_objects 3D/LineRenderer.h BUILDS)
vurkel_layer_probe(vurkel_3d Utils/GLUtils.h BUILDS)
vurkel_layer_probe(vurkel_3d Types/Vector4.h BUILDS)
vurkel_layer_probe(vurkel_tarnis Utils/GLUtils.h BUILDS)
vurkel_layer_probe(vurkel_tarnis SDL.h BUILDS)
vurkel_layer_probe(vurkel_music SDL.h BUILDS)

# Upward, or sideways into a layer that is not linked.
vurkel_layer_probe(vurkel_glow main/DemoCore.h FAILS)
vurkel_layer_probe(vurkel_scenes Glow/Composition.h FAILS)
vurkel_layer_probe(vurkel_scenes main/DemoCore.h FAILS)
vurkel_layer_probe(vurkel_objects Scenes/Scene.h FAILS)
vurkel_layer_probe(vurkel_objects Music/Music.h FAILS)
vurkel_layer_probe(vurkel_3d Objects/Grid.h FAILS)
vurkel_layer_probe(vurkel_3d Music/Music.h FAILS)
vurkel_layer_probe(vurkel_tarnis 3D/Texture.h FAILS)
vurkel_layer_probe(vurkel_music Tarnis/Engine.h FAILS)
vurkel_layer_probe(vurkel_utils Tarnis/Engine.h FAILS)
vurkel_layer_probe(vurkel_utils Types/Vector3.h FAILS)

# The platform stays below: scenes and objects reach neither the engine nor SDL itself, and the
# drawing layer draws into whatever size it is given without knowing the window.
vurkel_layer_probe(vurkel_scenes Tarnis/Window.h FAILS)
vurkel_layer_probe(vurkel_objects Tarnis/Engine.h FAILS)
vurkel_layer_probe(vurkel_scenes SDL.h FAILS)
vurkel_layer_probe(vurkel_objects SDL.h FAILS)
vurkel_layer_probe(vurkel_scenes Music/Music.h FAILS)
vurkel_layer_probe(vurkel_3d Tarnis/Window.h FAILS)
vurkel_layer_probe(vurkel_3d SDL.h FAILS)

# The boundaries hold only while every include names its folder from Sources/: a path that
# climbs out of the including file's folder would walk around them.
add_test(NAME Layers.NoIncludeClimbsOutOfItsFolder
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/no-climbing.sh ${CMAKE_SOURCE_DIR}/Sources)
set_tests_properties(Layers.NoIncludeClimbsOutOfItsFolder PROPERTIES LABELS unit)
