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
; a sink, so x0 always reads 0.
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
; code_end; tables and variables follow, then the image as data.

cpu 8086
bits 16
org 0x100

%ifdef MAP
[map symbols MAP]
%endif

%ifndef IMAGE_BASE
%error "IMAGE_BASE: the offset the RV32 image is linked at"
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

; Machine calls: the number in a7, arguments in a0-a4, the result in a0.
; CALL_<NAME> and CALLS (one past the last) come from the image's own
; header, platform/dos/arch/rv32/arch/machine_call.h, through the include that the
; build makes of it, and so do IN_RETRACE, a flag of the far accesses,
; and the PSP's offsets (PSP_*, platform/dos/psp.h).
%include "interpreter_constants.inc"
; The two Linux system calls an RV32 test image uses, so that the same
; image runs under qemu-riscv32 and here.
CALL_LINUX_WRITE    equ 64    ; a0 = handle, a1 = bytes, a2 = count
CALL_LINUX_EXIT     equ 93
CALL_LINUX_EXIT_ALL equ 94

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
%else
%macro STEP_ON 0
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
    call    mark_text_undecoded
    mov     ax, [HEADER_GUEST_SP]
    mov     [X(2)], ax
    mov     ax, [HEADER_ENTRY]
    shl     ax, 1
    add     ax, [bias]
    xchg    ax, si
    NEXT

; ---------------------------------------------------------------- decoding
; Every entry starts as op_decode: an instruction is decoded the first time
; it runs, so start-up costs one store per instruction, and code that never
; runs is never decoded.
mark_text_undecoded:
    mov     cx, [text_end]
    sub     cx, [text_start]
    shr     cx, 1
    shr     cx, 1
    mov     di, [HEADER_DECODED]
    mov     ax, op_decode
.next:
    stosw
    add     di, 6
    loop    .next
    ret

; The handler of an entry not yet decoded: decodes the instruction of the
; entry at SI - 2 into it and runs it.
op_decode:
    dec     si
    dec     si
    mov     di, si
    mov     ax, si
    sub     ax, [bias]
    shr     ax, 1
    mov     [d_pc], ax
    xchg    ax, si
    lodsw
    mov     [d_lo], ax
    lodsw
    mov     [d_hi], ax
    push    di
    call    decode_fields
    call    decode_one             ; AX handler, BX CX DX the operand words
    pop     di
    cmp     ax, op_illegal
    jne     .emit
    mov     bx, [d_pc]
.emit:
    mov     si, di
    stosw
    xchg    ax, bx
    stosw
    xchg    ax, cx
    stosw
    xchg    ax, dx
    stosw
    NEXT

; The fields of the instruction in d_lo:d_hi: register numbers, their
; addresses (rd = x0: the sink), funct3, funct7 and the I-type immediate.
; Shifts by 1 and byte moves where they do, for the 8088's shifts by CL
; take 4 clocks a bit.
decode_fields:
    mov     ax, [d_lo]
    mov     dx, [d_hi]
    mov     bx, ax                 ; rd: bits 7-11
    shl     bx, 1
    mov     bl, bh
    and     bx, 31
    mov     [d_rd_number], bx
    mov     cx, sink
    jz      .rd_done
    shl     bx, 1
    shl     bx, 1
    lea     cx, [bx + regs]
.rd_done:
    mov     [d_rd], cx
    mov     bl, ah                 ; funct3 times 2: bits 12-14
    shr     bl, 1
    shr     bl, 1
    shr     bl, 1
    and     bx, 14
    mov     [d_f3x2], bx
    mov     bx, dx                 ; rs1: bits 15-19
    shl     ax, 1
    rcl     bx, 1
    and     bx, 31
    mov     [d_rs1_number], bx
    shl     bx, 1
    shl     bx, 1
    add     bx, regs
    mov     [d_rs1], bx
    mov     bx, dx                 ; rs2: bits 20-24
    mov     cl, 4
    shr     bx, cl
    and     bx, 31
    mov     [d_rs2_number], bx
    shl     bx, 1
    shl     bx, 1
    add     bx, regs
    mov     [d_rs2], bx
    mov     bl, dh                 ; funct7: bits 25-31
    shr     bl, 1
    xor     bh, bh
    mov     [d_f7], bx
    sar     dx, cl                 ; the immediate: bits 20-31, with their sign
    mov     [d_imm], dx
    ret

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

; The handler table at BX indexed by funct3.
table_by_f3:
    add     bx, [d_f3x2]
    mov     ax, [bx]
    ret

