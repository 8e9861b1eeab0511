# Shared build settings for every target of our own.

# Results must not depend on the machine: no contraction into fused
# multiply-add, no fast-math.
set(DALVEK_COMMON_FLAGS -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math)
# GCC 12 at -O3 (a Release build) takes the inlined insert behind
# "text" + std::string for a memcpy of overlapping ranges (-Wrestrict), a
# false positive of that compiler: there it stays a warning, not an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND DALVEK_COMMON_FLAGS $<$<CONFIG:Release>:-Wno-error=restrict>)
endif()

if(DALVEK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(dalvek_flags target)
  target_compile_options(${target} PRIVATE ${DALVEK_COMMON_FLAGS})
endfunction()

# Programs above every layer (tests, benchmarks, fuzz targets, the demo
# builder) see the whole tree.
function(dalvek_sees_all target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# The layers: a library sees only its own folders and those of the libraries
# it links. Each library's folders are linked into an include tree of its
# own under the build folder, so an include that reaches a layer above does
# not compile.
function(dalvek_include_tree name scope)
  set(tree ${CMAKE_BINARY_DIR}/include/${name})
  foreach(dir ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    get_filename_component(parent ${tree}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${tree}/${rel})
      file(CREATE_LINK ${dir} ${tree}/${rel} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} ${scope} ${tree})
endfunction()

# Sources of a folder, without its program entry (main.cpp). Folders are
# globbed so that a new file needs no build edit; CONFIGURE_DEPENDS makes
# the build notice added files.
function(dalvek_sources out dir)
  file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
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
    dalvek_flags(${name})
    dalvek_include_tree(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    dalvek_include_tree(${name} INTERFACE ${ARGN})
  endif()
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
