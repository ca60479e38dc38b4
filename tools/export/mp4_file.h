// The cycle as an H.264 video in an MP4, through FFmpeg's libraries and
// x264: played over as many times as a video of some seconds takes, every
// pixel sharp and the picture at 4:3 with square samples, as a VGA monitor
// showed it, for the places that take only a video.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Most players and sites take up to 60 frames a second.
constexpr int max_mp4_fps = 60;
// 320 by 240 times this unless --scale says: 960x720, which sites show sharp.
constexpr int default_mp4_scale = 3;
// A minute: many players never loop, and no site wants a longer loop.
constexpr int max_mp4_seconds = 60;
constexpr int default_mp4_seconds = 6;

struct video {
    const uint8_t* const* frames;  // the cycle's count frames, 320x200 indices each
    int count;
    const uint8_t* palette;        // 256 red, green, blue triples
    int scale;                     // the picture is 320 * scale by 240 * scale
    int fps;                       // 1 to max_mp4_fps
    int seconds;                   // at least this long, in whole cycles
};

// How many times the cycle is shown: the fewest that last at least the
// seconds asked for.
int cycles_of(const video& clip);

// An encoder (tools/common/atomic_file.h) of a video: the whole file is made
// in memory, with its index (the moov box) before the pictures, so that it
// plays while it loads, then written to stream, which may be a pipe.
bool encode_mp4(FILE* stream, const void* video, char* why, int why_size);