; -> AX handler, BX CX DX: the entry's operand words.
decode_one:
    mov     ax, [d_lo]
    and     ax, 0x7F
    mov     bx, [d_rd]
    mov     cx, [d_rs1]
    mov     dx, [d_imm]
    cmp     al, 0x03
    je      .load
    cmp     al, 0x13
    je      .op_imm
    cmp     al, 0x33
    je      .op
    cmp     al, 0x23
    je      .store
    cmp     al, 0x63
    je      .branch
    cmp     al, 0x37
    je      .lui
    cmp     al, 0x17
    je      .auipc
    cmp     al, 0x6F
    je      .jal
    cmp     al, 0x67
    je      .jalr
    cmp     al, 0x0F
    je      .fence
    cmp     al, 0x73
    je      .system
.illegal:
    mov     ax, op_illegal
    ret
.load:
    mov     bx, load_handlers
    call    table_by_f3
    mov     bx, [d_rd]
    ret
.fence:
    mov     ax, op_nop
    ret
.system:
    cmp     word [d_lo], 0x0073
    jne     .illegal
    cmp     word [d_hi], 0
    jne     .illegal
    mov     ax, op_ecall
    ret
.op_imm:
    mov     ax, [d_f3x2]
    cmp     ax, 2 * 1
    je      .shift_left
    cmp     ax, 2 * 5
    je      .shift_right
    or      ax, ax
    jnz     .op_imm_table
    ; ADDI: from x0 a constant, with 0 a copy, to its own register in place
    mov     ax, [d_rs1_number]
    or      ax, ax
    jz      .constant_imm
    cmp     word [d_imm], 0
    je      .copy
    cmp     ax, [d_rd_number]
    jne     .op_imm_table
    mov     ax, op_addi_self
    ret
.copy:
    mov     ax, op_mv
    ret
.constant_imm:
    mov     ax, [d_imm]
    cwd
    mov     cx, ax
    mov     ax, op_constant
    ret
.op_imm_table:
    mov     bx, op_imm_handlers
    call    table_by_f3
    mov     bx, [d_rd]
    ret
.shift_left:
    cmp     word [d_f7], 0
    jne     .illegal
    mov     dx, [d_rs2_number]
    cmp     dx, 16
    jne     .shift_left_by
    ; by 16: alone, or with the shift back by 16 of the same register that
    ; follows it, the compiler's way to widen a 16-bit value
    mov     ax, op_slli16
    mov     si, [d_pc]
    add     si, 4
    cmp     si, [text_end]
    jae     .done
    mov     bp, [d_rd_number]
    mov     ax, bp
    and     ax, 1
    ror     ax, 1                  ; rs1 bit 0 -> bit 15
    push    cx
    mov     cl, 7
    shl     bp, cl
    pop     cx
    or      ax, bp
    or      ax, 0x5013             ; funct3 5, OP-IMM
    cmp     ax, [si]
    jne     .alone
    mov     ax, [d_rd_number]
    shr     ax, 1
    or      ax, 0x100              ; shamt 16; funct7 0 or 20h
    cmp     ax, [si + 2]
    je      .widen_unsigned
    or      ax, 0x4000
    cmp     ax, [si + 2]
    je      .widen_signed
.alone:
    mov     ax, op_slli16
    ret
.widen_unsigned:
    mov     ax, op_zero_extend_half
    ret
.widen_signed:
    mov     ax, op_sign_extend_half
    ret
.shift_right:
    mov     dx, [d_rs2_number]
    cmp     word [d_f7], 0
    jne     .arithmetic
    cmp     dx, 16
    jne     .shift_right_by
    mov     ax, op_srli16
    ret
.shift_right_by:
    mov     ax, op_srli_low
    mov     bp, op_srli_high
    jmp     .shift_amount
.arithmetic:
    cmp     word [d_f7], 0x20
    jne     .illegal
    mov     ax, op_srai_low
    mov     bp, op_srai_high
    jmp     .shift_amount
.shift_left_by:
    mov     ax, op_slli_low
    mov     bp, op_slli_high
; The amount DX of a shift by an immediate: below 16, AX's handler with
; 16 less the amount in DH; else BP's with the amount less 16.
.shift_amount:
    cmp     dx, 16
    jb      .within_halves
    sub     dx, 16
    xchg    ax, bp
.done:
    ret
.within_halves:
    mov     dh, 16
    sub     dh, dl
    ret
