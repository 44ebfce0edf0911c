; The RV32IM interpreter of the 8086 DOS programs: a .COM program that runs
; the RV32 image linked behind it (platform/dos8086/image.ld) and carries
; out the image's machine calls (ECALL) with INT 21h, INT 10h, INT 16h and
; the memory of other segments.
;
; Everything lies in the program's one segment (CS = DS = ES = SS): the
; interpreter, the image at IMAGE_BASE, the image's .bss and stack, the
; decoded instructions and this interpreter's own stack. An RV32 address is
; an offset in that segment (its upper half is ignored), so a pointer the
; image hands to DOS is already the offset DOS wants in DX or BX.
;
; The first time an instruction of the image's .text runs, it is decoded
; into its entry of 8 bytes: the address of its handler and three words of
; operands (register addresses, an immediate, a branch's entry). Handlers
; run one after the other, each ending with NEXT, which loads the next
; entry's handler and jumps to it; SI walks the entries. Writes to x0 go to
; a sink, so x0 always reads 0. A few runs of instructions that the
; compiler emits again and again are decoded, at their first instruction,
; into one handler that does the work of the whole run and goes on behind
; it: a call (auipc and jalr), li a7 and its ecall, slli by 16 and a shift
; right of the same value, the loop over a text up to a bounding byte. A
; jump into the middle of such a run finds that instruction's own entry.
;
; The image may store only into its own data: from the start of .data up
; to its decoded instructions (.data, .bss and its stack). A store
; anywhere else, into the PSP, this interpreter, the image's code and
; constants or the decoded instructions, is refused: the program ends with
; a line that names the store and the address, status 1. So does a copy or
; a fill of the machine calls that would reach outside.
;
; Assembled by nasm under "cpu 8086": nasm refuses every instruction that
; the 8086 and 8088 do not have.
;
; With PROFILE defined (scripts/dos8086-profile) the interpreter also
; counts how often each instruction of the image runs, 32 bits each in the
; 64 KiB above the program's segment, and single-steps itself to count its
; own 8086 instructions by the part they lie in; at the first INT 16h and at
; every INT 16h read of a key it writes both counts to PROF0.BIN, PROF1.BIN
; and so on. All code lies between code_start and
; code_end; tables and variables follow, then the image as data. The
; registers, the variables that start at 0 and the tables of register
; addresses take no room in the file: they lie over the code that runs
; once at start, which writes them as its last work (start_done).

cpu 8086
bits 16
org 0x100

%ifdef MAP
[map symbols MAP]
%endif

; The header that image.ld puts at the start of the image: 32-bit words.
HEADER_ENTRY      equ IMAGE_BASE + 0
HEADER_TEXT_START equ IMAGE_BASE + 4
HEADER_TEXT_END   equ IMAGE_BASE + 8
HEADER_DECODED    equ IMAGE_BASE + 12
HEADER_BSS_START  equ IMAGE_BASE + 16
HEADER_BSS_END    equ IMAGE_BASE + 20
HEADER_GUEST_SP   equ IMAGE_BASE + 24
HEADER_MEMORY_END equ IMAGE_BASE + 28
HEADER_MEMORY_MESSAGE equ IMAGE_BASE + 32  ; the image's own line for too little memory, or 0
HEADER_DATA_START equ IMAGE_BASE + 36  ; the image's own data: .data, .bss, its stack
HEADER_SEGMENT    equ IMAGE_BASE + 40  ; the program's segment, written here at start
; Until then the same word and the next hold where the image's packed bytes
; begin and end (scripts/pack-image): the bytes before them, the header and
; the line for too little memory, are the image's own.
HEADER_PACKED     equ IMAGE_BASE + 40
HEADER_PACKED_END equ IMAGE_BASE + 42

; Machine calls: the number in a7, arguments in a0-a4, the result in a0.
; CALL_<NAME> and CALLS (one past the last) come from the image's own
; header, platform/dos8086/arch/machine_call.h, through the include that the
; build makes of it, and so do the PSP's offsets (PSP_*, platform/dos/psp.h).
%include "interpreter_constants.inc"
; The two Linux system calls an RV32 test image uses, so that the same
; image runs under qemu-riscv32 and here.
CALL_LINUX_WRITE    equ 64    ; a0 = handle, a1 = bytes, a2 = count
CALL_LINUX_EXIT     equ 93
CALL_LINUX_EXIT_ALL equ 94

; The BIOS's keyboard buffer: a key waits when its head is not its tail.
BIOS_DATA_SEGMENT equ 0x40
BIOS_KEY_HEAD     equ 0x1A
BIOS_KEY_TAIL     equ 0x1C

; Offsets of a register block (16-bit words): what INT gets and gives back.
BLOCK_AX    equ 0
BLOCK_BX    equ 2
BLOCK_CX    equ 4
BLOCK_DX    equ 6
BLOCK_SI    equ 8
BLOCK_DI    equ 10
BLOCK_FLAGS equ 12            ; the low byte of FLAGS: carry bit 0, zero bit 6

; The address of RV32 register n.
%define X(n) (regs + 4 * (n))

%ifdef PROFILE
%macro NEXT 0
    jmp     profile_next
%endmacro
PROFILE_SEGMENT equ 0x1000        ; the counts' segment, above the program's
; The trap flag on: INT 1 after every instruction. Set again after each
; interrupt, as DOS and the BIOS may return with it clear.
%macro STEP_ON 0
    pushf
    pop     ax
    or      ah, 1
    push    ax
    popf
%endmacro
; One more run of the entry whose count lies at BX in the counts' segment
; (half the entry's offset from the first); changes AX.
%macro COUNT_AT_BX 0
    push    ds
    mov     ax, cs
    add     ax, PROFILE_SEGMENT
    mov     ds, ax
    add     word [bx], 1
    adc     word [bx + 2], 0
    pop     ds
%endmacro
; The counts once more at the program's end (INT 21h AH=4Ch): those of
; the last key's work.
%macro PROFILE_AT_END 0
    cmp     ah, 0x4C
    jne     %%on
    call    profile_dump
%%on:
%endmacro
%else
%macro STEP_ON 0
%endmacro
%macro PROFILE_AT_END 0
%endmacro
%macro NEXT 0
    lodsw
    jmp     ax
%endmacro
%endif

; Operands of an entry: w1 to DI, w2 to BX, w3 to BP (register operands)
%macro OPERANDS_DI_BX_BP 0
    lodsw
    xchg    ax, di
    lodsw
    xchg    ax, bx
    lodsw
    xchg    ax, bp
%endmacro

%macro STORE_DX_AX 0
    mov     [di], ax
    mov     [di + 2], dx
    NEXT
%endmacro

code_start:
start:
    cld
%ifdef PROFILE
    mov     ax, cs                 ; the counts to zero
    add     ax, PROFILE_SEGMENT
    mov     es, ax
    xor     di, di
    mov     cx, 0x8000
    xor     ax, ax
    rep stosw
    push    cs
    pop     es
    mov     dx, profile_step       ; INT 1 after every instruction from here
    mov     ax, 0x2501
    int     0x21
    STEP_ON
%endif
    ; Memory enough for the image, its data, stacks and decoded entries?
    ; PSP:2 is the first segment beyond the block DOS gave the program.
    mov     ax, [HEADER_MEMORY_END]
    add     ax, 15
    mov     cl, 4
    shr     ax, cl
    mov     bx, [PSP_MEMORY_END]
    mov     dx, cs
    sub     bx, dx
    cmp     bx, ax
    jae     .enough
    mov     dx, [HEADER_MEMORY_MESSAGE]
    test    dx, dx
    jnz     .refuse
    mov     dx, memory_message
.refuse:
    mov     ah, 0x09
    int     0x21
    mov     ax, 0x4C01
    int     0x21
.enough:
    cli
    mov     sp, [HEADER_MEMORY_END]
    sti
    ; The packed bytes into the room of the decoded instructions, which
    ; nothing holds yet and which lies behind the whole unpacked image, so
    ; that unpacking them where they were never overtakes them.
    mov     si, [HEADER_PACKED]
    mov     cx, [HEADER_PACKED_END]
    sub     cx, si
    mov     di, [HEADER_DECODED]
    mov     bp, di
    add     bp, cx                 ; their end there
    push    si
    call    move_cx_bytes
    pop     di
    mov     si, [HEADER_DECODED]
    call    unpack
    ; The image's .bss to zero.
    mov     di, [HEADER_BSS_START]
    mov     cx, [HEADER_BSS_END]
    sub     cx, di
    xor     al, al
    rep stosb
    mov     ax, [HEADER_TEXT_START]
    mov     [text_start], ax
    mov     ax, [HEADER_TEXT_END]
    mov     [text_end], ax
    ; entry = 2 * pc + bias
    mov     ax, [HEADER_TEXT_START]
    shl     ax, 1
    mov     dx, [HEADER_DECODED]
    sub     dx, ax
    mov     [bias], dx
    mov     [HEADER_SEGMENT], cs
    ; The bounds of the image's stores: offsets from the data's start.
    mov     ax, [HEADER_DATA_START]
    mov     [data_start], ax
    mov     cx, [HEADER_DECODED]
    sub     cx, ax
    mov     [data_room], cx
    dec     cx
    mov     [last_byte], cx
    dec     cx
    mov     [last_half], cx
    dec     cx
    dec     cx
    mov     [last_word], cx
    call    mark_text_undecoded
    mov     ax, [HEADER_DECODED]   ; decoding ahead starts at the first entry
    mov     [ahead_at], ax
    jmp     start_done

; ---------------------------------------------------------------- unpacking
; The image's packed bytes from SI up to BP into DI on (scripts/pack-image
; describes their form): sequences of a token, its literal bytes and a
; match copied from the bytes unpacked already. A match lies at least two
; bytes back, so that it may run on over its own copy a word at a time. The
; short counts, by far the most, take the straight way.
unpack:
    lodsb                          ; the token
    mov     dl, al
    mov     cl, 4
    shr     al, cl
    cbw
    cmp     al, 15
    je      .long_literals
.literals:
    xchg    ax, cx
    shr     cx, 1
    rep movsw
    adc     cx, cx
    rep movsb
    cmp     si, bp
    jae     .done
    lodsw
    xchg    ax, bx                 ; the match's distance
    mov     al, dl
    and     ax, 0x0F
    cmp     al, 15
    je      .long_match
.match:
    add     ax, 4
    xchg    ax, cx
    mov     ax, si
    mov     si, di
    sub     si, bx
    shr     cx, 1
    rep movsw
    adc     cx, cx
    rep movsb
    xchg    ax, si
    jmp     unpack
.long_literals:
    call    .extend
    jmp     .literals
.long_match:
    call    .extend
    jmp     .match
; AX (15) with the bytes that follow added, up to the first that is not
; 255.
.extend:
    mov     cx, ax
.more:
    lodsb
    add     cx, ax
    cmp     al, 255
    je      .more
    xchg    ax, cx
.done:
    ret

; CX bytes from SI to DI, words while two are left.
move_cx_bytes:
    shr     cx, 1
    rep movsw
    adc     cx, cx
    rep movsb
    ret

; Every entry starts as op_decode: an instruction is decoded the first time
; it runs, so start-up costs one store per instruction, and code that never
; runs is never decoded.
mark_text_undecoded:
    mov     cx, [text_end]
    sub     cx, [text_start]
    mov     di, [HEADER_DECODED]
    mov     ax, cx
    shl     ax, 1
    add     ax, di
    mov     [entries_end], ax      ; 8 bytes of entry for 4 of text
    shr     cx, 1
    shr     cx, 1                  ; instructions
    mov     ax, op_decode
    mov     bx, cx
    and     bx, 7
    shr     cx, 1
    shr     cx, 1
    shr     cx, 1
    jcxz    .rest
.eight:                            ; eight entries a round, for fewer rounds
    mov     [di], ax
    mov     [di + 8], ax
    mov     [di + 16], ax
    mov     [di + 24], ax
    mov     [di + 32], ax
    mov     [di + 40], ax
    mov     [di + 48], ax
    mov     [di + 56], ax
    add     di, 64
    loop    .eight
.rest:
    mov     cx, bx
    jcxz    .done
.one:
    mov     [di], ax
    add     di, 8
    loop    .one
.done:
    ret

; The code above runs once. The registers, the variables that start at 0
; and the tables of register addresses lie over it, so that the file does
; not carry them.
start_done:
    mov     di, zeroed
    mov     cx, (zeroed_end - zeroed) / 2
    xor     ax, ax
    rep stosw
    mov     ax, regs               ; DI at rs_addresses
    mov     cl, 32
.source:
    stosw
    add     ax, 4
    loop    .source
    mov     ax, sink               ; rd_addresses: the same but for x0
    stosw
    mov     si, rs_addresses + 2
    mov     cl, 31
    rep movsw
    mov     ax, [HEADER_GUEST_SP]
    mov     [X(2)], ax
    mov     ax, [HEADER_ENTRY]
    shl     ax, 1
    add     ax, [bias]
    xchg    ax, si
    NEXT

; ---------------------------------------------------------------- decoding
; The fields of the instruction in d_lo:d_hi, each taken only by the
; formats that have it. A field of 5 bits that straddles a byte boundary
; is shifted by 1 into the upper byte of a word read at the right byte;
; register numbers become addresses through a table. Shifts by 1 and byte
; moves where they do, for the 8088's shifts by CL take 4 clocks a bit.

; rd's address (x0: the sink) into BX.
%macro RD_TO_BX 0
    mov     bx, [d_lo]             ; rd: bits 7-11
    shl     bx, 1
    mov     bl, bh
    and     bx, 31
    shl     bx, 1
    mov     bx, [bx + rd_addresses]
%endmacro
; rs1's address into %1; uses BX.
%macro RS1_TO 1
    mov     bx, [d_lo + 1]         ; rs1: bits 15-19
    shl     bx, 1
    mov     bl, bh
    and     bx, 31
    shl     bx, 1
    mov     %1, [bx + rs_addresses]
%endmacro
; rs2's address into %1; uses BX.
%macro RS2_TO 1
    mov     bx, [d_hi]             ; rs2: bits 20-24, times 2
    shr     bx, 1
    shr     bx, 1
    shr     bx, 1
    and     bx, 62
    mov     %1, [bx + rs_addresses]
%endmacro
; The I-type immediate, bits 20-31 with their sign, into DX; uses CL.
%macro IMM_TO_DX 0
    mov     dx, [d_hi]
    mov     cl, 4
    sar     dx, cl
%endmacro
; funct3 times 2 into BX: bits 12-14.
%macro F3X2_TO_BX 0
    mov     bl, [d_lo + 1]
    shr     bl, 1
    shr     bl, 1
    shr     bl, 1
    and     bx, 14
%endmacro

; The handler of an entry not yet decoded: decodes the instruction of the
; entry at SI - 2 into it and runs it. The decoder of the opcode (a table
; by bits 2-6) leaves the handler in AX and the operand words in BX CX DX
; and goes on at decode_emit; DI keeps the entry.
op_decode:
    lea     di, [si - 2]
decode_at_di:                      ; DI at the entry
    mov     bx, di
    sub     bx, [bias]
    shr     bx, 1
    mov     [d_pc], bx
    mov     ax, [bx]
    mov     [d_lo], ax
    mov     dx, [bx + 2]
    mov     [d_hi], dx
    mov     bl, al
    and     bx, 0x7F
    mov     bl, [bx + opcode_kinds]
    jmp     [bx + opcode_decoders]
decode_emit:
    mov     [di], ax
    mov     [di + 2], bx
    mov     [di + 4], cx
    mov     [di + 6], dx
emit_tail:                         ; a jump to ahead_decoded while decoding ahead
%ifdef PROFILE
    mov     si, di                 ; through NEXT, which counts the run
    NEXT
%else
    lea     si, [di + 2]           ; at once to the handler, SI at its operands
    jmp     ax
%endif

; Whether a key waits in the BIOS's buffer: ZF clear when its head at
; 40h:1Ah is not its tail at 40h:1Ch. Changes AX.
%macro KEY_WAITS 0
    push    ds
    mov     ax, BIOS_DATA_SEGMENT
    mov     ds, ax
    mov     ax, [BIOS_KEY_HEAD]
    cmp     ax, [BIOS_KEY_TAIL]
    pop     ds
%endmacro

; While the program waits (call decode_ahead, a0 the most to decode), the
; entries not yet decoded are decoded in the order of the text, so that the
; keys that follow find what they run decoded. It stops before the next
; one as soon as a key waits. For the time of the loop the first three
; bytes of emit_tail, which would run the entry just decoded, are a jump
; back into it. a0 comes back 2 when a key waits (then the program need
; not wait), else 1, or 0 once every entry is decoded.
call_decode_ahead:
    KEY_WAITS
    mov     ax, 2
    jne     ahead_done
    push    si
    mov     ax, [emit_tail]
    mov     [emit_saved], ax
    mov     al, [emit_tail + 2]
    mov     [emit_saved + 2], al
    mov     byte [emit_tail], 0xE9 ; JMP near
    mov     word [emit_tail + 1], ahead_decoded - (emit_tail + 3)
    mov     [ahead_left], bx
    mov     di, [ahead_at]
ahead_loop:
    cmp     di, [entries_end]
    jae     ahead_stop
    cmp     word [di], op_decode
    jne     ahead_skip
    mov     bx, 1                  ; the answer: more to decode
    cmp     word [ahead_left], 0
    je      ahead_stop
    inc     bx                     ; the answer: a key waits
    KEY_WAITS
    jne     ahead_stop
    dec     word [ahead_left]
    mov     [ahead_at], di
    jmp     decode_at_di
ahead_decoded:
%ifdef PROFILE                     ; counted as op_decode's run would have counted it
    mov     bx, [ahead_at]
    sub     bx, [HEADER_DECODED]
    shr     bx, 1
    COUNT_AT_BX
%endif
    mov     di, [ahead_at]
ahead_skip:
    add     di, 8
    jmp     ahead_loop
ahead_stop:
    mov     [ahead_at], di
    mov     ax, [emit_saved]
    mov     [emit_tail], ax
    mov     al, [emit_saved + 2]
    mov     [emit_tail + 2], al
    xor     ax, ax
    cmp     di, [entries_end]
    jae     .all
    xchg    ax, bx
.all:
    pop     si
ahead_done:
    xor     dx, dx
    jmp     call_done

decode_illegal:
    mov     ax, op_illegal
    jmp     decode_emit
decode_bad_jump:
    mov     ax, op_bad_jump
    jmp     decode_emit
decode_nop:                        ; FENCE
    mov     ax, op_nop
    jmp     decode_emit
decode_system:                     ; ECALL only
    cmp     word [d_lo], 0x0073
    jne     decode_illegal
    cmp     word [d_hi], 0
    jne     decode_illegal
    mov     ax, op_ecall
    jmp     decode_emit

; AX = a branch target -> AX = its entry, or 0 when it lies outside .text
; or is not aligned.
entry_of_target:
    test    al, 3
    jnz     .bad
    cmp     ax, [text_start]
    jb      .bad
    cmp     ax, [text_end]
    jae     .bad
    shl     ax, 1
    add     ax, [bias]
    ret
.bad:
    xor     ax, ax
    ret

; BP at the instruction being decoded, and the flags of whether another
; one follows it in the text: above (JA) when none does.
%macro NEXT_IN_TEXT 0
    mov     bp, [d_pc]
    lea     ax, [bp + 8]
    cmp     ax, [text_end]
%endmacro

; The register numbers of the instruction at BP, for the pairs and loops
; run as one: AL rd, AH rs1, CL rs2; BX its low word, DX its high word.
fields_at:
    mov     bx, [bp]
    mov     dx, [bp + 2]
    mov     ax, bx
    shl     ax, 1
    mov     al, ah
    and     al, 31                 ; rd: bits 7-11
    mov     cx, [bp + 1]
    shl     cx, 1
    mov     ah, ch
    and     ah, 31                 ; rs1: bits 15-19
    mov     cx, dx
    shr     cx, 1
    shr     cx, 1
    shr     cx, 1
    shr     cx, 1
    and     cl, 31                 ; rs2: bits 20-24
    ret

; -- loads and OP-IMM: rd, rs1, immediate
decode_load:
    F3X2_TO_BX
    mov     ax, [bx + load_handlers]
    cmp     bx, 2 * 4              ; LBU with offset 0: the first of a scan loop?
    jne     decode_rd_rs1_imm
    test    word [d_hi], 0xFFF0
    jnz     decode_rd_rs1_imm
    call    scan_loop_at
    jnc     decode_emit
    mov     ax, op_lbu
    jmp     decode_rd_rs1_imm

; The compiler's loop over a text up to the first byte at or below a bound:
;     lbu  t, 0(p);  bgeu k, t, exit;  addi p, p, 1;  bltu p, e, (the lbu)
; with t, p, k and e apart (k and e may be one, or x0), run by one handler.
; -> CF clear and AX BX CX DX op_scan_bytes' entry when the four are there.
scan_loop_at:
    mov     bp, [d_pc]
    lea     ax, [bp + 16]
    cmp     ax, [text_end]
    ja      .no
    call    fields_at              ; LBU t, 0(p)
    mov     [fuse_t], al
    mov     [fuse_p], ah
    or      al, al
    jz      .no
    or      ah, ah
    jz      .no
    cmp     al, ah
    je      .no
    add     bp, 4
    call    fields_at              ; BGEU k, t, exit
    mov     si, bx
    and     si, 0x707F
    cmp     si, 0x7063
    jne     .no
    cmp     cl, [fuse_t]
    jne     .no
    cmp     ah, [fuse_t]
    je      .no
    cmp     ah, [fuse_p]
    je      .no
    mov     [fuse_k], ah
    call    branch_offset
    add     ax, bp
    call    entry_of_target
    or      ax, ax
    jz      .no
    mov     [fuse_exit], ax
    add     bp, 4
    call    fields_at              ; ADDI p, p, 1
    mov     si, bx
    and     si, 0x707F
    cmp     si, 0x0013
    jne     .no
    and     dx, 0xFFF0
    cmp     dx, 0x0010
    jne     .no
    cmp     al, [fuse_p]
    jne     .no
    cmp     ah, [fuse_p]
    jne     .no
    add     bp, 4
    call    fields_at              ; BLTU p, e, back to the LBU
    mov     si, bx
    and     si, 0x707F
    cmp     si, 0x6063
    jne     .no
    cmp     ah, [fuse_p]
    jne     .no
    cmp     cl, [fuse_t]
    je      .no
    cmp     cl, [fuse_p]
    je      .no
    mov     [fuse_e], cl
    call    branch_offset
    cmp     ax, -12
    jne     .no
    mov     al, [fuse_t]           ; the registers as their offsets from regs
    mov     ah, [fuse_p]
    shl     ax, 1
    shl     ax, 1
    xchg    ax, bx
    mov     al, [fuse_k]
    mov     ah, [fuse_e]
    shl     ax, 1
    shl     ax, 1
    xchg    ax, cx
    mov     dx, [fuse_exit]
    mov     ax, op_scan_bytes
    clc
    ret
.no:
    stc
    ret
decode_rd_rs1_imm:                 ; the handler in AX
    IMM_TO_DX
    RS1_TO  cx
    RD_TO_BX
    jmp     decode_emit

decode_op_imm:
    test    byte [d_lo + 1], 0x70  ; funct3 0: ADDI, the most frequent instruction by far
    jz      .addi
    F3X2_TO_BX
    cmp     bx, 2 * 1
    je      decode_shift_left
    cmp     bx, 2 * 5
    je      decode_shift_right
    mov     ax, [bx + op_imm_handlers]
    jmp     decode_rd_rs1_imm
.addi:
    ; ADDI: from x0 a constant, with 0 a copy, to its own register in place
    mov     ax, [op_imm_handlers]
    IMM_TO_DX
    RS1_TO  cx
    RD_TO_BX
    cmp     cx, regs
    je      .constant
    or      dx, dx
    jz      .copy
    cmp     bx, cx
    jne     decode_emit
    mov     cx, dx                 ; rd, the immediate
    mov     ax, op_addi_self
    or      dx, dx
    jns     decode_emit
    mov     ax, op_addi_self_down
    jmp     decode_emit
.copy:
    mov     ax, op_mv
    jmp     decode_emit
.constant:
    ; li a7, n and an ECALL behind it: the call n at once
    cmp     bx, X(17)
    jne     .plain_constant
    cmp     dx, CALLS
    jae     .plain_constant
    NEXT_IN_TEXT
    ja      .plain_constant
    cmp     word [bp + 4], 0x0073
    jne     .plain_constant
    cmp     word [bp + 6], 0
    jne     .plain_constant
    mov     bp, dx
    shl     bp, 1
    mov     bx, [bp + call_handlers_table]
    mov     cx, dx
    mov     ax, op_call
    jmp     decode_emit
.plain_constant:
    xchg    ax, dx
    cwd
    xchg    ax, cx
    mov     ax, op_constant
    jmp     decode_emit

; The amount of a shift by an immediate into DX; rs1 to CX, rd to BX.
%macro SHIFT_FIELDS 0
    mov     dx, [d_hi]
    mov     cl, 4
    shr     dx, cl
    and     dx, 31
    RS1_TO  cx
    RD_TO_BX
%endmacro

decode_shift_left:
    test    byte [d_hi + 1], 0xFE  ; funct7 0
    jnz     decode_illegal
    SHIFT_FIELDS
    cmp     dx, 16
    jne     .by
    ; by 16, with a shift right of its rd by 16 or more behind it: the
    ; compiler's widening of a 16-bit value, and of one shifted right
    NEXT_IN_TEXT
    ja      .alone
    push    bx
    push    cx
    add     bp, 4
    call    fields_at
    mov     si, bx
    and     si, 0x707F
    cmp     si, 0x5013             ; SRLI or SRAI
    jne     .not_pair
    mov     bx, [d_lo]
    shl     bx, 1
    and     bh, 31                 ; this one's rd, the other's rs1, not x0
    jz      .not_pair
    cmp     ah, bh
    jne     .not_pair
    cmp     cl, 16
    jb      .not_pair
    test    dh, 0xBE               ; funct7 0 or 20h
    jnz     .not_pair
    cmp     cl, 16
    jne     .shifted
    cmp     al, bh
    jne     .shifted
    pop     cx                     ; the same register back by 16: widened
    pop     bx
    mov     ax, op_zero_extend_half
    test    dh, 0x40
    jz      decode_emit
    mov     ax, op_sign_extend_half
    jmp     decode_emit
.shifted:
    shl     al, 1                  ; the other's rd as its offset from regs
    shl     al, 1
    jnz     .rd_known
    mov     al, sink - regs
.rd_known:
    sub     cl, 16
    mov     ah, cl
    xchg    ax, dx
    mov     ax, op_widen_srli
    test    byte [bp + 3], 0x40    ; funct7 20h: SRAI
    jz      .kind
    mov     ax, op_widen_srai
.kind:
    pop     cx
    pop     bx
    jmp     decode_emit
.not_pair:
    pop     cx
    pop     bx
.alone:
    mov     ax, op_slli16
    jmp     decode_emit
.by:
    mov     ax, op_slli_low
    mov     bp, op_slli_high
    jmp     decode_shift_amount

decode_shift_right:
    SHIFT_FIELDS
    mov     al, [d_hi + 1]
    and     al, 0xFE
    jz      .logical
    cmp     al, 0x40               ; funct7 20h
    jne     decode_illegal
    mov     ax, op_srai_low
    mov     bp, op_srai_high
    jmp     decode_shift_amount
.logical:
    cmp     dx, 16
    mov     ax, op_srli16
    je      decode_emit
    mov     ax, op_srli_low
    mov     bp, op_srli_high
; The amount DX of a shift by an immediate: below 16, AX's handler with
; 16 less the amount in DH; else BP's with the amount less 16.
decode_shift_amount:
    cmp     dx, 16
    jb      .within_halves
    sub     dx, 16
    xchg    ax, bp
    jmp     decode_emit
.within_halves:
    mov     dh, 16
    sub     dh, dl
    jmp     decode_emit

; -- OP: rd, rs1, rs2
decode_op:
    RS2_TO  dx
    RS1_TO  cx
    F3X2_TO_BX
    mov     al, [d_hi + 1]
    and     al, 0xFE
    jz      .base
    cmp     al, 2                  ; funct7 1: multiply and divide
    je      .m
    cmp     al, 0x40               ; funct7 20h: SUB and SRA only
    jne     decode_illegal
    mov     ax, op_sub
    or      bx, bx
    jz      .sub
    mov     ax, op_sra
    cmp     bx, 2 * 5
    je      .done
    jmp     decode_illegal
.sub:
    RD_TO_BX
    cmp     bx, cx                 ; rd = rs1: rd -= rs2 in place
    jne     decode_emit
    mov     ax, op_sub_in_place
    mov     cx, dx
    jmp     decode_emit
.base:
    mov     ax, [bx + op_handlers]
    mov     bp, [bx + in_place_handlers]
    RD_TO_BX
    or      bp, bp
    jz      decode_emit
    cmp     bx, cx                 ; rd = rs1: rd op= rs2
    je      .in_place
    cmp     bx, dx                 ; rd = rs2: rd op= rs1, for these commute
    jne     decode_emit
    mov     dx, cx
.in_place:
    xchg    ax, bp
    mov     cx, dx                 ; rd, the other operand
    jmp     decode_emit
.m:
    mov     ax, [bx + m_handlers]
.done:
    RD_TO_BX
    jmp     decode_emit

; -- stores: rs1, rs2, offset
decode_store:
    F3X2_TO_BX
    mov     ax, [bx + store_handlers]
    mov     dx, [d_hi]             ; imm[11:5] in bits 31-25
    xor     dl, dl
    and     dh, 0xFE
    mov     cl, 4
    sar     dx, cl
    mov     bx, [d_lo]             ; imm[4:0] where rd would be
    shl     bx, 1
    mov     bl, bh
    and     bx, 31
    or      dx, bx
    RS2_TO  cx
    RS1_TO  bx
    jmp     decode_emit

; BX:DX (the low and the high word of) a branch -> AX its offset; uses CX
; and DX.
branch_offset:
    mov     ax, bx
    mov     cl, 7
    shr     ax, cl
    and     ax, 0x1E               ; imm[4:1]: bits 11-8
    test    bl, 0x80
    jz      .low_done
    or      ah, 0x08               ; imm[11]: bit 7
.low_done:
    mov     ch, dh                 ; imm[12]: bit 31, the sign
    mov     cl, 4
    shr     dx, cl
    and     dx, 0x7E0              ; imm[10:5]: bits 30-25
    or      ax, dx
    test    ch, 0x80
    jz      .forward
    or      ax, 0xF000
.forward:
    ret

; -- branches: rs1, rs2, the target's entry
decode_branch:
    mov     bx, [d_lo]
    mov     dx, [d_hi]
    call    branch_offset
    add     ax, [d_pc]
    call    entry_of_target
    or      ax, ax
    jz      decode_bad_jump
    xchg    ax, dx
    F3X2_TO_BX
    mov     bp, bx
    RS2_TO  cx
    mov     ax, [bp + branch_handlers]
    cmp     cx, regs
    jne     .two
    mov     ax, [bp + zero_branch_handlers]   ; against x0: one register to test
.two:
    RS1_TO  bx
    jmp     decode_emit

; -- rd and a constant: LUI, AUIPC
decode_lui:
    ; with an addi of the same register behind it: the one constant
    NEXT_IN_TEXT
    ja      .alone
    add     bp, 4
    call    fields_at
    mov     si, bx
    and     si, 0x707F
    cmp     si, 0x0013             ; ADDI rd, rd
    jne     .alone
    cmp     al, ah
    jne     .alone
    mov     cx, [d_lo]
    shl     cx, 1
    and     ch, 31
    jz      .alone
    cmp     ch, al
    jne     .alone
    mov     cl, 4
    sar     dx, cl                 ; its immediate, with its sign
    xchg    ax, dx
    cwd
    mov     cx, [d_lo]
    and     cx, 0xF000
    add     cx, ax
    adc     dx, [d_hi]
    mov     ax, op_constant_pair
    RD_TO_BX
    jmp     decode_emit
.alone:
    mov     cx, [d_lo]
    and     cx, 0xF000
    mov     dx, [d_hi]
    mov     ax, op_constant
    RD_TO_BX
    jmp     decode_emit
decode_auipc:
    ; with a JALR rd, offset(rd) behind it (a call, rd = ra): a JAL
    NEXT_IN_TEXT
    ja      .alone
    add     bp, 4
    call    fields_at
    mov     si, bx
    and     si, 0x707F
    cmp     si, 0x0067
    jne     .alone
    cmp     al, ah
    jne     .alone
    or      al, al
    jz      .alone
    mov     cx, [d_lo]
    shl     cx, 1
    and     ch, 31
    cmp     ch, al
    jne     .alone
    mov     ax, [d_lo]
    and     ax, 0xF000
    add     ax, [d_pc]
    mov     cl, 4
    sar     dx, cl
    add     ax, dx
    and     al, 0xFE
    call    entry_of_target
    or      ax, ax
    jz      .alone
    xchg    ax, dx
    mov     cx, [d_pc]
    add     cx, 8                  ; the return address: behind the JALR
    mov     ax, op_jal
    RD_TO_BX
    jmp     decode_emit
.alone:
    mov     cx, [d_lo]
    and     cx, 0xF000
    mov     dx, [d_hi]
    add     cx, [d_pc]
    adc     dx, 0
    mov     ax, op_constant
    RD_TO_BX
    jmp     decode_emit

; -- jumps
decode_jal:
    ; imm[20] bit 31, imm[10:1] bits 30-21, imm[11] bit 20, imm[19:12]
    ; bits 19-12; the low 16 bits are all an offset in the segment needs.
    mov     ax, [d_hi]
    mov     cl, 4
    shr     ax, cl
    and     ax, 0x7FE
    mov     dx, [d_hi]
    and     dx, 0x10
    mov     cl, 7
    shl     dx, cl
    or      ax, dx
    mov     dx, [d_lo]
    and     dx, 0xF000
    or      ax, dx
    add     ax, [d_pc]
    call    entry_of_target
    or      ax, ax
    jz      decode_bad_jump
    xchg    ax, dx
    mov     cx, [d_pc]
    add     cx, 4
    mov     ax, op_jal
    RD_TO_BX
    cmp     bx, sink
    jne     decode_emit
    mov     ax, op_j               ; rd x0: a jump and no link
    jmp     decode_emit

decode_jalr:
    test    byte [d_lo + 1], 0x70  ; funct3 0
    jnz     decode_illegal
    IMM_TO_DX
    RS1_TO  cx
    RD_TO_BX
    mov     ax, op_jalr
    or      dx, dx
    jnz     decode_emit
    ; no offset (returns, calls through a pointer): the return address
    ; in place of the offset
    mov     dx, [d_pc]
    add     dx, 4
    mov     ax, op_jalr_plain
    cmp     bx, sink
    jne     decode_emit
    mov     ax, op_ret             ; rd x0: a return, no link
    jmp     decode_emit

; ---------------------------------------------------------------- handlers
; Entry: SI at the entry's first operand word.

op_constant:                       ; rd, low, high
    lodsw
    xchg    ax, di
    movsw
    movsw
    NEXT

op_constant_pair:                  ; rd, low, high: lui and addi of rd
    lodsw
    xchg    ax, di
    movsw
    movsw
    add     si, 8                  ; past the addi's entry
    NEXT

op_mv:                             ; rd, rs1, -
    lodsw
    xchg    ax, di
    lodsw
    mov     bx, si                 ; at the entry's last word
    xchg    ax, si
    movsw
    movsw
    lea     si, [bx + 2]
    NEXT

op_nop:
    add     si, 6
    NEXT

; -- OP-IMM: rd, rs1, immediate (sign-extended from 16 bits)
%macro IMM_OPERANDS 0
    lodsw
    xchg    ax, di
    lodsw
    xchg    ax, bx
    lodsw
    cwd
%endmacro

; rd = rs1 op immediate, the low halves with %1, the high halves with %2.
%macro ALU_IMMEDIATE 2
    IMM_OPERANDS
    %1      ax, [bx]
    %2      dx, [bx + 2]
    STORE_DX_AX
%endmacro
op_addi:
    ALU_IMMEDIATE add, adc
op_addi_self:                      ; rd, an immediate of 0 or more, -
    lodsw
    xchg    ax, di
    lodsw
    add     [di], ax
    adc     word [di + 2], 0
    lodsw
    NEXT
op_addi_self_down:                 ; rd, an immediate below 0, -
    lodsw
    xchg    ax, di
    lodsw
    add     [di], ax
    adc     word [di + 2], -1
    lodsw
    NEXT
op_xori:
    ALU_IMMEDIATE xor, xor
op_ori:
    ALU_IMMEDIATE or, or
op_andi:
    ALU_IMMEDIATE and, and
; rd = rs1 < immediate by the comparison at %1
%macro SET_IF_LESS_IMMEDIATE 1
    IMM_OPERANDS
    mov     cx, ax
    mov     bp, dx
    mov     ax, [bx]
    mov     dx, [bx + 2]
    jmp     %1
%endmacro
op_slti:
    SET_IF_LESS_IMMEDIATE set_if_less_signed
op_sltiu:
    SET_IF_LESS_IMMEDIATE set_if_less_unsigned

; DX:AX < BP:CX ? 1 : 0 into rd (DI)
set_if_less_signed:
    cmp     dx, bp
    jl      set_one
    jg      set_zero
    cmp     ax, cx
    jb      set_one
set_zero:
    xor     ax, ax
    cwd
    STORE_DX_AX
set_if_less_unsigned:
    cmp     dx, bp
    jb      set_one
    ja      set_zero
    cmp     ax, cx
    jae     set_zero
set_one:
    mov     ax, 1
    xor     dx, dx
    STORE_DX_AX

; Shifts by an immediate amount: rd, rs1, the amount in CL and, within
; the halves (0-15), 16 less the amount in CH; beyond 16, the amount less
; 16 in CL.
%macro SHIFT_OPERANDS 0
    lodsw
    xchg    ax, di
    lodsw
    xchg    ax, bx
    lodsw
    xchg    ax, cx
%endmacro
op_slli_low:
    SHIFT_OPERANDS
    mov     ax, [bx]
    mov     dx, [bx + 2]
    shl     dx, cl
    mov     bx, ax
    shl     ax, cl
    xchg    cl, ch
    shr     bx, cl                 ; the bits of AX that pass into DX
    or      dx, bx
    STORE_DX_AX
op_slli_high:
    SHIFT_OPERANDS
    mov     dx, [bx]
    shl     dx, cl
    xor     ax, ax
    STORE_DX_AX
op_srli_low:
    SHIFT_OPERANDS
    mov     ax, [bx]
    mov     dx, [bx + 2]
    shr     ax, cl
    mov     bx, dx
    shr     dx, cl
    xchg    cl, ch
    shl     bx, cl                 ; the bits of DX that pass into AX
    or      ax, bx
    STORE_DX_AX
op_srli_high:
    SHIFT_OPERANDS
    mov     ax, [bx + 2]
    shr     ax, cl
    xor     dx, dx
    STORE_DX_AX
op_srai_low:
    SHIFT_OPERANDS
    mov     ax, [bx]
    mov     dx, [bx + 2]
    shr     ax, cl
    mov     bx, dx
    sar     dx, cl
    xchg    cl, ch
    shl     bx, cl
    or      ax, bx
    STORE_DX_AX
op_srai_high:
    SHIFT_OPERANDS
    mov     ax, [bx + 2]
    sar     ax, cl
    cwd
    STORE_DX_AX

; By 16 and the pairs that widen the low half: rd, rs1, -
%macro RD_RS1 0
    lodsw
    xchg    ax, di
    lodsw
    xchg    ax, bx
    lodsw
%endmacro
op_slli16:
    RD_RS1
    mov     dx, [bx]
    xor     ax, ax
    STORE_DX_AX
op_srli16:
    RD_RS1
    mov     ax, [bx + 2]
    xor     dx, dx
    STORE_DX_AX
op_zero_extend_half:               ; slli rd, rs1, 16 and srli rd, rd, 16
    RD_RS1
    mov     ax, [bx]
    xor     dx, dx
    add     si, 8                  ; past the second instruction's entry
    STORE_DX_AX
op_sign_extend_half:               ; slli rd, rs1, 16 and srai rd, rd, 16
    RD_RS1
    mov     ax, [bx]
    cwd
    add     si, 8
    STORE_DX_AX

; slli rd1, rs1, 16 and a shift right of rd1 by 16 + n into rd2 behind
; it: rd1, rs1, rd2 (its offset from regs) | n << 8.
%macro WIDEN_OPERANDS 0
    SHIFT_OPERANDS
    mov     ax, [bx]
    mov     word [di], 0
    mov     [di + 2], ax
    xor     bx, bx
    mov     bl, cl
    mov     cl, ch
%endmacro
op_widen_srli:
    WIDEN_OPERANDS
    shr     ax, cl
    mov     [bx + regs], ax
    mov     word [bx + regs + 2], 0
    add     si, 8                  ; past the second instruction's entry
    NEXT
op_widen_srai:
    WIDEN_OPERANDS
    sar     ax, cl
    cwd
    mov     [bx + regs], ax
    mov     [bx + regs + 2], dx
    add     si, 8
    NEXT

; DX:AX shifted by CL (0-31), in at most two shifts of each half by CL;
; uses BX.
shift_left:
    cmp     cl, 16
    jb      .within_halves
    sub     cl, 16
    mov     dx, ax
    shl     dx, cl
    xor     ax, ax
    ret
.within_halves:
    or      cl, cl
    jz      .done
    mov     bx, ax
    shl     ax, cl
    shl     dx, cl
    neg     cl
    add     cl, 16                 ; the bits of AX that pass into DX
    shr     bx, cl
    or      dx, bx
.done:
    ret

shift_right:
    cmp     cl, 16
    jb      .within_halves
    sub     cl, 16
    mov     ax, dx
    shr     ax, cl
    xor     dx, dx
    ret
.within_halves:
    or      cl, cl
    jz      .done
    mov     bx, dx
    shr     ax, cl
    shr     dx, cl
    neg     cl
    add     cl, 16                 ; the bits of DX that pass into AX
    shl     bx, cl
    or      ax, bx
.done:
    ret

shift_right_arithmetic:
    cmp     cl, 16
    jb      .within_halves
    sub     cl, 16
    mov     ax, dx
    sar     ax, cl
    cwd
    ret
.within_halves:
    or      cl, cl
    jz      .done
    mov     bx, dx
    shr     ax, cl
    sar     dx, cl
    neg     cl
    add     cl, 16
    shl     bx, cl
    or      ax, bx
.done:
    ret

; -- OP: rd, rs1, rs2
; rd = rs1 op rs2, the low halves with %1, the high halves with %2.
%macro ALU_REGISTERS 2
    OPERANDS_DI_BX_BP
    mov     ax, [bx]
    mov     dx, [bx + 2]
    %1      ax, [bp]
    %2      dx, [bp + 2]
    STORE_DX_AX
%endmacro
op_add:
    ALU_REGISTERS add, adc
op_sub:
    ALU_REGISTERS sub, sbb
op_xor:
    ALU_REGISTERS xor, xor
op_or:
    ALU_REGISTERS or, or
op_and:
    ALU_REGISTERS and, and
; rd = rd op the other: rd, the other, -
%macro ALU_IN_PLACE 2
    lodsw
    xchg    ax, di
    lodsw
    xchg    ax, bx
    mov     ax, [bx]
    mov     dx, [bx + 2]
    %1      [di], ax
    %2      [di + 2], dx
    lodsw
    NEXT
%endmacro
op_add_in_place:
    ALU_IN_PLACE add, adc
op_sub_in_place:
    ALU_IN_PLACE sub, sbb
op_xor_in_place:
    ALU_IN_PLACE xor, xor
op_or_in_place:
    ALU_IN_PLACE or, or
op_and_in_place:
    ALU_IN_PLACE and, and
; rd = rs1 < rs2 by the comparison at %1
%macro SET_IF_LESS 1
    OPERANDS_DI_BX_BP
    mov     cx, [bp]
    mov     bp, [bp + 2]
    mov     ax, [bx]
    mov     dx, [bx + 2]
    jmp     %1
%endmacro
op_slt:
    SET_IF_LESS set_if_less_signed
op_sltu:
    SET_IF_LESS set_if_less_unsigned

%macro SHIFT_REG 1
    OPERANDS_DI_BX_BP
    mov     cl, [bp]
    and     cl, 31
    mov     ax, [bx]
    mov     dx, [bx + 2]
    call    %1
    STORE_DX_AX
%endmacro

op_sll:
    SHIFT_REG shift_left
op_srl:
    SHIFT_REG shift_right
op_sra:
    SHIFT_REG shift_right_arithmetic

; -- M: rd, rs1, rs2
op_mul:
    OPERANDS_DI_BX_BP
    mov     ax, [bx + 2]
    mul     word [bp]
    mov     cx, ax
    mov     ax, [bx]
    mul     word [bp + 2]
    add     cx, ax
    mov     ax, [bx]
    mul     word [bp]
    add     dx, cx
    STORE_DX_AX

op_mulhu:
    OPERANDS_DI_BX_BP
    call    high_product
    STORE_DX_AX
op_mulh:
    OPERANDS_DI_BX_BP
    call    high_product
    call    signed_rs1
    test    byte [bp + 3], 0x80    ; rs2 negative: its 2^32 counted rs1 too often
    jz      .done
    sub     ax, [bx]
    sbb     dx, [bx + 2]
.done:
    STORE_DX_AX
op_mulhsu:
    OPERANDS_DI_BX_BP
    call    high_product
    call    signed_rs1
    STORE_DX_AX

; The upper half of a product in DX:AX with [BX] as signed: a negative
; [BX] counted [BP] 2^32 times too often.
signed_rs1:
    test    byte [bx + 3], 0x80
    jz      .done
    sub     ax, [bp]
    sbb     dx, [bp + 2]
.done:
    ret

; DX:AX = the upper 32 bits of the unsigned product of [BX] and [BP].
high_product:
    push    si
    push    di
    mov     ax, [bx]
    mul     word [bp]
    mov     cx, dx                 ; bits 16-31
    xor     di, di                 ; bits 32-47
    xor     si, si                 ; bits 48-63
    mov     ax, [bx]
    mul     word [bp + 2]
    add     cx, ax
    adc     di, dx
    adc     si, 0
    mov     ax, [bx + 2]
    mul     word [bp]
    add     cx, ax
    adc     di, dx
    adc     si, 0
    mov     ax, [bx + 2]
    mul     word [bp + 2]
    add     ax, di
    adc     dx, si
    pop     di
    pop     si
    ret

; The operands of a division: dividend DX:AX, divisor CX:BX.
%macro DIVISION_OPERANDS 0
    OPERANDS_DI_BX_BP
    mov     ax, [bx]
    mov     dx, [bx + 2]
    mov     bx, [bp]
    mov     cx, [bp + 2]
%endmacro

op_divu:
    DIVISION_OPERANDS
    call    divide_unsigned
    STORE_DX_AX
op_remu:
    DIVISION_OPERANDS
    call    divide_unsigned
    mov     ax, bx
    mov     dx, cx
    STORE_DX_AX
op_div:
    DIVISION_OPERANDS
    call    divide_signed
    STORE_DX_AX
op_rem:
    DIVISION_OPERANDS
    call    divide_signed
    mov     ax, bx
    mov     dx, cx
    STORE_DX_AX

; DX:AX / CX:BX unsigned: quotient DX:AX, remainder CX:BX. By 0: the
; quotient is all ones and the remainder the dividend, as RV32 has it.
divide_unsigned:
    or      cx, cx
    jnz     .long
    or      bx, bx
    jz      .by_zero
    ; a divisor below 65536: two DIVs
    push    di
    push    ax
    mov     ax, dx
    xor     dx, dx
    div     bx
    mov     di, ax                 ; quotient, high word
    pop     ax
    div     bx
    mov     bx, dx                 ; remainder
    mov     dx, di
    pop     di
    ret
.by_zero:
    mov     bx, ax
    mov     cx, dx
    mov     ax, 0xFFFF
    mov     dx, ax
    ret
.long:
    ; a divisor of 65536 or more: the quotient fits in 16 bits; shift and
    ; subtract, one bit of the dividend a step.
    push    si
    push    di
    push    bp
    xor     si, si                 ; remainder SI:DI
    xor     di, di
    mov     bp, 32
.step:
    shl     ax, 1
    rcl     dx, 1
    rcl     di, 1
    rcl     si, 1
    jc      .yes                   ; the remainder passed 32 bits: above any divisor
    cmp     si, cx
    jb      .no
    ja      .yes
    cmp     di, bx
    jb      .no
.yes:
    sub     di, bx
    sbb     si, cx
    inc     ax                     ; the quotient bit, shifted in where the dividend's left
.no:
    dec     bp
    jnz     .step
    mov     bx, di
    mov     cx, si
    pop     bp
    pop     di
    pop     si
    ret

; Signed: the quotient rounds towards zero, the remainder has the sign of
; the dividend; by 0 the quotient is -1 and the remainder the dividend;
; -2^31 / -1 gives -2^31 and 0.
divide_signed:
    mov     [div_signs], dh        ; bit 7: the dividend's sign
    or      cx, cx
    jnz     .not_zero
    or      bx, bx
    jnz     .not_zero
    jmp     divide_unsigned        ; quotient all ones = -1, remainder the dividend
.not_zero:
    mov     [div_signs + 1], ch
    or      dx, dx
    jns     .dividend_positive
    neg     dx
    neg     ax
    sbb     dx, 0
.dividend_positive:
    or      cx, cx
    jns     .divisor_positive
    neg     cx
    neg     bx
    sbb     cx, 0
.divisor_positive:
    call    divide_unsigned
    test    byte [div_signs], 0x80
    jz      .remainder_done
    neg     cx
    neg     bx
    sbb     cx, 0
.remainder_done:
    push    bx
    mov     bl, [div_signs]
    xor     bl, [div_signs + 1]
    pop     bx
    jns     .done
    neg     dx
    neg     ax
    sbb     dx, 0
.done:
    ret

; -- loads: rd, rs1, offset
%macro LOAD_ADDRESS 0
    lodsw
    xchg    ax, di
    lodsw
    xchg    ax, bx
    lodsw
    add     ax, [bx]
    xchg    ax, bx
%endmacro

op_lw:
    LOAD_ADDRESS
    mov     ax, [bx]
    mov     dx, [bx + 2]
    STORE_DX_AX
op_lh:
    LOAD_ADDRESS
    mov     ax, [bx]
    cwd
    STORE_DX_AX
op_lhu:
    LOAD_ADDRESS
    mov     ax, [bx]
    mov     [di], ax
    mov     word [di + 2], 0
    NEXT
op_lb:
    LOAD_ADDRESS
    mov     al, [bx]
    cbw
    cwd
    STORE_DX_AX
op_lbu:
    LOAD_ADDRESS
    mov     al, [bx]
    xor     ah, ah
    mov     [di], ax
    mov     word [di + 2], 0
    NEXT

; -- stores: rs1 (base), rs2 (value), offset
; The address to BX, refused unless the store's bytes all lie in the
; image's data (%1: the greatest offset from its start they may begin at).
%macro STORE_ADDRESS 1
    lodsw
    xchg    ax, bx
    lodsw
    xchg    ax, bp
    lodsw
    add     ax, [bx]
    xchg    ax, bx
    mov     ax, bx
    sub     ax, [data_start]
    cmp     ax, [%1]
    ja      store_refused
%endmacro

op_sw:
    STORE_ADDRESS last_word
    mov     ax, [bp]
    mov     [bx], ax
    mov     ax, [bp + 2]
    mov     [bx + 2], ax
    NEXT
op_sh:
    STORE_ADDRESS last_half
    mov     ax, [bp]
    mov     [bx], ax
    NEXT
op_sb:
    STORE_ADDRESS last_byte
    mov     al, [bp]
    mov     [bx], al
    NEXT

; The scan loop (scan_loop_at) run natively: t | p << 8, k | e << 8 (the
; offsets of their registers from regs), the exit's entry. Leaves t and p
; as the four instructions would.
op_scan_bytes:
    lodsw
    mov     [scan_registers], ax
    lodsw
    xor     bx, bx
    mov     bl, ah
    mov     cx, [bx + regs]        ; e in BP:CX
    mov     bp, [bx + regs + 2]
    mov     bl, al
    mov     dx, 0xFF               ; DL: the greatest byte that ends the scan, k or at most 255
    cmp     word [bx + regs + 2], 0
    jne     .bound
    cmp     [bx + regs], dx
    jae     .bound
    mov     dl, [bx + regs]
.bound:
    lodsw
    mov     [scan_exit], ax
    add     si, 24                 ; the entry behind the loop
    mov     [scan_behind], si
    mov     bl, [scan_registers + 1]
    mov     si, [bx + regs]        ; p in DI:SI
    mov     di, [bx + regs + 2]
.byte:
    mov     al, [si]
    cmp     al, dl
    jbe     .exit
    inc     si
    jnz     .same_half
    inc     di
.same_half:
    cmp     di, bp
    jb      .byte
    ja      .behind
    cmp     si, cx
    jb      .byte
.behind:
    mov     dx, [scan_behind]
    jmp     .back
.exit:
    mov     dx, [scan_exit]
.back:
    xor     ah, ah
    mov     bl, [scan_registers + 1]
    mov     [bx + regs], si
    mov     [bx + regs + 2], di
    mov     bl, [scan_registers]
    mov     [bx + regs], ax
    mov     word [bx + regs + 2], 0
    mov     si, dx
    NEXT

; -- branches: rs1, rs2, the target's entry
%macro BRANCH_OPERANDS 0
    lodsw
    xchg    ax, bx
    lodsw
    xchg    ax, bp
%endmacro

branch_taken:
    mov     si, [si]
    NEXT
branch_not_taken:
    lodsw
    NEXT

op_beq:
    BRANCH_OPERANDS
    mov     ax, [bx]
    cmp     ax, [bp]
    jne     branch_not_taken
    mov     ax, [bx + 2]
    cmp     ax, [bp + 2]
    jne     branch_not_taken
    mov     si, [si]
    NEXT
op_bne:
    BRANCH_OPERANDS
    mov     ax, [bx]
    cmp     ax, [bp]
    jne     branch_taken
    mov     ax, [bx + 2]
    cmp     ax, [bp + 2]
    jne     branch_taken
    lodsw
    NEXT
; Taken when rs1 < rs2 (%1, %2: the jumps for the high halves that decide
; taken and not taken, %3 the jump for the low halves) or rs1 >= rs2.
%macro COMPARE_BRANCH 3
    BRANCH_OPERANDS
    mov     ax, [bx + 2]
    cmp     ax, [bp + 2]
    %1      branch_taken
    %2      branch_not_taken
    mov     ax, [bx]
    cmp     ax, [bp]
    %3      branch_taken
    lodsw
    NEXT
%endmacro
; Against x0: rs1, -, the target's entry.
%macro ZERO_BRANCH_OPERAND 0
    lodsw
    xchg    ax, bx
    inc     si
    inc     si
%endmacro
op_beqz:
    ZERO_BRANCH_OPERAND
    mov     ax, [bx]
    or      ax, [bx + 2]
    jnz     branch_not_taken
    mov     si, [si]
    NEXT
op_bnez:
    ZERO_BRANCH_OPERAND
    mov     ax, [bx]
    or      ax, [bx + 2]
    jnz     branch_taken
    lodsw
    NEXT
op_bltz:
    ZERO_BRANCH_OPERAND
    test    byte [bx + 3], 0x80
    jnz     branch_taken
    lodsw
    NEXT
op_bgez:
    ZERO_BRANCH_OPERAND
    test    byte [bx + 3], 0x80
    jz      branch_taken
    lodsw
    NEXT

op_blt:
    COMPARE_BRANCH jl, jg, jb
op_bge:
    COMPARE_BRANCH jg, jl, jae
op_bltu:
    COMPARE_BRANCH jb, ja, jb
op_bgeu:
    COMPARE_BRANCH ja, jb, jae

; -- jumps
op_jal:                            ; rd, the return address, the target's entry
    lodsw
    xchg    ax, di
    lodsw
    mov     [di], ax
    mov     word [di + 2], 0
    mov     si, [si]
    NEXT

op_j:                              ; -, -, the target's entry
    mov     si, [si + 4]
    NEXT

op_jalr:                           ; rd, rs1, offset
    lodsw
    xchg    ax, di
    lodsw
    xchg    ax, bx
    lodsw
    add     ax, [bx]
    and     al, 0xFE
    ; the return address: the instruction behind this one, whose entry SI is at
    mov     dx, si
    sub     dx, [bias]
    shr     dx, 1
    mov     [di], dx
    mov     word [di + 2], 0
    call    entry_of_target
    or      ax, ax
    jz      .bad
    xchg    ax, si
    NEXT
.bad:
    mov     ax, si
    sub     ax, [bias]
    shr     ax, 1
    sub     ax, 4
    jmp     stop_at

; On to the address AX, unless it lies outside .text or is not aligned: then
; the end, with the address of the jump, whose return address DX is.
%macro JUMP_TO_AX 0
    and     al, 0xFE
    test    al, 3
    jnz     .bad
    cmp     ax, [text_start]
    jb      .bad
    cmp     ax, [text_end]
    jae     .bad
    shl     ax, 1
    add     ax, [bias]
    xchg    ax, si
    NEXT
.bad:
    xchg    ax, dx
    sub     ax, 4
    jmp     stop_at
%endmacro

op_ret:                            ; -, rs1, the return address (no offset)
    lodsw
    lodsw
    xchg    ax, bx
    lodsw
    xchg    ax, dx
    mov     ax, [bx]
    JUMP_TO_AX

op_jalr_plain:                     ; rd, rs1, the return address (no offset)
    lodsw
    xchg    ax, di
    lodsw
    xchg    ax, bx
    lodsw
    xchg    ax, dx
    mov     ax, [bx]
    mov     [di], dx
    mov     word [di + 2], 0
    JUMP_TO_AX

op_illegal:                        ; -
    mov     dx, illegal_message
    jmp     stop_at_entry
op_bad_jump:                       ; -
    mov     dx, jump_message
; Ends with the message at DX and the address of the instruction whose
; entry lies at SI - 2.
stop_at_entry:
    lea     ax, [si - 2]
    sub     ax, [bias]
    shr     ax, 1
    jmp     stop_with
stop_at:
    mov     dx, jump_message
    jmp     stop_with
; A store to BX outside the image's data, by the instruction whose entry
; lies just before SI: the line names both addresses; status 1.
store_refused:
    push    bx
    lea     ax, [si - 8]
    sub     ax, [bias]
    shr     ax, 1
    mov     dx, store_message
    mov     bl, 1
    call    print_with
    pop     ax
    mov     dx, store_to_message
    jmp     stop_with_status
; Ends the program with the message at DX and the address in AX, status
; 255; or with status BL.
stop_with:
    mov     bl, 0xFF
stop_with_status:
    call    print_with
    mov     dx, line_end
    mov     ah, 0x09
    int     0x21
    mov     al, bl
    mov     ah, 0x4C
    int     0x21
; Writes the "$"-ended message at DX and AX in four hexadecimal digits;
; keeps BX.
print_with:
    push    ax
    mov     ah, 0x09
    int     0x21
    pop     ax
    mov     cx, 4
.digit:
    push    cx
    mov     cl, 4
    rol     ax, cl
    pop     cx
    push    ax
    and     al, 15
    add     al, '0'
    cmp     al, '9'
    jbe     .print
    add     al, 'A' - '9' - 1
.print:
    mov     dl, al
    mov     ah, 0x02
    int     0x21
    pop     ax
    loop    .digit
    ret

; ---------------------------------------------------------------- calls
; li a7, n and the ECALL behind it: the call's handler, n.
op_call:
    lodsw
    xchg    ax, bp
    lodsw
    mov     [X(17)], ax
    mov     word [X(17) + 2], 0
    add     si, 10                 ; past this entry's last word and the ECALL's entry
    mov     bx, [X(10)]
    mov     cx, [X(11)]
    mov     dx, [X(12)]
    jmp     bp

op_ecall:
    add     si, 6
    mov     ax, [X(17)]
    mov     bx, [X(10)]
    mov     cx, [X(11)]
    mov     dx, [X(12)]
    cmp     ax, CALLS
    jae     .linux
    xchg    ax, bp
    shl     bp, 1
    jmp     [bp + call_handlers_table]
.linux:
    cmp     ax, CALL_LINUX_WRITE
    je      call_linux_write
    cmp     ax, CALL_LINUX_EXIT
    je      call_linux_exit
    cmp     ax, CALL_LINUX_EXIT_ALL
    je      call_linux_exit
call_unknown:
    mov     ax, 0xFFFF                ; an unknown call: -1
    mov     dx, ax
call_done:
    mov     [X(10)], ax
    mov     [X(10) + 2], dx
    NEXT

; IBM's Colour Graphics Adapter shows snow where the processor reaches its
; video memory while the adapter reads it for the display, which it does
; not during a horizontal retrace. video_load, video_store and
; video_store_cells of the segment that retrace_segment names make each
; access in a retrace of its own: RETRACE lets the retrace under way end
; (status port 3DAh, bit 0 set) and then, with interrupts off, waits for
; the next to begin; the access follows at once, and the STI behind it
; ends the wait. In the vertical sync (bit 3 set) it does not wait: the
; blanking goes on for 22 lines behind it in the BIOS's text modes, and a
; run of cells there is stored as fast as it goes instead of waiting for
; the whole vertical blanking to end. It changes AL and DX alone. Until retrace_segment is
; called (RETRACE_SEGMENT 0) they make no access and give 100h: the
; program asks its question about the adapter then and tries again.
; far_load, far_store and far_store_cells never wait.
%macro RETRACE 0
    mov     dx, 0x3DA
%%during:
    in      al, dx
    test    al, 8
    jnz     %%now
    test    al, 1
    jnz     %%during
    cli
%%before:
    in      al, dx
    test    al, 1
    jz      %%before
%%now:
%endmacro

call_retrace_segment:
    mov     [retrace_segment], bx
    NEXT
; The CGA's mode select register (port 3D8h) set to a0's low byte.
call_cga_mode:
    xchg    ax, bx
    mov     dx, 0x3D8
    out     dx, al
    NEXT
video_not_asked:
    mov     word [X(10)], 0x100    ; the high word is a segment's: 0
    NEXT

; Past the page's VIDEO_PAGE_BYTES nothing is made: a load gives 0, a
; store is done at once, the cells stop at the page's end.
video_past_page:
    xor     ax, ax
    xor     dx, dx
    jmp     call_done
call_video_load:
    cmp     cx, VIDEO_PAGE_BYTES
    jae     video_past_page
    mov     ax, [retrace_segment]
    test    ax, ax
    jz      video_not_asked
    push    ds
    cmp     bx, ax                 ; ZF through the moves, which leave the flags
    mov     ds, bx
    mov     bx, cx
    jne     .load
    RETRACE
.load:
    mov     al, [bx]
    sti
    pop     ds
    xor     ah, ah
    xor     dx, dx
    jmp     call_done
call_far_load:
    push    ds
    mov     ds, bx
    mov     bx, cx
    jmp     call_video_load.load
call_far_load_word:
    push    ds
    mov     ds, bx
    mov     bx, cx
    mov     ax, [bx]
    pop     ds
    xor     dx, dx
    jmp     call_done

call_video_store:                  ; a0 = 0: made
    cmp     cx, VIDEO_PAGE_BYTES
    jae     video_past_page
    mov     ax, [retrace_segment]
    test    ax, ax
    jz      video_not_asked
    mov     word [X(10)], 0        ; the high word is a segment's: 0
    push    ds
    cmp     bx, ax
    mov     ds, bx
    mov     bx, cx
    mov     ah, dl                 ; the byte, out of RETRACE's way
    jne     .store
    RETRACE
.store:
    mov     [bx], ah
    sti
    pop     ds
    NEXT
call_far_store:                    ; leaves a0 as it was: there is no result
    push    ds
    mov     ds, bx
    mov     bx, cx
    mov     ah, dl
    jmp     call_video_store.store

; The cells' registers: ES:DI the first cell, SI the characters, CX their
; count (BP, the count the page has room for, for the video cells), AH the
; attribute.
%macro CELLS 0
    push    si
    mov     es, bx
    mov     di, cx
    mov     si, dx
    mov     cx, [X(13)]
    mov     ah, [X(14)]
%endmacro
%macro VIDEO_CELLS 0
    CELLS
    cmp     cx, bp
    jbe     %%fits
    mov     cx, bp
%%fits:
%endmacro
call_video_store_cells:            ; a0 = 0: made
    mov     bp, VIDEO_PAGE_BYTES
    sub     bp, cx
    jbe     video_past_page
    shr     bp, 1                  ; the cells from the offset to the page's end
    mov     ax, [retrace_segment]
    test    ax, ax
    jz      video_not_asked
    mov     word [X(10)], 0
    cmp     bx, ax
    jne     .plain
    VIDEO_CELLS
    jcxz    cells_done
.retraced:                         ; the character in BL while RETRACE waits
    lodsb
    mov     bl, al
    RETRACE
    mov     al, bl
    stosw
    sti
    loop    .retraced
    jmp     cells_done
.plain:
    VIDEO_CELLS
    jmp     far_cells
call_far_store_cells:              ; leaves a0 as it was: there is no result
    CELLS
far_cells:
    jcxz    cells_done
.cell:
    lodsb
    stosw
    loop    .cell
cells_done:
    push    ds
    pop     es
    pop     si
    NEXT
; The memory functions of the image (platform/dos8086/runtime.cpp) as
; string instructions; a0 is left as it was (memcpy's and memset's result).
call_copy:
    call    check_destination
    push    si
    mov     di, bx
    mov     si, cx
    mov     cx, dx
    rep movsb
    pop     si
    NEXT
call_fill:
    call    check_destination
    mov     di, bx
    mov     al, cl
    mov     cx, dx
    rep stosb
    NEXT
; BX the destination of DX bytes: returns when they lie in the image's
; data (or are none), else the store is refused.
check_destination:
    or      dx, dx
    jz      .inside
    mov     ax, bx
    sub     ax, [data_start]
    add     ax, dx
    jc      .outside
    cmp     ax, [data_room]
    ja      .outside
.inside:
    ret
.outside:
    pop     ax                     ; the call's return address
    jmp     store_refused
call_length:
    mov     di, bx
    xor     al, al
    mov     cx, 0xFFFF
    repne scasb
    not     cx
    dec     cx
    xchg    ax, cx
    xor     dx, dx
    jmp     call_done
call_own_segment:
    mov     ax, cs
    xor     dx, dx
    jmp     call_done

call_handlers:
    mov     [critical_byte], bx
    push    cx
    mov     dx, break_handler
    mov     ax, 0x2523
    int     0x21
    pop     cx
    jcxz    .done
    mov     dx, critical_handler      ; 1: answer "fail" (DOS 3.0 on)
    dec     cx
    jz      .set
    mov     dx, critical_unwind       ; 2: unwind to the program (DOS 2)
.set:
    mov     ax, 0x2524
    int     0x21
.done:
    xor     ax, ax
    xor     dx, dx
    jmp     call_done

call_linux_write:
    mov     ah, 0x40
    xchg    cx, dx                 ; CX count, DX bytes
    int     0x21
    mov     dx, 0
    jnc     call_done
    neg     ax
    mov     dx, 0xFFFF
    jmp     call_done
call_linux_exit:
    mov     al, bl
    mov     ah, 0x4C
    int     0x21

; INT vector a0 with the register block at a1; the block gets back AX-DI
; and the flags. DOS 2 returns from load-and-execute with every register
; but CS:IP changed, so the segments and the stack are restored from CS
; after every interrupt.
call_interrupt:
    push    si
    mov     [block], cx
    mov     [saved_sp], sp
    mov     bp, cx
    mov     ax, [bp + BLOCK_AX]
    mov     cx, [bp + BLOCK_CX]
    mov     dx, [bp + BLOCK_DX]
    mov     si, [bp + BLOCK_SI]
    mov     di, [bp + BLOCK_DI]
    cmp     bl, 0x21
    je      .dos
    cmp     bl, 0x10
    je      .video
    cmp     bl, 0x16
    je      .keyboard
    jmp     .back
.dos:
    PROFILE_AT_END
    mov     bx, [bp + BLOCK_BX]
    int     0x21
    jmp     .back
.video:
    mov     bx, [bp + BLOCK_BX]
    int     0x10
    jmp     .back
.keyboard:
    mov     bx, [bp + BLOCK_BX]
    int     0x16
.back:
    mov     [cs:result_ax], ax
    lahf
    mov     [cs:result_flags], ah
    mov     ax, cs
    mov     ds, ax
    mov     es, ax
    cli
    mov     ss, ax
    mov     sp, [saved_sp]
    sti
    cld
    STEP_ON
    mov     bp, [block]
    mov     ax, [result_ax]
    mov     [bp + BLOCK_AX], ax
    mov     [bp + BLOCK_BX], bx
    mov     [bp + BLOCK_CX], cx
    mov     [bp + BLOCK_DX], dx
    mov     [bp + BLOCK_SI], si
    mov     [bp + BLOCK_DI], di
    mov     al, [result_flags]
    xor     ah, ah
    mov     [bp + BLOCK_FLAGS], ax
    pop     si
    xor     ax, ax
    xor     dx, dx
    jmp     call_done

; INT vector a0 with AX-DX from a1-a4; AX-DX come back in a0-a3, the low
; byte of the flags in a4 (its upper bytes stay 0). The segments and the
; stack are restored as for call_interrupt.
call_register_interrupt:
    push    si
    mov     [saved_sp], sp
    mov     ax, [X(11)]
    mov     cx, [X(13)]
    mov     dx, [X(14)]
    cmp     bl, 0x21
    je      .dos
    cmp     bl, 0x10
    je      .video
    cmp     bl, 0x16
    je      .keyboard
    cmp     bl, 0x33
    je      .mouse
    mov     bx, [X(12)]
    jmp     .back
.mouse:
    mov     bx, [X(12)]
    int     0x33
    jmp     .back
.dos:
    PROFILE_AT_END
    mov     bx, [X(12)]
    int     0x21
    jmp     .back
.video:
    mov     bx, [X(12)]
    int     0x10
    jmp     .back
.keyboard:
%ifdef PROFILE                     ; the counts at the first call and at each read
    cmp     byte [profile_seen], 0
    jne     .seen
    mov     byte [profile_seen], 1
    call    profile_dump
.seen:
    cmp     ah, 0x10
    je      .read
    or      ah, ah
    jnz     .plain
.read:
    call    profile_dump
.plain:
%endif
    mov     bx, [X(12)]
    int     0x16
.back:
    mov     [cs:X(10)], ax
    lahf
    mov     [cs:X(14)], ah
    mov     ax, cs
    mov     ds, ax
    mov     es, ax
    cli
    mov     ss, ax
    mov     sp, [saved_sp]
    sti
    cld
    STEP_ON
    xor     ax, ax
    mov     [X(10) + 2], ax
    mov     [X(11)], bx
    mov     [X(11) + 2], ax
    mov     [X(12)], cx
    mov     [X(12) + 2], ax
    mov     [X(13)], dx
    mov     [X(13) + 2], ax
    mov     [X(14) + 1], al
    mov     [X(14) + 2], ax
    pop     si
    NEXT

; INT 23h, Ctrl+C and Ctrl+Break: carry on with the interrupted call.
break_handler:
    iret

; INT 24h, a hard error: answer "fail" (AL = 3), so that the failing call
; returns error 83, and keep the device error code (low byte of DI) in the
; image's byte for it.
critical_handler:
    push    bx
    mov     bx, [cs:critical_byte]
    push    ax
    mov     ax, di
    mov     [cs:bx], al
    pop     ax
    pop     bx
    mov     al, 3
    iret

; INT 24h under DOS 2, which knows no "fail": back to the interpreter's
; INT 21h as if it had returned error 83, the device error code kept as
; above. DOS 2 calls the handler on the caller's stack: the INT 24h
; return (IP, CS, FLAGS), the caller's AX, BX, CX, DX, SI, DI, BP, DS, ES
; as its INT 21h found them, then that INT's return; it has already left
; its "in DOS" count. Its hard-error mode, in which a further hard error
; is ignored without a word, lasts until a call above 0Ch: get current
; drive (AH=19h) ends it at once.
critical_unwind:
    mov     bx, [cs:critical_byte]    ; BX comes back from the stack
    mov     ax, di
    mov     [cs:bx], al
    add     sp, 8                     ; the INT 24h return and the caller's AX
    pop     bx
    pop     cx
    pop     dx
    pop     si
    pop     di
    pop     bp
    pop     ds
    pop     es
    mov     ah, 0x19
    int     0x21
    mov     ax, 83                    ; "fail on INT 24h", as DOS 3 returns it
    sti
    stc
    retf    2                         ; the INT 21h's FLAGS left behind: CF set

%ifdef PROFILE
; NEXT: counts the entry's instruction, 4 bytes of counts for 8 of entry.
profile_next:
    lodsw
    push    ax
    push    bx
    mov     bx, si
    sub     bx, [HEADER_DECODED]
    dec     bx
    dec     bx
    shr     bx, 1
    COUNT_AT_BX
    pop     bx
    pop     ax
    jmp     ax
; INT 1 after each instruction: counts it by the part it lies in (outside
; the program, start, decoding, handlers, machine calls, the rest: the
; hard-error handlers and this counting itself).
profile_step:
    push    bp
    mov     bp, sp
    push    ax
    push    bx
    xor     bx, bx
    mov     ax, cs
    cmp     ax, [bp + 4]
    jne     .count
    mov     ax, [bp + 2]
    mov     bx, 4
    cmp     ax, op_decode
    jb      .count
    mov     bx, 8
    cmp     ax, op_constant
    jb      .count
    mov     bx, 12
    cmp     ax, op_ecall
    jb      .count
    mov     bx, 16
    cmp     ax, break_handler
    jb      .count
    mov     bx, 20
.count:
    add     word [cs:bx + profile_steps], 1
    adc     word [cs:bx + profile_steps + 2], 0
    pop     bx
    pop     ax
    pop     bp
    iret
; Writes the counts to PROFn.BIN, n counting up from 0: those of the
; image's instructions, then those of the parts.
profile_dump:
    push    ax
    push    bx
    push    cx
    push    dx
    push    ds
    mov     dx, profile_name
    mov     ah, 0x3C
    xor     cx, cx
    int     0x21
    xchg    ax, bx
    mov     ax, cs
    add     ax, PROFILE_SEGMENT
    mov     ds, ax
    mov     cx, [cs:text_end]
    sub     cx, [cs:text_start]
    xor     dx, dx
    mov     ah, 0x40
    int     0x21
    mov     ah, 0x40
    mov     dx, profile_steps
    mov     cx, PROFILE_PARTS * 4
    push    cs
    pop     ds
    int     0x21
    mov     ah, 0x3E
    int     0x21
    pop     ds
    inc     byte [profile_name + 4]
    pop     dx
    pop     cx
    pop     bx
    pop     ax
    ret
%endif
code_end:

; ---------------------------------------------------------------- tables
align 2
load_handlers:
    dw      op_lb, op_lh, op_lw, op_illegal, op_lbu, op_lhu, op_illegal, op_illegal
store_handlers:
    dw      op_sb, op_sh, op_sw, op_illegal, op_illegal, op_illegal, op_illegal, op_illegal
branch_handlers:
    dw      op_beq, op_bne, op_illegal, op_illegal, op_blt, op_bge, op_bltu, op_bgeu
zero_branch_handlers:
    dw      op_beqz, op_bnez, op_illegal, op_illegal, op_bltz, op_bgez, op_bltu, op_bgeu
op_imm_handlers:
    dw      op_addi, op_illegal, op_slti, op_sltiu, op_xori, op_illegal, op_ori, op_andi
op_handlers:
    dw      op_add, op_sll, op_slt, op_sltu, op_xor, op_srl, op_or, op_and
; The same of OP in place (rd the same as a source), 0 where there is none.
in_place_handlers:
    dw      op_add_in_place, 0, 0, 0, op_xor_in_place, 0, op_or_in_place, op_and_in_place
m_handlers:
    dw      op_mul, op_mulh, op_mulhsu, op_mulhu, op_div, op_divu, op_rem, op_remu
; The opcode (bits 0-6) -> twice its row of opcode_decoders: bits 2-6 of
; the opcodes whose bits 0-1 are 11, as every 32-bit instruction's are;
; the rest to the row of 07h, which is no instruction.
opcode_kinds:
%assign n 0
%rep 128
%if (n & 3) == 3
    db      (n >> 1) & 0x3E
%else
    db      2
%endif
%assign n n + 1
%endrep
; The decoders by opcode bits 2-6.
opcode_decoders:
    dw      decode_load, decode_illegal, decode_illegal, decode_nop         ; 03h, 07h, 0Bh, 0Fh
    dw      decode_op_imm, decode_auipc, decode_illegal, decode_illegal     ; 13h, 17h
    dw      decode_store, decode_illegal, decode_illegal, decode_illegal    ; 23h
    dw      decode_op, decode_lui, decode_illegal, decode_illegal           ; 33h, 37h
    times 8 dw decode_illegal
    dw      decode_branch, decode_jalr, decode_illegal, decode_jal          ; 63h, 67h, 6Fh
    dw      decode_system, decode_illegal, decode_illegal, decode_illegal   ; 73h
; Entry n is the handler of call n. AT_CALL n stops the assembly unless
; the next entry is entry n (one of its two TIMES counts is negative when
; not); no bytes otherwise.
%macro AT_CALL 1
    times   ($ - call_handlers_table) - 2 * (%1) db 0
    times   2 * (%1) - ($ - call_handlers_table) db 0
%endmacro
call_handlers_table:
    dw      call_unknown              ; 0: no call
    AT_CALL CALL_INTERRUPT
    dw      call_interrupt
    AT_CALL CALL_FAR_LOAD
    dw      call_far_load
    AT_CALL CALL_FAR_STORE
    dw      call_far_store
    AT_CALL CALL_FAR_LOAD_WORD
    dw      call_far_load_word
    AT_CALL CALL_OWN_SEGMENT
    dw      call_own_segment
    AT_CALL CALL_INSTALL_HANDLERS
    dw      call_handlers
    AT_CALL CALL_FAR_STORE_CELLS
    dw      call_far_store_cells
    AT_CALL CALL_REGISTER_INTERRUPT
    dw      call_register_interrupt
    AT_CALL CALL_COPY
    dw      call_copy
    AT_CALL CALL_FILL
    dw      call_fill
    AT_CALL CALL_LENGTH
    dw      call_length
    AT_CALL CALL_RETRACE_SEGMENT
    dw      call_retrace_segment
    AT_CALL CALL_VIDEO_LOAD
    dw      call_video_load
    AT_CALL CALL_VIDEO_STORE
    dw      call_video_store
    AT_CALL CALL_VIDEO_STORE_CELLS
    dw      call_video_store_cells
    AT_CALL CALL_DECODE_AHEAD
    dw      call_decode_ahead
    AT_CALL CALL_CGA_MODE
    dw      call_cga_mode
    AT_CALL CALLS                     ; a handler for every call

memory_message:  db "Not enough memory", 13, 10, "$"
illegal_message: db "Bad instruction at $"
jump_message:    db "Bad jump at $"
store_message:   db "Store outside the program's data at $"
store_to_message: db ", to $"
line_end:        db 13, 10, "$"

; ---------------------------------------------------------------- variables
; Those the start sets from the image's header.
align 2
text_start:     dw 0
text_end:       dw 0
bias:           dw 0             ; entry of the instruction at pc = 2 * pc + bias
data_start:     dw 0             ; the image's own data, where its stores may go
data_room:      dw 0             ; its bytes, to the decoded instructions
last_byte:      dw 0             ; the greatest offset from data_start a store of 1, 2, 4 bytes may begin at
last_half:      dw 0
last_word:      dw 0
entries_end:    dw 0             ; behind the last entry
ahead_at:       dw 0             ; the entry decoding ahead looks at next

; Those that start at 0 and the tables of register addresses: not in the
; file, but over the code that runs once at start (start to start_done),
; which writes them when it is done.
absolute start
zeroed:
regs:           resd 32
sink:           resd 1
block:          resw 1
saved_sp:       resw 1
result_ax:      resw 1
result_flags:   resb 1
div_signs:      resb 2
critical_byte:  resw 1
retrace_segment: resw 1          ; whose video accesses wait: a CGA's page, FFFFh none, 0 not yet named
d_pc:           resw 1
fuse_exit:      resw 1           ; the scan loop found by scan_loop_at
fuse_t:         resb 1
fuse_p:         resb 1
fuse_k:         resb 1
fuse_e:         resb 1
scan_registers: resw 1           ; op_scan_bytes' t and p
scan_exit:      resw 1
scan_behind:    resw 1
d_lo:           resw 1
d_hi:           resw 1
ahead_left:     resw 1           ; the entries it may still decode this time
emit_saved:     resb 3           ; emit_tail's own first bytes while it decodes
                alignb 2
zeroed_end:
; The address of register n as a source and as a destination (x0: the
; sink), written by start_done.
rs_addresses:   resw 32
rd_addresses:   resw 32
overlay_end:
section .text
; The assembly stops here if they reach into start_done.
    times   -((overlay_end - start_done) > 0) db 0

%ifdef PROFILE
profile_name:   db "PROF0.BIN", 0
profile_seen:   db 0
align 4
PROFILE_PARTS   equ 6
profile_steps:  times PROFILE_PARTS dd 0
%endif
interpreter_end:

; The image begins at the next paragraph. Its link puts it there too: the
; build takes IMAGE_BASE from the size of the interpreter alone, these
; bytes of padding included (builds/dos8086, cmake/rv32-image-base.cmake).
    align 16, db 0
IMAGE_BASE:
%ifdef IMAGE
    incbin  IMAGE
    ; The file in whole sectors of 512 bytes: DOS loads those straight
    ; into memory, but the rest of a last sector in a request of its own
    ; through its buffer, which on a floppy waits a turn of the disk for
    ; that sector. The zeros lie over the .bss and the stacks, which the
    ; start clears or writes before it reads them.
    times (512 - ($ - $$) % 512) % 512 db 0
%endif
