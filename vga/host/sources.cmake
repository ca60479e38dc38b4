# The host's stand-in for the machine, the same wherever a host-like
# platform needs one: the DAC, video memory, the key queue, the modes, the
# back buffer, pacing, the settings and the picture's place on a screen.
set(host_machine_sources back_buffer.cpp dac.cpp keyboard.cpp modes.cpp pacing.cpp settings.cpp
    video_memory.cpp ../display/viewport.cpp)
list(TRANSFORM host_machine_sources PREPEND vga/host/)
