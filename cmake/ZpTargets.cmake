# Shared compile settings and helpers for the project's targets.

add_library(zp_options INTERFACE)
target_compile_options(zp_options INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Woverloaded-virtual
  -fno-fast-math)
if(ZP_WARNINGS_AS_ERRORS)
  target_compile_options(zp_options INTERFACE -Werror)
endif()
if(ZP_SANITIZE)
  target_compile_options(zp_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  target_link_options(zp_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(ZP_TSAN)
  target_compile_options(zp_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zp_options INTERFACE -fsanitize=thread)
endif()
if(ZP_BUILD_FUZZ)
  target_compile_options(zp_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(zp_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(zp_options INTERFACE "${CMAKE_SOURCE_DIR}")

# zp_library(NAME <name> DIR <folder> [DEPS <targets...>] [SOURCES <files...>] [EXCLUDE <files...>])
# One static library from every .cpp below the folder (headers sit beside them), or from the SOURCES
# named (relative to the folder); EXCLUDE leaves files out, for a folder that two libraries share.
function(zp_library)
  cmake_parse_arguments(ARG "" "NAME;DIR" "DEPS;PUBLIC_INCLUDE;SOURCES;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND "${ARG_DIR}/" OUTPUT_VARIABLE srcs)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  endif()
  if(ARG_EXCLUDE)
    list(TRANSFORM ARG_EXCLUDE PREPEND "${ARG_DIR}/" OUTPUT_VARIABLE excluded)
    list(REMOVE_ITEM srcs ${excluded})
  endif()
  if(NOT srcs)
    # A folder whose sources have not landed yet still makes a (empty) library.
    set(empty "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_empty.cpp")
    file(WRITE "${empty}" "")
    set(srcs "${empty}")
  endif()
  add_library(${ARG_NAME} STATIC ${srcs})
  target_link_libraries(${ARG_NAME} PUBLIC zp_options ${ARG_DEPS})
  if(ZP_BUILD_FUZZ AND NOT ARG_NAME STREQUAL "engine")
    # clang 14 cannot emit the function sanitizer's type check together with coverage counters in
    # coroutine frames ("Cannot represent a difference across sections"), and every game library has
    # routines. That one check is left out there; coverage stays on, so the fuzzers see the game code
    # they test.
    # (On the sources: their options come after the sanitizer flags that zp_options brings.)
    set_property(SOURCE ${srcs} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=function)
  endif()
  if(ARG_PUBLIC_INCLUDE)
    target_include_directories(${ARG_NAME} PUBLIC ${ARG_PUBLIC_INCLUDE})
  endif()
endfunction()
