# How draw_wave draws, chosen by the build. From tables where memory allows;
# from the waves worked out once a frame where it does not, as on DOS, whose
# program, data and heap share one 64 KB segment.
set(wave_sources_tables wave/draw_rows.cpp wave/draw_tables.cpp wave/use_tables.cpp)
set(wave_sources_rows wave/draw_rows.cpp wave/use_rows.cpp)
