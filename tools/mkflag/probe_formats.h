// One reader for each format's fields, used by probe_picture. Each starts
// at the beginning of the stream and answers probe_unknown if the file does
// not begin as its format does.
#pragma once

#include "tools/mkflag/byte_stream.h"
#include "tools/mkflag/picture_probe.h"

probe_status probe_png(byte_stream* stream, picture_facts* facts);
probe_status probe_gif(byte_stream* stream, picture_facts* facts);
probe_status probe_jpeg(byte_stream* stream, picture_facts* facts);
probe_status probe_bmp(byte_stream* stream, picture_facts* facts);
probe_status probe_tga(byte_stream* stream, picture_facts* facts);

// probe_ok if the stream begins with signature; probe_unknown if it does
// not or is shorter; probe_failed if it cannot be read.
probe_status match_signature(byte_stream* stream, const char* signature, int length);

// The status once a stream read has failed: cut short, or the read error.
probe_status stream_failure(const byte_stream* stream);

// probe_too_large or probe_no_pixels if the size is out of bounds, else probe_ok.
probe_status size_status(int64_t width, int64_t height);
