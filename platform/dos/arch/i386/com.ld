/* A .COM program: one 64 KiB segment with CS = DS = ES = SS, loaded by DOS
   at offset 100h behind the program segment prefix. The image holds code,
   constants and initialised data; .bss and the stack follow it in memory and
   are set up by the start code. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_BYTES = 0x1800;

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.start))        /* the start code must come first */
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .init_array : {
        PROVIDE(__init_array_start = .);
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array .ctors))
        PROVIDE(__init_array_end = .);
    }
    .data : { *(.data .data.*) }
    __image_end = .;

    .bss (NOLOAD) : ALIGN(4) {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }
    .stack (NOLOAD) : ALIGN(16) {
        . += STACK_BYTES;
        __stack_top = .;
    }

    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
        *(.fini_array .fini_array.* .dtors)
    }
}

/* Paragraphs of memory the program keeps: PSP, image, .bss and stack. */
__program_paragraphs = (__stack_top + 15) >> 4;

/* The whole program with its stack must fit into the one segment; the
   last word of it is kept free for the zero DOS pushes on entry. */
ASSERT(__stack_top <= 0xFFF0, "the program, its data and its stack exceed the 64 KiB segment")
ASSERT(__bss_end <= __stack_top - STACK_BYTES, "the stack overlaps .bss")
