; Shifts and rotations by an immediate count (C0h, C1h).
; nasm takes it under cpu 186; scripts/check-8086, given a source it accepts,
; must reject it by its opcode alone, as the 8086 has the mnemonic.
cpu 186
org 0x100
%ifdef MAP
[map symbols MAP]
%endif
code_start:
    shl     al, 3
    ror     bx, 4
    ret
code_end:
