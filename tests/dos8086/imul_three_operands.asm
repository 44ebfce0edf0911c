; IMUL with a register, a source and an immediate (69h, 6Bh).
; nasm takes it under cpu 186; scripts/check-8086, given a source it accepts,
; must reject it by its opcode alone, as the 8086 has the mnemonic.
cpu 186
org 0x100
%ifdef MAP
[map symbols MAP]
%endif
code_start:
    imul    ax, bx, 300
    imul    ax, bx, 3
    ret
code_end:
