/* The key feeder of TAVTEST: an INT 16h hook that types the next key of a
   script whenever the program under test waits for one, and copies the
   4000-byte text page at the script's marks; and an INT 21h hook that
   raises a hard error at the program's first write to a file.

   The BIOS buffer holds only 15 keys, and a program may throw away keys
   typed ahead (the error report does), so keys are not put in up front: a
   key is typed only when the program finds the buffer empty for the second
   time in a row (the first empty check ends any loop that drains the
   buffer), or when it reads with an empty buffer, which would wait. */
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
    cmpb    $0, %cs:feeder_saw_empty
    jne     1f
    movb    $1, %cs:feeder_saw_empty
    jmp     empty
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
    callw   feed
    jmp     chain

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
    jne     3f
    callw   snapshot
    jmp     2b
3:  push    %es                     /* the BIOS tick count as the key is typed */
    mov     $0x40, %ax
    mov     %ax, %es
    mov     feeder_typed, %bx
    shl     $2, %bx
    mov     %es:0x6C, %ax
    mov     %ax, feeder_times(%bx)
    mov     %es:0x6E, %ax
    mov     %ax, feeder_times+2(%bx)
    incw    feeder_typed
    pop     %es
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
   program itself, and feeder_hard_answer stays FFh. */
    .globl feeder_int21
feeder_int21:
    cmpb    $0, %cs:feeder_hard_armed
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
    jne     1f
    mov     $0x4C00, %ax            /* abort: the program ends */
    jmp     chain21
1:  cmpb    $3, %cs:feeder_hard_answer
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

/* void feeder_take_snapshot(void), for the C++ side. */
    .globl feeder_take_snapshot
feeder_take_snapshot:
    callw   snapshot
    retl

    .section .data.feeder, "aw"
    .balign 4
    .globl feeder_old16, feeder_next, feeder_end, feeder_count, feeder_slots
    .globl feeder_snapshot_segment, feeder_saw_empty, feeder_typed
    .globl feeder_old21, feeder_hard_armed, feeder_hard_code, feeder_hard_answer, feeder_dos_major
feeder_old16:               .long 0     /* offset, segment */
feeder_old21:               .long 0
feeder_next:                .word 0     /* offsets of the script's words */
feeder_end:                 .word 0
feeder_count:               .word 0     /* snapshots taken */
feeder_slots:               .word 0
feeder_snapshot_segment:    .word 0
feeder_typed:               .word 0     /* keys typed, entries of feeder_times */
feeder_function:            .byte 0
feeder_saw_empty:           .byte 0
feeder_hard_armed:          .byte 0     /* 1: the next write to a file meets a hard error */
feeder_hard_code:           .byte 0     /* its device error code */
feeder_hard_answer:         .byte 0xFF  /* the handler's AL, FFh while it has not come back */
feeder_dos_major:           .byte 0

    .section .note.GNU-stack, "", @progbits
