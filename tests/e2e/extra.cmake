# The library the fault matrix preloads into the demo to raise an OpenGL error inside the frame
# loop (preload/GlFault.c). Built without sanitizers: it must load before everything else.
if(TARGET e2e_tests)
  add_library(vurkel_glfault MODULE ${CMAKE_CURRENT_LIST_DIR}/preload/GlFault.c)
  target_compile_options(vurkel_glfault PRIVATE -Wall -Wextra -fno-sanitize=all)
  target_link_options(vurkel_glfault PRIVATE -fno-sanitize=all)
  target_link_libraries(vurkel_glfault PRIVATE OpenGL::GL ${CMAKE_DL_LIBS})
  add_dependencies(e2e_tests vurkel_glfault)
  target_compile_definitions(e2e_tests PRIVATE VURKEL_GLFAULT_LIB="$<TARGET_FILE:vurkel_glfault>")
endif()
