# Runs when installing, once the prefix is known (it may differ from the one
# configured: cmake --install --prefix). Makes bin/roomplan, a relative
# symbolic link to the program in its folder, and the desktop entry that
# starts the program there. Either folder may be relative to the prefix or
# absolute; the link is relative all the same, so that it holds in a
# staging folder (DESTDIR) and once the files are where they belong.
#
# Set by the install step: ROOMPLAN_PROGRAM_FOLDER, ROOMPLAN_BIN_FOLDER,
# ROOMPLAN_APPLICATIONS_FOLDER and ROOMPLAN_DESKTOP_TEMPLATE.

foreach(name PROGRAM BIN APPLICATIONS)
  set(folder "${ROOMPLAN_${name}_FOLDER}")
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  cmake_path(NORMAL_PATH folder)
  string(REGEX REPLACE "(.)/$" "\\1" folder "${folder}")
  set(roomplan_${name}_folder "${folder}")
endforeach()

set(ROOMPLAN_EXEC "${roomplan_PROGRAM_folder}/roomplan")
file(RELATIVE_PATH roomplan_link_target "${roomplan_BIN_folder}" "${ROOMPLAN_EXEC}")

set(roomplan_link "$ENV{DESTDIR}${roomplan_BIN_folder}/roomplan")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${roomplan_BIN_folder}")
file(CREATE_LINK "${roomplan_link_target}" "${roomplan_link}" SYMBOLIC)
message(STATUS "Installing: ${roomplan_link} -> ${roomplan_link_target}")

set(roomplan_entry "$ENV{DESTDIR}${roomplan_APPLICATIONS_folder}/roomplan.desktop")
configure_file("${ROOMPLAN_DESKTOP_TEMPLATE}" "${roomplan_entry}" @ONLY)
message(STATUS "Installing: ${roomplan_entry}")

# In install_manifest.txt like every other installed file.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${roomplan_BIN_folder}/roomplan"
     "${roomplan_APPLICATIONS_folder}/roomplan.desktop")
