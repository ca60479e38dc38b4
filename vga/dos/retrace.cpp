// The VGA's vertical retrace, by its input status register, and the
// frame's pace on it: a frame at every other retrace, 35 a second as on
// every other platform. A file of its own, so that a program can bring
// another in its place.
#include <stdint.h>

#include "vga/dos/dos.h"

constexpr uint16_t input_status = 0x3da;
constexpr uint8_t in_retrace = 0x08;

// The timer's channel 2, free for a program's own use, counts down
// through 65536 at 1193182 a second, over and over, as channel 0 does for
// the BIOS clock's ticks. Started half a tick from the clock, so that
// which tick a count belongs to is never in doubt, the two tell the time
// since a frame was shown however long it is.
constexpr uint16_t timer_control = 0x43;
constexpr uint16_t timer_2 = 0x42;
constexpr uint8_t count_on_2 = 0xb4;  // channel 2, low byte then high, mode 2: over and over
constexpr uint8_t latch_2 = 0x80;     // channel 2's count held for reading
constexpr uint16_t system_port = 0x61;
constexpr uint8_t gate_2 = 0x01;        // lets channel 2 count
constexpr uint8_t speaker_data = 0x02;  // channel 2's output to the speaker: kept off
constexpr uint16_t half_round = 0x8000;

// A refresh of mode 13h is 800 dots by 449 lines at 25.175 MHz. A refresh
// and a half lies half a refresh from either retrace it tells apart.
constexpr uint32_t refresh_and_a_half =
    uint32_t(uint64_t(3) * 800 * 449 * 1193182 / (2 * uint64_t(25175000)));

static bool pacing;              // channel 2 counts, and a frame has been shown
static uint8_t system_port_was;  // the gate and speaker bits before the pacing began
static uint32_t shown_at;        // when the last frame was shown, in the timer's counts

// Channel 2's count gone since it last came round.
static uint16_t counted()
{
    out_byte(timer_control, latch_2);
    uint8_t low = in_byte(timer_2);
    return uint16_t(-(low | in_byte(timer_2) << 8));
}

static void start_channel_2()
{
    out_byte(timer_control, count_on_2);
    out_byte(timer_2, 0);
    out_byte(timer_2, 0);
}

// Now, in the timer's counts, 65536 a BIOS tick.
static uint32_t timer_now()
{
    uint32_t tick, again;
    uint16_t count;
    do {
        tick = bios_ticks_since(0);
        count = counted();
        again = bios_ticks_since(0);
    } while (tick != again);
    // Channel 2 comes round half a tick after the clock ticks: in the
    // second half of its round the clock has ticked once more.
    if (count >= half_round)
        --tick;
    return tick << 16 | count;
}

void wait_for_retrace()
{
    // Already in one, it may be nearly over: wait for the next from its start.
    while (in_byte(input_status) & in_retrace)
        continue;
    while (!(in_byte(input_status) & in_retrace))
        continue;
}

void wait_for_frame_retrace()
{
    if (!pacing) {
        system_port_was = in_byte(system_port);
        out_byte(system_port, uint8_t((system_port_was | gate_2) & ~speaker_data & 0x0f));
        next_bios_tick();
        start_channel_2();
        while (counted() < half_round)
            continue;
        start_channel_2();
        pacing = true;
        wait_for_retrace();
    } else {
        // The second retrace since the last frame's, or the next where
        // drawing took longer.
        do
            wait_for_retrace();
        while (timer_now() - shown_at < refresh_and_a_half);
    }
    shown_at = timer_now();
}

void end_frame_pacing()
{
    if (!pacing)
        return;
    constexpr uint8_t ours = gate_2 | speaker_data;
    out_byte(system_port, uint8_t((in_byte(system_port) & ~ours & 0x0f) | (system_port_was & ours)));
    pacing = false;
}
