# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# A module is one folder of sources built as one library. Sources are found by
# globbing, so adding a file to a folder needs no edit here.
#   mirtal_module(<target> <STATIC|SHARED> DIR <folder> [EXCLUDE <regex>] [LINK <libs...>])
function(mirtal_module target kind)
  cmake_parse_arguments(M "" "DIR;EXCLUDE" "LINK" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${M_DIR}/*.cpp ${M_DIR}/*.c ${M_DIR}/*.h)
  if(M_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${M_EXCLUDE}")
  endif()
  # The shared globals of each subsystem build apart, in mirtal_globals.
  list(FILTER srcs EXCLUDE REGEX "Globals\\.cpp$")
  set(have_cpp FALSE)
  foreach(s IN LISTS srcs)
    if(s MATCHES "\\.(cpp|c)$")
      set(have_cpp TRUE)
    endif()
  endforeach()
  if(have_cpp)
    add_library(${target} ${kind} ${srcs})
    target_link_libraries(${target} PUBLIC ${M_LINK})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${M_LINK})
  endif()
endfunction()

# The program's shared globals (every *Globals.cpp one folder down; today
# store/StoreGlobals, store/AppGlobals and store/PlayerGlobals, kept in store/
# so every floor above can include their headers), built as one small library
# so that any module can set or read them without linking the windows that use
# them.
function(mirtal_globals target)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/*Globals.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
  else()
    add_library(${target} INTERFACE)
  endif()
endfunction()

# Builds by default (`cmake --build` without a target, ninja's "all") only the targets named and
# what they need: every other target of the project is left out of it. The checks that read the
# sources with a build's flags ask its build file what it compiles by default.
function(mirtal_default_targets)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(kind ${target} TYPE)
      if(NOT target IN_LIST ARGN AND NOT kind STREQUAL "INTERFACE_LIBRARY")
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
      endif()
    endforeach()
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
  endwhile()
endfunction()
