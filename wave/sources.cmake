# The renderer, the same on every platform: draw_wave and the tables that
# the build makes from the wave's arithmetic and checks there for every
# pixel (tools/fixed_tables/; a table that fails fails the build). A
# target that compiles them depends on flagwave_wave_tables. The row loop
# comes from the platform's own list: wave_row_loop, or wave_row_loop_386
# for DOS, where g++ -m16 makes slow work of it.
set(wave_tables_source ${CMAKE_BINARY_DIR}/generated/wave/fixed_tables.cpp)
add_subdirectory(tools/fixed_tables)
set(wave_sources wave/draw_wave.cpp ${wave_tables_source})
set(wave_row_loop wave/row_loop.cpp)
set(wave_row_loop_386 wave/row_loop_386.cpp)
