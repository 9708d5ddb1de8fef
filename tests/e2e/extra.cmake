# The library the fault matrix preloads into the demo to raise an OpenGL error inside the frame
# loop or a stop signal while the window opens (preload/Faults.c). Built without sanitizers: it
# is loaded before everything else.
if(TARGET e2e_tests)
  add_library(vurkel_faults MODULE ${CMAKE_CURRENT_LIST_DIR}/preload/Faults.c)
  target_compile_options(vurkel_faults PRIVATE -Wall -Wextra -fno-sanitize=all)
  target_link_options(vurkel_faults PRIVATE -fno-sanitize=all)
  target_link_libraries(vurkel_faults PRIVATE OpenGL::GL ${CMAKE_DL_LIBS})
  add_dependencies(e2e_tests vurkel_faults)
  target_compile_definitions(e2e_tests PRIVATE VURKEL_FAULTS_LIB="$<TARGET_FILE:vurkel_faults>")
endif()
