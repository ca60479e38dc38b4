# What an install makes, and the note of it that `make uninstall` reads.
#
# Folders that an install makes get 755 whatever the installer's umask:
# CMake makes them with a mode that the umask still masks, and a folder
# under /usr that only root can enter breaks the program for everyone.
# Folders that were there before are left as they were, except inside a
# DESTDIR, whose tree is this install's own (CPack makes the prefix's
# folder there before it installs).
#
# The note names every file the install put there and every folder it
# made, DESTDIR and all. Each place installed to has a note of its own in
# the build folder, so that the installs the tests and CPack make elsewhere
# leave the others alone; installing to the same place again adds to it.
cmake_policy(VERSION 3.20)

# A path made full, from where cmake was started when relative, in its
# shortest form.
function(flagwave_normal_path out path)
  get_filename_component(full "${path}" ABSOLUTE)
  cmake_path(SET full NORMALIZE "${full}")
  string(REGEX REPLACE "(.)/$" "\\1" full "${full}")
  set(${out} "${full}" PARENT_SCOPE)
endfunction()

# A folder named from the prefix, as the installed programs will see it.
function(flagwave_full_path out relative)
  if(NOT IS_ABSOLUTE "${relative}")
    set(relative "${CMAKE_INSTALL_PREFIX}/${relative}")
  endif()
  flagwave_normal_path(full "${relative}")
  set(${out} "${full}" PARENT_SCOPE)
endfunction()

# The note of the install to DESTDIR and CMAKE_INSTALL_PREFIX, in
# note_folder; flagwave_destination is where that install goes.
function(flagwave_install_note out note_folder)
  flagwave_normal_path(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  string(MD5 key "${destination}")
  set(${out} "${note_folder}/installed-${key}.txt" PARENT_SCOPE)
  set(flagwave_destination "${destination}" PARENT_SCOPE)
endfunction()

# The note's lines of one kind (file, folder or root), as a list.
function(flagwave_read_note out note kind)
  set(found)
  if(EXISTS "${note}")
    file(READ "${note}" text)
    string(REPLACE "\n" ";" lines "${text}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^${kind} (.+)$")
        list(APPEND found "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Before anything is installed: refuses a place whose path CMake cannot
# install to, or its lists or the note's lines cannot hold; then names the
# place in its shortest full form, as the man pages and the menu entry will,
# for everything to be installed there; then notes which of these folders
# (relative to the prefix), and of the folders above them, are this
# install's to make.
function(flagwave_start_install)
  # As given, for CMake's paths take a backslash for a slash.
  set(given "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  flagwave_normal_path(destination "${given}")
  set(controls)
  foreach(code RANGE 1 31)
    string(ASCII ${code} control)
    string(APPEND controls "${control}")
  endforeach()
  if("${given}${destination}" MATCHES "[\\;${controls}]" OR destination MATCHES "[[]"
     OR destination MATCHES "]")
    message(FATAL_ERROR "cannot install in ${destination}: CMake cannot keep a path whole"
      " with a backslash, a ';', '[', ']' or a control character in it")
  endif()

  flagwave_normal_path(prefix "${CMAKE_INSTALL_PREFIX}")
  set(CMAKE_INSTALL_PREFIX "${prefix}")
  set(CMAKE_INSTALL_PREFIX "${prefix}" PARENT_SCOPE)
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    flagwave_normal_path(stage "$ENV{DESTDIR}")
    set(ENV{DESTDIR} "${stage}")
  endif()

  set(stage "$ENV{DESTDIR}")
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

# After everything is installed: opens the new folders, and writes the note
# of this install, with what an earlier install to the same place put there.
function(flagwave_finish_install note_folder)
  foreach(path ${flagwave_new_folders})
    if(IS_DIRECTORY "${path}")
      file(CHMOD "${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
           GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()

  flagwave_install_note(note "${note_folder}")
  flagwave_read_note(files "${note}" file)
  flagwave_read_note(folders "${note}" folder)
  foreach(file ${CMAKE_INSTALL_MANIFEST_FILES})
    flagwave_normal_path(file "$ENV{DESTDIR}${file}")
    list(APPEND files "${file}")
  endforeach()
  list(APPEND folders ${flagwave_new_folders})
  list(REMOVE_DUPLICATES files)
  list(REMOVE_DUPLICATES folders)

  # The tree a note is about: when that is gone, so is what the note names.
  set(root "${flagwave_destination}")
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    flagwave_normal_path(root "$ENV{DESTDIR}")
  endif()
  set(text "# What flagwave's install put in ${flagwave_destination}, for make uninstall\n")
  string(APPEND text "root ${root}\n")
  foreach(file ${files})
    string(APPEND text "file ${file}\n")
  endforeach()
  foreach(folder ${folders})
    string(APPEND text "folder ${folder}\n")
  endforeach()
  # Under another name first, so that a note is never read half written.
  string(RANDOM LENGTH 12 unique)
  file(WRITE "${note}.${unique}" "${text}")
  file(RENAME "${note}.${unique}" "${note}")

  # The notes of installs into trees since removed, as the tests' are.
  file(GLOB notes "${note_folder}/installed-*.txt")
  foreach(other ${notes})
    flagwave_read_note(other_root "${other}" root)
    if(NOT IS_DIRECTORY "${other_root}")
      file(REMOVE "${other}")
    endif()
  endforeach()
endfunction()
