# The committed soundtrack against the timeline and the synthesiser that made it: needs the tools
# (the score, the synthesiser's program and the measurements of tools/soundtrack).
if(TARGET vurkel_soundtrack AND TARGET vurkel-synth)
  vurkel_suite(soundtrack_tests soundtrack LABEL music LIBS vurkel_soundtrack vurkel_synth)
  add_dependencies(soundtrack_tests vurkel-synth)
  target_compile_definitions(soundtrack_tests PRIVATE VURKEL_SYNTH_BIN="$<TARGET_FILE:vurkel-synth>")
endif()