.op:
    mov     dx, [d_rs2]
    mov     ax, [d_f7]
    mov     bx, op_handlers
    or      ax, ax
    jz      .op_table
    mov     bx, m_handlers
    cmp     ax, 1
    je      .op_table
    cmp     ax, 0x20
    jne     .illegal
    mov     ax, op_sub
    cmp     word [d_f3x2], 2 * 0
    je      .op_done
    mov     ax, op_sra
    cmp     word [d_f3x2], 2 * 5
    je      .op_done
    jmp     .illegal
.op_table:
    call    table_by_f3
.op_done:
    mov     bx, [d_rd]
    mov     cx, [d_rs1]
    ret
.store:
    ; imm[11:5] in bits 31-25, imm[4:0] where rd would be
    mov     dx, [d_hi]
    mov     cl, 9
    sar     dx, cl
    mov     cl, 5
    shl     dx, cl
    or      dx, [d_rd_number]
    mov     bx, store_handlers
    call    table_by_f3
    mov     bx, [d_rs1]
    mov     cx, [d_rs2]
    ret
.branch:
    ; imm[12] bit 31, imm[11] bit 7, imm[10:5] bits 30-25, imm[4:1] bits 11-8
    mov     ax, [d_lo]
    mov     cl, 7
    shr     ax, cl
    and     ax, 0x1E
    mov     dx, [d_lo]
    and     dx, 0x80
    mov     cl, 4
    shl     dx, cl
    or      ax, dx
    mov     dx, [d_hi]
    shr     dx, cl
    and     dx, 0x7E0
    or      ax, dx
    test    byte [d_hi + 1], 0x80
    jz      .branch_forward
    or      ax, 0xF000
.branch_forward:
    add     ax, [d_pc]
    call    entry_of_target
    or      ax, ax
    jz      .bad_jump
    xchg    ax, dx
    mov     bx, branch_handlers
    cmp     word [d_rs2_number], 0
    jne     .branch_table
    mov     bx, zero_branch_handlers   ; against x0: one register to test
.branch_table:
    call    table_by_f3
    mov     bx, [d_rs1]
    mov     cx, [d_rs2]
    ret
.bad_jump:
    mov     ax, op_bad_jump
    mov     bx, [d_pc]
    ret
.lui:
    mov     cx, [d_lo]
    and     cx, 0xF000
    mov     dx, [d_hi]
    mov     ax, op_constant
    ret
.auipc:
    mov     cx, [d_lo]
    and     cx, 0xF000
    mov     dx, [d_hi]
    add     cx, [d_pc]
    adc     dx, 0
    mov     ax, op_constant
    ret
.jal:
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
    jz      .bad_jump
    xchg    ax, dx
    mov     cx, [d_pc]
    add     cx, 4
    mov     ax, op_jal
    ret
.jalr:
    cmp     word [d_f3x2], 0
    jne     .illegal
    mov     ax, op_jalr
    cmp     word [d_imm], 0
    jne     .jalr_done
    ; no offset (returns, calls through a pointer): the return address
    ; in place of the offset
    mov     dx, [d_pc]
    add     dx, 4
    mov     ax, op_jalr_plain
.jalr_done:
    ret

; ---------------------------------------------------------------- handlers
; Entry: SI at the entry's first operand word.

op_constant:                       ; rd, low, high
    lodsw
    xchg    ax, di
    movsw
    movsw
    NEXT

op_mv:                             ; rd, rs1, -
    lodsw
    xchg    ax, di
    lodsw
    xchg    ax, bx
    lodsw
    mov     ax, [bx]
    mov     dx, [bx + 2]
    STORE_DX_AX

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
op_addi_self:                      ; rd, rd, immediate
    lodsw
    xchg    ax, di
    inc     si
    inc     si
    lodsw
    cwd
    add     [di], ax
    adc     [di + 2], dx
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
%macro STORE_ADDRESS 0
    lodsw
    xchg    ax, bx
    lodsw
    xchg    ax, bp
    lodsw
    add     ax, [bx]
    xchg    ax, bx
%endmacro

op_sw:
    STORE_ADDRESS
    mov     ax, [bp]
    mov     [bx], ax
    mov     ax, [bp + 2]
    mov     [bx + 2], ax
    NEXT
op_sh:
    STORE_ADDRESS
    mov     ax, [bp]
    mov     [bx], ax
    NEXT
op_sb:
    STORE_ADDRESS
    mov     al, [bp]
    mov     [bx], al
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

op_illegal:                        ; the instruction's address
    lodsw
    mov     dx, illegal_message
    jmp     stop_with
op_bad_jump:                       ; the jump's address
    lodsw
stop_at:
    mov     dx, jump_message
; Ends the program with the message at DX and the address in AX, status 255.
stop_with:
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
    mov     dx, line_end
    mov     ah, 0x09
    int     0x21
    mov     ax, 0x4CFF
    int     0x21

