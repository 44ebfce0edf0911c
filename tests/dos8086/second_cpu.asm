; A source that chooses cpu 8086 first and another cpu later, over code the
; 8086 has: scripts/check-8086 must reject the source itself.
cpu 8086
org 0x100
%ifdef MAP
[map symbols MAP]
%endif
cpu 186
code_start:
    inc     ax
    ret
code_end:
