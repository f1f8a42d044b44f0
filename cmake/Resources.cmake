# Resources carried in a program. rcc's output is generated code: it is
# compiled in an object library of its own, without our warnings and never
# with warnings as errors, and its object goes straight into every program
# that links `target` (inside an archive it would be dropped, since nothing
# calls it). A generator expression naming the object adds no dependency on
# the library that compiles it, so `target` depends on it by name: a program
# built alone (`--target roomplan`) then has the object built first, with
# Makefiles as with Ninja.
#
#   roomplan_add_resources(<target> <name> PREFIX <prefix> BASE <folder> FILES <file>...)
function(roomplan_add_resources target name)
  add_library(${name} OBJECT)
  qt_add_resources(${name} ${name} ${ARGN})
  target_link_libraries(${name} PRIVATE Qt6::Core)
  set_target_properties(${name} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE ${name})
  else()
    target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${name}>)
    add_dependencies(${target} ${name})
  endif()
endfunction()
