# Run by `cmake --install` after the install rules have set flagwave_*: the
# files that name the folders they go to, made for this install's prefix.
# Man pages and the changelog are compressed as Debian has them.
cmake_policy(VERSION 3.20)

function(flagwave_full_path out relative)
  if(IS_ABSOLUTE "${relative}")
    set(full "${relative}")
  else()
    set(full "${CMAKE_INSTALL_PREFIX}/${relative}")
  endif()
  # A relative prefix is taken from where `cmake --install` was started,
  # as the files are; the menu entry wants a full path.
  get_filename_component(full "${full}" ABSOLUTE)
  cmake_path(SET full NORMALIZE "${full}")
  string(REGEX REPLACE "(.)/$" "\\1" full "${full}")
  set(${out} "${full}" PARENT_SCOPE)
endfunction()

# gzip -9n: no name and no time stamp in the header, so that two builds of
# the same sources give the same bytes.
function(flagwave_install_gzipped file destination)
  get_filename_component(name "${file}" NAME)
  execute_process(COMMAND "${flagwave_gzip}" -9n -c "${file}"
    OUTPUT_FILE "${file}.gz" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
  file(INSTALL "${file}.gz" DESTINATION "${destination}")
endfunction()

flagwave_full_path(FLAGWAVE_SHARE "${flagwave_share_dir}")
flagwave_full_path(man_dir "${flagwave_man_dir}")
flagwave_full_path(doc_dir "${flagwave_doc_dir}")
flagwave_full_path(applications_dir "${flagwave_applications_dir}")
set(FLAGWAVE_VERSION "${flagwave_version}")
# A folder of this install's own, so that two installs at once do not mix.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(flagwave_work "${flagwave_work}/${destination}")

foreach(page flagwave.6 flagwave-export.1 flagwave-mkflag.1)
  string(REGEX REPLACE ".*\\." "" section "${page}")
  configure_file("${flagwave_sources}/docs/man/${page}.in" "${flagwave_work}/${page}" @ONLY)
  flagwave_install_gzipped("${flagwave_work}/${page}" "${man_dir}/man${section}")
endforeach()

configure_file("${flagwave_sources}/packaging/flagwave.desktop.in"
  "${flagwave_work}/flagwave.desktop" @ONLY)
file(INSTALL "${flagwave_work}/flagwave.desktop" DESTINATION "${applications_dir}")

configure_file("${flagwave_sources}/packaging/changelog" "${flagwave_work}/changelog" COPYONLY)
flagwave_install_gzipped("${flagwave_work}/changelog" "${doc_dir}")
file(REMOVE_RECURSE "${flagwave_work}")
