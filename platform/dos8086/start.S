/* The first instructions of the RV32 image: its own stack, then the C++
   start-up. The interpreter has zeroed .bss and set sp already; setting it
   here too lets the same start run under qemu-riscv32. */
    .section .text.start, "ax"
    .globl _start
_start:
    lui     sp, %hi(__guest_stack_top)
    addi    sp, sp, %lo(__guest_stack_top)
    call    dos_start
