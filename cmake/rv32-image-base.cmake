# Writes OUTPUT, a line of linker script that puts the RV32 image right
# behind the interpreter: IMAGE_BASE = 100h (the PSP) + the size of
# INTERPRETER, the interpreter alone, which nasm pads to a paragraph.
#   cmake -DINTERPRETER=interpreter.bin -DOUTPUT=image_base.ld -P rv32-image-base.cmake
file(SIZE ${INTERPRETER} size)
math(EXPR base "256 + ${size}" OUTPUT_FORMAT HEXADECIMAL)
file(WRITE ${OUTPUT}.new "IMAGE_BASE = ${base};\n")
# Rewritten only when it changes, so that the images are linked again only then.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
