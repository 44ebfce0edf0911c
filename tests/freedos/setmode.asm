; SETMODE n: the BIOS sets video mode n (INT 10h AH=0), which clears the
; screen and puts the cursor home: 3 (80 columns), 1 (40 columns), 7 (the
; monochrome mode). The floppy holds no MODE command.
        cpu     8086
        org     100h
        call    tail_number
        mov     ah, 0
        int     10h
        mov     ax, 4C00h
        int     21h

%include "tail_number.inc"
