# Resources carried in a program. rcc's output is generated code: it is
# compiled in an object library of its own, without our warnings and never
# with warnings as errors, and its object goes straight into every program
# that links `target` (inside an archive it would be dropped, since nothing
# calls it).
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
  endif()
endfunction()
