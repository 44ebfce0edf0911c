; QEXIT n: the end of a run on QEMU's PC. It leaves the mark "TAVEND" and
; the status n in the intra-application area of the BIOS data (0:04F0h),
; where the host, reading guest memory, learns that the run is over and
; reads the screen as the program left it; then it waits for F12, the
; host's word that it has read (a key no run types otherwise, so that a key
; meant for the program cannot end the machine early), and writes n to
; QEMU's isa-debug-exit port, which ends QEMU with the status 2n+1.
        cpu     8086
        org     100h
debug_exit_port equ 0F4h
mark_offset     equ 4F0h
f12             equ 8600h

        call    tail_number
        mov     dl, al
        xor     ax, ax
        mov     es, ax
        mov     [es:mark_offset + mark_length], dl  ; the status before the mark that makes it count
        mov     di, mark_offset
        mov     si, mark
        mov     cx, mark_length
        cld
        rep     movsb
.key:   mov     ah, 10h         ; the enhanced keyboard's call: F12 is no key to AH=0
        int     16h
        cmp     ax, f12
        jne     .key
        mov     al, dl
        out     debug_exit_port, al
.stop:  cli                     ; a PC without the port stays here
        hlt
        jmp     .stop

%include "tail_number.inc"

mark:   db      "TAVEND"
mark_length equ $ - mark
