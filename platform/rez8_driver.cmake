# --- the display driver file REZ8DDOS.rwd ---
# The driver's sources once more, as the shared object the engine finds
# along its driver search path and loads at run time. Its engine and
# platform calls resolve against the program that loads it, which must
# export its symbols (ENABLE_EXPORTS), so the screen, palette and pointer it
# works on are that program's own. Only the entry "_rwdev" leaves the file;
# every other name binds inside it.
file(GLOB rez8_driver_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/rez8_*.cpp)
if(rez8_driver_sources)
  add_library(rez8_driver_file MODULE ${rez8_driver_sources})
  dalvek_flags(rez8_driver_file)
  target_compile_options(rez8_driver_file PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  set_target_properties(rez8_driver_file PROPERTIES PREFIX "" OUTPUT_NAME "REZ8DDOS" SUFFIX ".rwd"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drivers)
endif()
