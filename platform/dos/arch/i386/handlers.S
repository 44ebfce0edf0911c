/* Interrupt handlers and the one DOS call that does not return with the
   registers it was given. Handlers run with DS and SS of whoever was
   interrupted, so they reach the program's data with CS overrides (CS is
   the program's segment, and so is DS of the data they use). */
    .code16

/* Each piece in a section of its own, so that the linker drops what a
   program does not use (TAVFRESH sets no INT 24h handler). */
    .section .text.break_handler, "ax"
/* INT 23h, Ctrl+C and Ctrl+Break: an IRET tells DOS to carry on with the
   interrupted call as if nothing had been typed. */
    .globl dos_break_handler
dos_break_handler:
    iretw

    .section .text.critical_handler, "ax"
/* INT 24h, a hard error, from DOS 3.0 on: answer "fail" (AL = 3), so
   that the failing call returns error 83, and keep the device error code
   (low byte of DI) for machine::critical_error(). */
    .globl dos_critical_handler
dos_critical_handler:
    push    %ax
    mov     %di, %ax
    movb    %al, %cs:dos_last_critical
    pop     %ax
    mov     $3, %al
    iretw

/* INT 24h under DOS 2, which knows ignore, retry and abort but no "fail":
   the handler goes back to the program instead of to DOS, as if the
   program's INT 21h had returned error 83, and keeps the device error
   code as above. DOS 2 calls the handler on the program's stack, which
   holds the INT 24h return (IP, CS, FLAGS), the program's AX, BX, CX, DX,
   SI, DI, BP, DS and ES as its INT 21h found them, then that INT's return;
   it has already taken itself out of the "in DOS" count, since a handler
   may not come back. It stays in its hard-error mode, in which a further
   hard error is ignored without a word, until a call above 0Ch: get
   current drive (AH=19h) is made at once, so the program's next call
   finds DOS in order. */
    .globl dos_critical_unwind
dos_critical_unwind:
    mov     %di, %ax
    movb    %al, %cs:dos_last_critical
    add     $8, %sp                 /* the INT 24h return and the program's AX */
    pop     %bx
    pop     %cx
    pop     %dx
    pop     %si
    pop     %di
    pop     %bp
    pop     %ds
    pop     %es
    mov     $0x19, %ah
    int     $0x21
    mov     $83, %ax                /* dos_error::fail_on_int24 */
    sti
    cld
    stc
    lretw   $2                      /* to the program, its FLAGS left behind: CF set */

    .section .text.dos_exec, "ax"
/* uint16_t dos_exec(const char* path, const void* parameter_block):
   INT 21h AX=4B00h. DOS 2 returns from it with every register but CS:IP
   destroyed, so the stack and segments are put back from CS-relative
   memory. Returns 0 or the DOS error code. */
    .globl dos_exec
dos_exec:
    pushl   %ebp
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    push    %ds
    push    %es
    movl    24(%esp), %edx          /* path */
    movl    28(%esp), %ebx          /* parameter block */
    movl    %esp, %cs:saved_esp
    mov     $0x4b00, %ax
    int     $0x21
    /* Neither mov nor pop touches the carry flag. */
    cli
    mov     %cs, %bx
    mov     %bx, %ss
    movl    %cs:saved_esp, %esp
    sti
    pop     %es
    pop     %ds
    jc      1f
    xor     %ax, %ax
1:  movzwl  %ax, %eax
    popl    %edi
    popl    %esi
    popl    %ebx
    popl    %ebp
    cld
    retl

    .section .data.saved_esp, "aw"
    .balign 4
saved_esp:
    .long   0

    .section .note.GNU-stack, "", @progbits
