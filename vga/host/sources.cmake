# The host's stand-in for the machine, the same wherever a host-like
# platform needs one: the DAC, the screen and its display, the key queue,
# the back buffer, pacing, the error exit, the settings and the one file
# the demo reads;
# and below it what every display shares: the frame's place and pixels on
# a screen, and the clock.
set(host_machine_sources back_buffer.cpp dac.cpp fatal_error.cpp input_file.cpp keyboard.cpp
    pacing.cpp screen.cpp settings.cpp)
list(TRANSFORM host_machine_sources PREPEND vga/host/)
set(display_sources vga/display/clock.cpp vga/display/viewport.cpp)
