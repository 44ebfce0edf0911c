/* The first bytes of every .COM program. DOS enters at 100h with CS = DS =
   ES = SS = the PSP's segment and SP near the end of the segment; it does
   not zero .bss and leaves the upper halves of the 32-bit registers
   undefined, which the compiler's code (addressing the stack through ESP)
   cannot bear. */
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cld                             /* string instructions count upwards */
    mov     %cs, %ax
    mov     %ax, %ds
    mov     %ax, %es
    /* Enough memory for code, data and stack? PSP:2 is the first segment
       beyond the block DOS gave us. */
    mov     0x2, %bx
    sub     %ax, %bx
    cmp     $__program_paragraphs, %bx
    jb      no_memory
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
    calll   dos_start               /* never returns */
no_memory:
    mov     $0x09, %ah
    mov     $memory_message, %dx
    int     $0x21
    mov     $0x4c01, %ax
    int     $0x21

    .section .rodata.start_message, "a"
memory_message:
    .ascii  "Not enough memory\r\n$"

    .section .note.GNU-stack, "", @progbits
