# Shared build settings for every target of our own.

# Results must not depend on the machine: no contraction into fused
# multiply-add, no fast-math.
set(DALVEK_COMMON_FLAGS -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math)

if(DALVEK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(dalvek_flags target)
  target_compile_options(${target} PRIVATE ${DALVEK_COMMON_FLAGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Sources of a folder, without its program entry (main.cpp). Folders are
# globbed so that a new file needs no build edit; CONFIGURE_DEPENDS makes
# the build notice added files.
function(dalvek_sources out dir)
  file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
  if(DALVEK_SOURCES_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "${DALVEK_SOURCES_EXCLUDE}")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A static library from the sources of the given folders.
function(dalvek_library name)
  set(all)
  foreach(dir ${ARGN})
    dalvek_sources(found ${dir})
    list(APPEND all ${found})
  endforeach()
  if(all)
    add_library(${name} STATIC ${all})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    return()
  endif()
  dalvek_flags(${name})
endfunction()

# Links a library made by dalvek_library, whichever kind it turned out.
function(dalvek_link name)
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()
