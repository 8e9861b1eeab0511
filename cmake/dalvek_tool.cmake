# A tool keeps its logic in a library (for the tests) and its entry in
# main.cpp. "install" is a name CMake keeps for itself: the program targets
# carry a suffix.
function(dalvek_tool program)
  dalvek_library(dalvek_${program} ${CMAKE_CURRENT_SOURCE_DIR})
  dalvek_link(dalvek_${program} ${ARGN})
  add_executable(${program}_program main.cpp)
  set_target_properties(${program}_program PROPERTIES OUTPUT_NAME ${program})
  dalvek_flags(${program}_program)
  target_link_libraries(${program}_program PRIVATE dalvek_${program})
endfunction()
