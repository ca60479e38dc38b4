# Folders that an install makes get 755 whatever the installer's umask:
# CMake makes them with a mode that the umask still masks, and a folder
# under /usr that only root can enter breaks the program for everyone.
# Folders that were there before are left as they were, except inside a
# DESTDIR, whose tree is this install's own (CPack makes the prefix's
# folder there before it installs).
cmake_policy(VERSION 3.20)

# Notes which of these folders (relative to the prefix), and of the
# folders above them, are this install's to make.
function(flagwave_note_new_folders)
  set(stage "")
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    get_filename_component(stage "$ENV{DESTDIR}" ABSOLUTE)
  endif()
  set(new)
  foreach(folder ${ARGN})
    get_filename_component(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}" ABSOLUTE)
    set(parent "")
    while(NOT parent STREQUAL path)
      string(FIND "${path}" "${stage}/" in_stage)
      if(EXISTS "${path}" AND NOT (stage AND in_stage EQUAL 0))
        break()
      endif()
      list(APPEND new "${path}")
      set(parent "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES new)
  set(flagwave_new_folders "${new}" PARENT_SCOPE)
endfunction()

function(flagwave_open_new_folders)
  foreach(path ${flagwave_new_folders})
    if(IS_DIRECTORY "${path}")
      file(CHMOD "${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
           GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
endfunction()
