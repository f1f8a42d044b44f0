# What builds on the toolkit reaches only what the toolkit offers it: the
# program (Unit1, app/) includes none of the toolkit's private headers
# (vcl/*_p.h), and neither do the public headers it includes. The toolkit
# itself and its tests may.
#
# Run as a script: cmake -DSOURCE_DIR=<the source tree> -P public_face.cmake

file(GLOB program_files ${SOURCE_DIR}/Unit1.* ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h)
file(GLOB public_headers ${SOURCE_DIR}/vcl/include/vcl/*.h)
list(FILTER public_headers EXCLUDE REGEX "_p\\.h$")
if(NOT program_files OR NOT public_headers)
  message(FATAL_ERROR "no program sources or public headers under ${SOURCE_DIR}")
endif()

set(offences)
foreach(file ${program_files} ${public_headers})
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*_p\\.h[>\"]")
  foreach(line ${includes})
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    string(STRIP "${line}" line)
    list(APPEND offences "${name}: ${line}")
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " listed)
  message(FATAL_ERROR "private headers reached from outside the toolkit:\n  ${listed}")
endif()
