// What the DOS platform files share: calls into DOS and the way out.
#pragma once

#include <stdint.h>

constexpr uint16_t video_segment = 0xA000;  // mode 13h's 64000 bytes
constexpr uint16_t stdout_handle = 1;
constexpr uint16_t stderr_handle = 2;

// The registers of an INT 21h call, in and out; DS is the program's own.
struct dos_registers {
    uint16_t ax, bx, cx, dx;
};

// Calls DOS. False when DOS reports failure, with its error code in ax.
bool dos_call(dos_registers* registers);

// An interrupt vector: where a handler is.
struct far_address {
    uint16_t offset, segment;
};

far_address get_interrupt_vector(uint8_t number);
void set_interrupt_vector(uint8_t number, far_address handler);

// The segment of the program's code, data, heap and stack alike.
uint16_t program_segment();

// The BIOS clock, 1193182 / 65536 ticks a second: the tick that begins
// next, waited for, so that a count starts with a whole one; and the ticks
// since one, across midnight.
uint32_t next_bios_tick();
uint32_t bios_ticks_since(uint32_t start);

// Writes count bytes from segment:offset to a DOS handle. False when DOS
// fails or writes fewer, as on a full disk.
bool dos_write(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count);

// A byte from and to an I/O port.
inline uint8_t in_byte(uint16_t port)
{
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void out_byte(uint16_t port, uint8_t value)
{
    asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

// Returns as the VGA's vertical retrace begins.
void wait_for_retrace();

// Returns as the retrace begins that shows the next frame: the second
// since the last frame's, or the next one where drawing took longer; the
// first frame's is the next. A program that measures speed alone links
// its own, which returns at once.
void wait_for_frame_retrace();

// Gives the timer that the frames' pace uses back as it was; text mode
// does so.
void end_frame_pacing();

// Ctrl-C and Ctrl-Break end the demo as a key does, from start-up to exit:
// DOS calls this vector when it sees one.
constexpr uint8_t break_vector = 0x23;
void install_break_handler();
void restore_break_handler();

// Gives back the break vector and ends the program with this errorlevel.
extern "C" [[noreturn]] void dos_exit(uint8_t status);
