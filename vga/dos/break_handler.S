// INT 23h, which DOS calls when it sees Ctrl-C or Ctrl-Break. Returning
// with IRET lets DOS go on with the call it was in; the demo then takes
// the break as its key and shuts down as usual.
        .code16
        .text
        .globl break_handler
break_handler:
        movb    $1, %cs:break_seen
        iret
