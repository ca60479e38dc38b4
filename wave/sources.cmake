# The renderer, the same on every platform: draw_wave and the tables that
# the build makes from the wave's arithmetic and checks there for every
# pixel (a table that fails fails the build). The row loop comes from the
# platform's own list: wave_row_loop, or wave_row_loop_386 for DOS, where
# g++ -m16 makes slow work of it.
add_subdirectory(tools/fixed_tables)
set(wave_tables_source ${CMAKE_BINARY_DIR}/generated/wave/fixed_tables.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/wave)
add_custom_command(OUTPUT ${wave_tables_source}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:flagwave-make-fixed-tables>
          ${wave_tables_source}
  DEPENDS flagwave-make-fixed-tables
  COMMENT "Making the renderer's tables and checking every pixel" VERBATIM)
# For builds whose targets lie in other folders.
add_custom_target(flagwave_wave_tables DEPENDS ${wave_tables_source})
set(wave_sources wave/draw_wave.cpp ${wave_tables_source})
set(wave_row_loop wave/row_loop.cpp)
set(wave_row_loop_386 wave/row_loop_386.cpp)
