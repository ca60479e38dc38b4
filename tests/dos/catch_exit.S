// catch_exit(): goes out by the runtime's own way, dos_exit(0), with INT
// 21h hooked, and returns at the call that would have ended the program,
// with the status it would have ended with. Whatever dos_exit gives back
// to DOS, it has given back by then. The caller hooks INT 21h to
// exit_hook, keeping DOS's handler in dos_vector, and unhooks it after.
        .code16gcc
        .text
        .globl  catch_exit
catch_exit:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    %esp, caught_stack
        pushl   $0
        call    dos_exit

        // INT 21h: function 4Ch returns from catch_exit, anything else
        // goes on to DOS.
        .code16
        .globl  exit_hook
exit_hook:
        cmpb    $0x4c, %ah
        je      1f
        ljmp    *%cs:dos_vector
1:
        movl    %cs:caught_stack, %esp
        sti
        movzbl  %al, %eax
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

        .bss
        .p2align 2
caught_stack:                   // catch_exit's stack, with the caller's registers on it
        .skip   4