; ---------------------------------------------------------------- calls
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
; not during a horizontal retrace. With IN_RETRACE in the last argument,
; far_load, far_store and far_store_cells make each access in a retrace
; of its own: RETRACE lets the retrace under way end (status port 3DAh,
; bit 0 set) and then, with interrupts off, waits for the next to begin;
; the access follows at once, and the STI behind it ends the wait. It
; changes AL and DX alone.
%macro RETRACE 0
    mov     dx, 0x3DA
%%during:
    in      al, dx
    test    al, 1
    jnz     %%during
    cli
%%before:
    in      al, dx
    test    al, 1
    jz      %%before
%endmacro

call_far_load:                     ; a2: in_retrace or 0
    push    ds
    mov     ds, bx
    mov     bx, cx
    test    dh, IN_RETRACE >> 8
    jz      .load
    RETRACE
.load:
    mov     al, [bx]
    sti
    pop     ds
    xor     ah, ah
    xor     dx, dx
    jmp     call_done
call_far_load_word:
    push    ds
    mov     ds, bx
    mov     bx, cx
    mov     ax, [bx]
    pop     ds
    xor     dx, dx
    jmp     call_done
call_far_store:                    ; leaves a0 as it was: there is no result
    push    ds
    mov     ds, bx
    mov     bx, cx
    mov     ah, dl                 ; the byte, out of RETRACE's way
    test    dh, IN_RETRACE >> 8
    jz      .store
    RETRACE
.store:
    mov     [bx], ah
    sti
    pop     ds
    NEXT
call_far_store_cells:              ; leaves a0 as it was: there is no result
    push    si
    mov     es, bx
    mov     di, cx
    mov     si, dx
    mov     cx, [X(13)]
    mov     ah, [X(14)]
    jcxz    .done
    test    byte [X(14) + 1], IN_RETRACE >> 8
    jnz     .retraced
.cell:
    lodsb
    stosw
    loop    .cell
    jmp     .done
.retraced:                         ; the character in BL while RETRACE waits
    lodsb
    mov     bl, al
    RETRACE
    mov     al, bl
    stosw
    sti
    loop    .retraced
.done:
    push    ds
    pop     es
    pop     si
    NEXT
; The memory functions of the image (platform/dos8086/runtime.cpp) as
; string instructions; a0 is left as it was (memcpy's and memset's result).
call_copy:
    push    si
    mov     di, bx
    mov     si, cx
    mov     cx, dx
    rep movsb
    pop     si
    NEXT
call_fill:
    mov     di, bx
    mov     al, cl
    mov     cx, dx
    rep stosb
    NEXT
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
    mov     bx, [X(12)]
    jmp     .back
.dos:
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
    push    ds
    mov     ax, cs
    add     ax, PROFILE_SEGMENT
    mov     ds, ax
    add     word [bx], 1
    adc     word [bx + 2], 0
    pop     ds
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
    cmp     ax, mark_text_undecoded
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
m_handlers:
    dw      op_mul, op_mulh, op_mulhsu, op_mulhu, op_div, op_divu, op_rem, op_remu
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
    AT_CALL CALLS                     ; a handler for every call

memory_message:  db "Not enough memory", 13, 10, "$"
illegal_message: db "Bad instruction at $"
jump_message:    db "Bad jump at $"
line_end:        db 13, 10, "$"

; ---------------------------------------------------------------- variables
align 4
regs:           times 32 dd 0
sink:           dd 0
text_start:     dw 0
text_end:       dw 0
bias:           dw 0             ; entry of the instruction at pc = 2 * pc + bias
block:          dw 0
saved_sp:       dw 0
result_ax:      dw 0
result_flags:   db 0
div_signs:      db 0, 0
critical_byte:  dw 0
d_pc:           dw 0
d_lo:           dw 0
d_hi:           dw 0
d_rd_number:    dw 0
d_rd:           dw 0
d_rs1_number:   dw 0
d_rs1:          dw 0
d_rs2_number:   dw 0
d_rs2:          dw 0
d_f3x2:         dw 0
d_f7:           dw 0
d_imm:          dw 0

%ifdef PROFILE
profile_name:   db "PROF0.BIN", 0
profile_seen:   db 0
align 4
PROFILE_PARTS   equ 6
profile_steps:  times PROFILE_PARTS dd 0
%endif
interpreter_end:

%ifdef IMAGE
    times IMAGE_BASE - 0x100 - ($ - $$) db 0
    incbin  IMAGE
%endif
