; Code assembled for the 386: nasm takes it, scripts/check-8086 must not,
; neither by its cpu directive nor by its instructions.
cpu 386
org 0x100
%ifdef MAP
[map symbols MAP]
%endif
code_start:
    movzx   ax, byte [bx]
    shl     ax, 4
    ret
code_end:
