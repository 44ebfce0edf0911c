/* The key feeder of TAVTEST: an INT 16h hook that types the next key of a
   script whenever the program under test waits for one, and copies the
   4000-byte text page at the script's marks; and an INT 21h hook that
   raises a hard error at the program's first write to a file and marks
   the program's reads of the clock.

   The BIOS buffer holds only 15 keys, and a program may throw away keys
   typed ahead (the error report does), so keys are not put in up front: a
   key is typed only when the program finds the buffer empty for the second
   time in a row (the first empty check ends any loop that drains the
   buffer), or when it reads with an empty buffer, which would wait. With
   feeder_at_once the key is typed at the first empty check, which still
   finds no key: it waits in the buffer while the program does what it
   does between two looks (the 8086 programs' interpreter decodes ahead
   there until a key waits), as a key typed the moment the program has
   done with the last.

   It also times the program: the moment each key is typed, and the moment
   the program has done with it, that is its first look at the keyboard
   that finds no key, or its first read of the clock (INT 21h AH=2Ch, the
   start of a hold); the start counts as a key, so the first such moment
   ends the first screen. Times are counts of the timer chip's counter 0
   (1193182 a second), which runs in mode 2 while TAVTEST runs: once down
   a BIOS tick, so the tick count and the count since it make one clock.

   The script's mouse steps (a word FFF0h + the buttons, bit 0 the left and
   bit 1 the right, then a word with the cell's row high and its column
   low) are fed as keys are, one at a time: the step becomes the state
   that INT 33h AX=0003h gives, and no key is typed that time. While the
   driver's cursor is hidden nobody looks at the mouse, and the step is
   lost. The INT 33h hook is the mouse driver itself, or, without
   feeder_mouse_driver, no driver at all: it answers nothing, and AX=0000h
   comes back 0. It draws no cursor, so no snapshot holds one. */
    .code16
    .section .text.feeder, "ax"

    /* In the BIOS data area (segment 40h): the low byte of the CRT
       controller's port, B4h for the monochrome adapter. */
    .set    bios_crt_port, 0x63
    .set    monochrome_crt_port, 0xB4

    .globl feeder_int16
feeder_int16:
    cmp     $0x01, %ah
    je      check
    cmp     $0x11, %ah
    je      check
    cmp     $0x00, %ah
    je      read
    cmp     $0x10, %ah
    je      read
chain:
    ljmpw   *%cs:feeder_old16

check:
    movb    %ah, %cs:feeder_function
    pushf
    lcallw  *%cs:feeder_old16
    jnz     give_back               /* a key waits: AX holds it, ZF = 0 */
    callw   done_with_key
    cmpb    $0, %cs:feeder_saw_empty
    jne     1f
    movb    $1, %cs:feeder_saw_empty
    cmpb    $0, %cs:feeder_at_once
    je      empty
    callw   feed                    /* typed at once: it waits in the buffer */
    jmp     empty                   /* while the program goes on to its next look */
1:  callw   feed
    jc      empty
    movb    %cs:feeder_function, %ah
    pushf
    lcallw  *%cs:feeder_old16       /* now the key is there */
    jmp     give_back
empty:
    cmp     %ax, %ax                /* ZF = 1: no key */
give_back:
    sti
    lretw   $2                      /* with the flags as they are now */

read:
    movb    %ah, %cs:feeder_function
    push    %ax
    inc     %ah                     /* 00h -> 01h, 10h -> 11h */
    pushf
    lcallw  *%cs:feeder_old16
    pop     %ax
    jnz     chain
    callw   done_with_key
    decb    %cs:feeder_mouse_cursor /* a blocking read looks at no mouse */
    callw   feed
    incb    %cs:feeder_mouse_cursor
    jmp     chain

/* The program has done with the key typed last: its time, once a key.
   Keeps every register and the flags. */
done_with_key:
    pushf
    cmpb    $0, %cs:feeder_pending
    je      2f
    movb    $0, %cs:feeder_pending
    push    %eax
    push    %bx
    mov     %cs:feeder_done, %bx
    cmp     %cs:feeder_capacity, %bx
    jae     1f
    shl     $2, %bx
    callw   now
    mov     %eax, %cs:feeder_done_times(%bx)
    incw    %cs:feeder_done
1:  pop     %bx
    pop     %eax
2:  popf
    retw

/* EAX: the time now, the BIOS tick count (low word) in the upper half and
   counter 0's clocks since the tick in the lower. A tick the counter has
   passed but the BIOS has not yet counted (its request still waits in the
   interrupt controller) is added. Keeps every other register. */
now:
    pushf
    cli
    push    %ds
    push    %bx
    push    %dx
    mov     $0x40, %bx
    mov     %bx, %ds
    xor     %al, %al
    outb    %al, $0x43              /* latch counter 0 */
    inb     $0x40, %al
    mov     %al, %bl
    inb     $0x40, %al
    mov     %al, %bh
    neg     %bx                     /* clocks since the tick: 65536 less the count */
    mov     0x6C, %dx
    movb    $0x0A, %al              /* the interrupt requests next */
    outb    %al, $0x20
    inb     $0x20, %al
    test    $1, %al
    jz      1f
    cmp     $0x8000, %bx            /* counted down after the request: a new tick */
    jae     1f
    inc     %dx
1:  mov     %dx, %ax
    shl     $16, %eax
    mov     %bx, %ax
    pop     %dx
    pop     %bx
    pop     %ds
    popf
    retw

/* uint32_t feeder_now(void), for the C++ side. */
    .globl feeder_now
feeder_now:
    callw   now
    retl

/* void feeder_timer_mode(uint8_t), for the C++ side: counter 0 in the mode
   given (34h: mode 2, the feeder's; 36h: mode 3, the BIOS's), a full
   65536 a round, so that the ticks keep their pace. */
    .globl feeder_timer_mode
feeder_timer_mode:
    movb    4(%esp), %al            /* the argument, behind the 32-bit return address */
    pushf
    cli
    outb    %al, $0x43
    xor     %al, %al
    outb    %al, $0x40
    outb    %al, $0x40
    popf
    retl

/* Takes snapshots at the marks ahead and types the next key of the script.
   CF set when the script has no key left. Keeps every register. */
feed:
    push    %ax
    push    %bx
    push    %cx
    push    %si
    push    %ds
    mov     %cs, %ax
    mov     %ax, %ds
    movb    $0, feeder_saw_empty
2:  mov     feeder_next, %si
    cmp     feeder_end, %si
    jae     4f
    mov     (%si), %cx
    add     $2, %si
    mov     %si, feeder_next
    cmp     $0xFFFF, %cx            /* a mark */
    jne     9f
    callw   snapshot
    jmp     2b
9:  mov     %cx, %bx
    and     $0xFFFC, %bx
    cmp     $0xFFF0, %bx            /* a mouse step */
    jne     3f
    mov     (%si), %ax              /* its cell */
    add     $2, %si
    mov     %si, feeder_next
    cmpb    $0, feeder_mouse_cursor
    jne     2b                      /* hidden: lost */
    mov     %cl, feeder_mouse_buttons
    mov     %ax, feeder_mouse_cell
    clc
    jmp     5f
3:  mov     feeder_typed, %bx       /* the time as the key is typed */
    cmp     feeder_capacity, %bx
    jae     8f
    shl     $2, %bx
    push    %eax
    callw   now
    mov     %eax, feeder_times(%bx)
    pop     %eax
    incw    feeder_typed
8:  movb    $1, feeder_pending
    mov     $0x05, %ah              /* store the key word CX in the buffer */
    pushf
    lcallw  *feeder_old16
    clc
    jmp     5f
4:  stc
5:  pop     %ds
    pop     %si
    pop     %cx
    pop     %bx
    pop     %ax
    retw

/* Copies text page 0 of the adapter the BIOS data area names (CRT port
   3B4h: B000h, else B800h) into the next free slot. Keeps every register. */
snapshot:
    push    %ax
    push    %cx
    push    %dx
    push    %si
    push    %di
    push    %ds
    push    %es
    pushf
    mov     %cs, %ax
    mov     %ax, %ds
    mov     feeder_count, %ax
    cmp     feeder_slots, %ax
    jae     7f
    incw    feeder_count
    mov     $4000, %cx
    mul     %cx
    mov     %ax, %di
    mov     feeder_snapshot_segment, %es
    mov     $0x40, %ax
    mov     %ax, %ds
    mov     $0xB800, %ax
    cmpb    $monochrome_crt_port, bios_crt_port
    jne     6f
    mov     $0xB000, %ax
6:  mov     %ax, %ds
    xor     %si, %si
    mov     $2000, %cx
    cld
    rep movsw
7:  popf
    pop     %es
    pop     %ds
    pop     %di
    pop     %si
    pop     %dx
    pop     %cx
    pop     %ax
    retw

/* INT 21h while the program runs: DOS's side of a hard error, which
   DOSBox never raises itself. At the program's first write to a file
   (AH=40h, handle 5 on) once TAVTEST has armed it, the hook does what DOS
   does when a device fails: the caller's registers go on its stack as DOS
   2 leaves them (AX on top, ES at the bottom, the caller's INT 21h return
   beneath), then INT 24h with interrupts off, AH a write to the data area,
   AL drive C, DI the device error code. A handler that comes back with
   IRET answers in AL, taken as DOS takes it: 1 retry, 2 abort, 3 fail from
   DOS 3.0 on, anything else (3 under DOS 2 too) ignore, as if the write
   had taken every byte. A handler that does not come back has gone to the
   program itself, and feeder_hard_answer stays FFh.
   A read of the clock (AH=2Ch) ends the handling of the key typed last
   and goes on to DOS. */
    .globl feeder_int21
feeder_int21:
    cmp     $0x2C, %ah
    jne     1f
    callw   done_with_key
    jmp     chain21
