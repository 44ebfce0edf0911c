/* The first bytes of every .COM program. DOS enters at 100h with CS = DS =
   ES = SS = the PSP's segment and SP near the end of the segment; it does
   not zero .bss and leaves the upper halves of the 32-bit registers
   undefined, which the compiler's code (addressing the stack through ESP)
   cannot bear.

   The compiler's code needs an 80386. Everything up to the processor test's
   verdict, and the refusal after it, is 8086 code: the assembler rejects
   any later instruction there. DOS_PROGRAM_NAME, the program's name, comes
   from the build of each program. */
#undef i386     /* the preprocessor's own macro, not the assembler's name */
#include "platform/dos/psp.h"

    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    .arch   i8086
    /* FLAGS bits 12-15 cannot be cleared on the 8086, 8088 and 80186, and
       bits 12-14 (IOPL and NT) cannot be set on the 80286 in real mode;
       the 80386 and later take both. The flags are put back afterwards. */
    pushf
    pop     %cx
    mov     %cx, %ax
    and     $0x0fff, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    and     $0xf000, %ax
    cmp     $0xf000, %ax
    je      older_processor
    mov     %cx, %ax
    or      $0x7000, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    push    %cx
    popf
    test    $0x7000, %ax
    jz      older_processor

    cld                             /* string instructions count upwards */
    mov     %cs, %ax
    mov     %ax, %ds
    mov     %ax, %es
    /* Enough memory for code, data and stack? PSP:2 is the first segment
       beyond the block DOS gave us. The stack is all the program needs
       beyond its image, and the console and the error report run on it,
       so without it there is only this line. */
    mov     PSP_MEMORY_END, %bx
    sub     %ax, %bx
    mov     $dos_memory_message, %dx
    cmp     $__program_paragraphs, %bx
    jb      refuse
    .arch   i386
    cli
    mov     %ax, %ss
    movl    $__stack_top, %esp      /* upper half 0 */
    sti
    /* .bss to zero; it lies below the stack. */
    movl    $__bss_start, %edi
    movl    $__bss_end, %ecx
    subl    %edi, %ecx
    xor     %al, %al
    rep stosb
    xorl    %ebp, %ebp
    calll   dos_start               /* never returns: faces/dos/start.cpp */

    .arch   i8086
older_processor:
    mov     $processor_message, %dx
    /* DS is still the PSP's segment, as DOS entered. */
refuse:
    mov     $0x09, %ah
    int     $0x21
    mov     $0x4c01, %ax
    int     $0x21
    .arch   i386

    .section .rodata.start_message, "a"
processor_message:
    .ascii  DOS_PROGRAM_NAME, " needs an 80386 or later processor.\r\n$"

/* A program that reports no failure of its own links a definition of its
   own: "$", which DOS prints as nothing. */
    .section .rodata.memory_message, "a"
    .weak   dos_memory_message
dos_memory_message:
    .ascii  "Not enough memory\r\n$"

    .section .note.GNU-stack, "", @progbits
