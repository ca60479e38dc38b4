# How draw_wave draws, chosen by the build. From tables where memory allows;
# from small integer tables where it does not, as on DOS, whose program,
# data and heap share one 64 KB segment.
set(wave_sources_tables wave/draw_rows.cpp wave/draw_tables.cpp wave/use_tables.cpp)

# The integer tables are made by the build from the wave's own arithmetic
# and checked there for every pixel; a table that fails fails the build.
# The row loop comes from the platform's own list: wave/draw_fixed_row.cpp,
# or a machine-code one where the compiler makes slow work of it.
set(wave_fixed_tables_source ${CMAKE_BINARY_DIR}/generated/wave/fixed_tables.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/wave)
add_custom_command(OUTPUT ${wave_fixed_tables_source}
  COMMAND flagwave-make-fixed-tables ${wave_fixed_tables_source}
  DEPENDS flagwave-make-fixed-tables
  COMMENT "Making the integer renderer's tables and checking every pixel" VERBATIM)
set(wave_sources_fixed_parts wave/draw_fixed.cpp ${wave_fixed_tables_source})
set(wave_sources_fixed wave/draw_rows.cpp ${wave_sources_fixed_parts} wave/use_fixed.cpp)