1:  cmpb    $0, %cs:feeder_hard_armed
    je      chain21
    cmp     $0x40, %ah
    jne     chain21
    cmp     $5, %bx
    jb      chain21
    movb    $0, %cs:feeder_hard_armed
    push    %es
    push    %ds
    push    %bp
    push    %di
    push    %si
    push    %dx
    push    %cx
    push    %bx
    push    %ax
    mov     $0x0702, %ax            /* AH: a write (bit 0) to the data area (bits 1-2); AL: C */
    movzbw  %cs:feeder_hard_code, %di
    xor     %bp, %bp
    xor     %si, %si
    cli
    int     $0x24
    movb    %al, %cs:feeder_hard_answer
    pop     %ax
    pop     %bx
    pop     %cx
    pop     %dx
    pop     %si
    pop     %di
    pop     %bp
    pop     %ds
    pop     %es
    sti
    cmpb    $1, %cs:feeder_hard_answer
    je      chain21                 /* retry: the write goes to DOS after all */
    cmpb    $2, %cs:feeder_hard_answer
    jne     3f
    mov     $0x4C00, %ax            /* abort: the program ends */
    jmp     chain21
3:  cmpb    $3, %cs:feeder_hard_answer
    jne     2f
    cmpb    $3, %cs:feeder_dos_major
    jb      2f
    mov     $83, %ax                /* fail: error 83, "fail on INT 24h" */
    stc
    lretw   $2                      /* with the flags as they are now */
2:  mov     %cx, %ax                /* ignore */
    clc
    lretw   $2
chain21:
    ljmpw   *%cs:feeder_old21

/* INT 33h while the program runs: the driver of the script's mouse steps
   (AX=0000h reset: FFFFh and two buttons, the cursor hidden and the
   buttons up; 0001h and 0002h the cursor's show counter, shown at 0;
   0003h the buttons in BX, the pointer's pixel in CX, DX, eight to a
   cell), or no driver. */
    .globl feeder_int33
feeder_int33:
    cmpb    $0, %cs:feeder_mouse_driver
    je      4f
    cmp     $0, %ax
    jne     1f
    dec     %ax                     /* FFFFh: a driver */
    mov     $2, %bx
    movb    $-1, %cs:feeder_mouse_cursor
    movb    $0, %cs:feeder_mouse_buttons
    iretw
1:  cmp     $1, %ax
    jne     2f
    cmpb    $0, %cs:feeder_mouse_cursor
    jge     4f
    incb    %cs:feeder_mouse_cursor
    iretw
2:  cmp     $2, %ax
    jne     3f
    decb    %cs:feeder_mouse_cursor
    iretw
3:  cmp     $3, %ax
    jne     4f
    movzbw  %cs:feeder_mouse_buttons, %bx
    movzbw  %cs:feeder_mouse_cell, %cx
    shl     $3, %cx
    movzbw  %cs:feeder_mouse_cell + 1, %dx
    shl     $3, %dx
4:  iretw

/* void feeder_take_snapshot(void), for the C++ side. */
    .globl feeder_take_snapshot
feeder_take_snapshot:
    callw   snapshot
    retl

    .section .data.feeder, "aw"
    .balign 4
    .globl feeder_old16, feeder_next, feeder_end, feeder_count, feeder_slots
    .globl feeder_snapshot_segment, feeder_saw_empty, feeder_typed
    .globl feeder_old21, feeder_done, feeder_pending, feeder_capacity
    .globl feeder_hard_armed, feeder_hard_code, feeder_hard_answer, feeder_dos_major
    .globl feeder_mouse_driver, feeder_at_once
feeder_old16:               .long 0     /* offset, segment */
feeder_next:                .word 0     /* offsets of the script's words */
feeder_end:                 .word 0
feeder_count:               .word 0     /* snapshots taken */
feeder_slots:               .word 0
feeder_snapshot_segment:    .word 0
feeder_old21:               .long 0
feeder_typed:               .word 0     /* keys typed, entries of feeder_times */
feeder_done:                .word 0     /* entries of feeder_done_times */
feeder_capacity:            .word 0     /* entries each of the two can take */
feeder_pending:             .byte 0     /* a key (or the start) not yet done with */
feeder_function:            .byte 0
feeder_saw_empty:           .byte 0
feeder_hard_armed:          .byte 0     /* 1: the next write to a file meets a hard error */
feeder_hard_code:           .byte 0     /* its device error code */
feeder_hard_answer:         .byte 0xFF  /* the handler's AL, FFh while it has not come back */
feeder_dos_major:           .byte 0
feeder_mouse_driver:        .byte 0     /* 1: INT 33h answers as a driver */
feeder_at_once:             .byte 0     /* 1: a key typed at the first empty check */
feeder_mouse_cursor:        .byte -1    /* the driver's show counter */
feeder_mouse_buttons:       .byte 0     /* the state of the last mouse step */
    .balign 2
feeder_mouse_cell:          .word 0     /* its column low, its row high */

    .section .note.GNU-stack, "", @progbits
