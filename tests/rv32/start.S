/* The start of the RV32 instruction test image: its own stack (qemu-riscv32
   gives one elsewhere, the interpreter the same one), then the tests. */
    .section .text.start, "ax"
    .globl _start
_start:
    lui     sp, %hi(__guest_stack_top)
    addi    sp, sp, %lo(__guest_stack_top)
    call    run_instruction_tests
