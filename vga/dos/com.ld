/* A .COM program: one 64 KiB segment, the file loaded at offset 100h after
   the PSP. The code and data come first, then .bss and the heap, with the
   stack at the top of the segment. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

stack_size = 0x1000;

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.com_entry))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    }
    .data : { *(.data .data.*) }
    /* Not in the file: DOS leaves whatever was in memory, so start-up clears it. */
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    __heap_start = ALIGN(16);
    __stack_top = 0x10000 - 16;
    __heap_end = 0x10000 - stack_size;

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(__heap_start < __heap_end, "the program leaves no room for its heap")
