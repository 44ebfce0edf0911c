; Code for the 8086 that spells the 386's operand-size prefix as a byte:
; nasm takes it, scripts/check-8086 must not.
cpu 8086
org 0x100
%ifdef MAP
[map symbols MAP]
%endif
code_start:
    db      0x66
    inc     ax
    ret
code_end:
