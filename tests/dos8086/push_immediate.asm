; PUSH of an immediate word and of a sign-extended byte (68h, 6Ah).
; nasm takes it under cpu 186; scripts/check-8086, given a source it accepts,
; must reject it by its opcode alone, as the 8086 has the mnemonic.
cpu 186
org 0x100
%ifdef MAP
[map symbols MAP]
%endif
code_start:
    push    word 0x1234
    push    byte 5
    ret
code_end:
