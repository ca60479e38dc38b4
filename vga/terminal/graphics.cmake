# The terminal's real pixels: asking it what it can show, the kitty
# graphics protocol and sixel, and terminfo's codes. zlib compresses the
# kitty images, OpenSSL's libcrypto puts them in base64, and ncurses reads
# terminfo.
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
pkg_check_modules(TINFO REQUIRED IMPORTED_TARGET tinfo)
add_library(flagwave_terminal_graphics STATIC
  ${CMAKE_CURRENT_LIST_DIR}/graphics_choice.cpp ${CMAKE_CURRENT_LIST_DIR}/kitty_graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixel_fit.cpp ${CMAKE_CURRENT_LIST_DIR}/pixel_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sixel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_query.cpp ${CMAKE_CURRENT_LIST_DIR}/terminfo_caps.cpp)
target_link_libraries(flagwave_terminal_graphics PUBLIC flagwave_host
                      PRIVATE ZLIB::ZLIB OpenSSL::Crypto PkgConfig::TINFO)
