// Entry of the .COM program. DOS has loaded it at offset 100h of a segment
// that CS, DS, ES and SS all name, and has given it all free memory.
        .section .text.com_entry, "ax"
        .globl _start

        // Plain 8086 code until the processor is known to be a 386: the
        // compiled code needs one. On an 8086 the top four flag bits stay
        // set; on a 286 in real mode they stay clear.
        .code16
_start:
        pushf
        pushf
        popw    %ax
        andw    $0x0fff, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xf000, %ax
        cmpw    $0xf000, %ax
        je      no_386
        movw    $0x7000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        testw   $0x7000, %ax
        jz      no_386
        popf
        cld

        // Keep one 64 KiB segment and give the rest back, so that the back
        // buffer can have a block of its own.
        movw    $0x1000, %bx
        movb    $0x4a, %ah
        int     $0x21
        jc      no_memory

        .code16gcc
        // The compiled code addresses the stack through ESP, so its high
        // half must be 0.
        movl    $__stack_top, %esp

        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        call    dos_start_up
        call    main
        pushl   %eax
        call    dos_exit

        .code16
no_386:
        popf
        movw    $no_386_message, %dx
        movw    $no_386_length, %cx
        jmp     fail
no_memory:
        movw    $no_memory_message, %dx
        movw    $no_memory_length, %cx
fail:
        movw    $2, %bx
        movb    $0x40, %ah
        int     $0x21
        movw    $0x4c01, %ax
        int     $0x21

        .section .rodata
no_386_message:
        .ascii  "flagwave: needs a 386 or later\r\n"
        .set    no_386_length, . - no_386_message
no_memory_message:
        .ascii  "flagwave: needs 64 KiB of free memory\r\n"
        .set    no_memory_length, . - no_memory_message
