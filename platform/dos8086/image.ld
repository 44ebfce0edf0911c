/* The RV32 image of an 8086 DOS program: linked at IMAGE_BASE, right behind
   the interpreter in the program's one segment (image_base.ld, which the
   build writes from the interpreter's size).
   The interpreter reads the header: where to start, the .text it decodes,
   the .bss it zeroes, the image's stack, where the program's memory ends,
   what to say when there is not that much and where its own data begins. Below the end lie, after .bss, the image's stack, the decoded
   instructions (8 bytes for each 4 of .text) and the interpreter's stack. */
INCLUDE image_base.ld
OUTPUT_ARCH(riscv)
ENTRY(_start)

STACK_BYTES = 0x1800;
MACHINE_STACK_BYTES = 0x300;

/* One segment, readable, writable and executable, as the interpreter sees
   memory; qemu-riscv32 then maps it in one piece too. */
PHDRS
{
    image PT_LOAD FLAGS(7);
}

SECTIONS
{
    . = IMAGE_BASE;
    .header : {
        LONG(_start)
        LONG(__text_start)
        LONG(__text_end)
        LONG(__decoded)
        LONG(__bss_start)
        LONG(__bss_end)
        LONG(__guest_stack_top)
        LONG(__stack_top)
        /* The "$"-terminated line for too little memory at start, where the
           program has one of its own (platform/dos/reports_nothing.cpp);
           0: the interpreter's own "Not enough memory". */
        LONG(DEFINED(dos_memory_message) ? dos_memory_message : 0)
        /* Where the image's own data begins: the interpreter refuses the
           image's stores below it (and into the decoded instructions). */
        LONG(__data_start)
        /* The program's segment, which the interpreter writes here at start. */
        __program_segment = .;
        LONG(0)
    } :image
    /* Before .text, so that it stays unpacked (scripts/pack-image): the
       interpreter may print it before it unpacks the rest. */
    .memory_message : { KEEP(*(.rodata.memory_message)) }
    .text : ALIGN(4) {
        __text_start = .;
        KEEP(*(.text.start))
        *(.text .text.*)
        . = ALIGN(4);
        __text_end = .;
    }
    .rodata : {
        *(.rodata .rodata.* .srodata .srodata.*)
    }
    .init_array : {
        PROVIDE(__init_array_start = .);
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array .ctors))
        PROVIDE(__init_array_end = .);
    }
    __data_start = .;
    .data : { *(.data .data.* .sdata .sdata.*) }
    __image_end = .;

    .bss (NOLOAD) : ALIGN(4) {
        __bss_start = .;
        *(.bss .bss.* .sbss .sbss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }
    .stack (NOLOAD) : ALIGN(16) {
        . += STACK_BYTES;
        __guest_stack_top = .;
    }
    .decoded (NOLOAD) : {
        __decoded = .;
        . += (__text_end - __text_start) * 2;
    }
    .machine_stack (NOLOAD) : ALIGN(2) {
        . += MACHINE_STACK_BYTES;
        __stack_top = .;
    }

    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.riscv.attributes)
        *(.fini_array .fini_array.* .dtors)
    }
}

/* Paragraphs of memory the program keeps: PSP, interpreter, image, .bss,
   stacks and decoded instructions; __stack_top is what shrink_memory keeps. */
ASSERT(__stack_top <= 0xFFF0, "the program, its data, stacks and decoded instructions exceed the 64 KiB segment")
/* The interpreter keeps twice an address of .text in 16 bits. */
ASSERT(__text_end <= 0x8000, ".text reaches beyond 32 KiB")
