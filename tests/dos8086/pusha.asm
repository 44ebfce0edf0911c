; PUSHA and POPA (60h, 61h): nasm takes them under cpu 186;
; scripts/check-8086, given a source it accepts, must not.
cpu 186
org 0x100
%ifdef MAP
[map symbols MAP]
%endif
code_start:
    pusha
    popa
    ret
code_end:
