# Run by `cmake --install` after the install rules have set flagwave_*: the
# files that name the folders they go to, made for this install's prefix:
# the man pages flagwave_pages names, the menu entry with
# flagwave_with_menu, and the changelog.
# Man pages and the changelog are compressed as Debian has them.
cmake_policy(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/install_record.cmake")

# gzip -9n: no name and no time stamp in the header, so that two builds of
# the same sources give the same bytes.
function(flagwave_install_gzipped file destination)
  execute_process(COMMAND "${flagwave_gzip}" -9n -c "${file}"
    OUTPUT_FILE "${file}.gz" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
  file(INSTALL "${file}.gz" DESTINATION "${destination}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# A path as the menu entry's Exec key takes it: in quotes when it holds a
# character that Exec's rules reserve, with a percent sign doubled, and the
# backslashes that escape within the quotes escaped once more as any
# string's are. (The install refuses a path with a backslash of its own.)
function(flagwave_desktop_exec out path)
  if(path MATCHES "[ \"'><~|&$*?#()`]")
    foreach(special "\"" "`" "$")
      string(REPLACE "${special}" "\\${special}" path "${path}")
    endforeach()
    set(path "\"${path}\"")
  endif()
  string(REPLACE "%" "%%" path "${path}")
  string(REPLACE "\\" "\\\\" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

flagwave_full_path(FLAGWAVE_SHARE "${flagwave_share_dir}")
flagwave_full_path(bin_dir "${flagwave_bin_dir}")
flagwave_full_path(man_dir "${flagwave_man_dir}")
flagwave_full_path(doc_dir "${flagwave_doc_dir}")
flagwave_full_path(applications_dir "${flagwave_applications_dir}")
set(FLAGWAVE_VERSION "${flagwave_version}")
# A folder of this install's own, so that two installs at once do not mix.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(flagwave_work "${flagwave_work}/${destination}")

foreach(page ${flagwave_pages})
  string(REGEX REPLACE ".*\\." "" section "${page}")
  configure_file("${flagwave_sources}/docs/man/${page}.in" "${flagwave_work}/${page}" @ONLY)
  flagwave_install_gzipped("${flagwave_work}/${page}" "${man_dir}/man${section}")
endforeach()

# The program by its full path, which a desktop whose PATH lacks the
# prefix's bin folder finds too.
if(flagwave_with_menu)
  flagwave_desktop_exec(desktop_exec "${bin_dir}/flagwave")
  configure_file("${flagwave_sources}/packaging/flagwave.desktop.in"
    "${flagwave_work}/flagwave.desktop" @ONLY)
  file(INSTALL "${flagwave_work}/flagwave.desktop" DESTINATION "${applications_dir}")
endif()

configure_file("${flagwave_sources}/packaging/changelog" "${flagwave_work}/changelog" COPYONLY)
flagwave_install_gzipped("${flagwave_work}/changelog" "${doc_dir}")
file(REMOVE_RECURSE "${flagwave_work}")
