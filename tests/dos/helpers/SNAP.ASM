; SNAP S FILE   writes a snapshot of the machine's state to FILE.
; SNAP C FILE   takes a new snapshot and writes "same" and CR LF to standard
;               output when it equals the one in FILE, else "changed" and the
;               parts that differ ("vectors", "chain", "environment"), so that
;               a batch file can check that a program left the machine as it
;               found it.
; The snapshot holds:
; - the interrupt vectors 16h, 1Bh, 21h, 23h and 24h, read from the vector
;   table;
; - the memory control block chain, from the first block that the list of
;   lists names (int 21h 52h, the word at ES:[BX-2]) to the block marked
;   'Z': segment, type, owner and size of each block (at most 256 blocks; a
;   block of another type ends the walk and is kept as it is, so a broken
;   chain differs from a whole one);
; - the parent interpreter's environment (the parent prefix at 16h of our
;   own, its word at 2Ch): the bytes of its entries up to and including the
;   empty entry that ends them and the word behind it (the count of the
;   texts that follow, which FreeCOM reads back), at most the block's size
;   (from the control block in front of it) and 4096 bytes. What lies behind that in the
;   block is left out: an interpreter leaves old bytes there when it
;   removes an entry.
; SNAP's own blocks (its environment copy and its program) are part of the
; chain: run with the same memory and the same environment they lie at the
; same place with the same sizes, so they differ only when something else
; did (a block left behind, a longer environment).
        org 100h
        cpu 386
MAX_BLOCKS equ 256
MAX_ENV equ 4096

start:
        cld
        mov di, snap                    ; DOS does not clear memory past the
        mov cx, snap_end - snap         ; image: both snapshots start zeroed
        add cx, snap_end - snap
        xor al, al
        rep stosb
        mov si, 81h
        call skip
        lodsb
        and al, 0DFh
        mov [mode], al
        call skip
        mov di, name                    ; the file name ends at a blank or CR
.name:  lodsb
        cmp al, ' '
        je .named
        cmp al, 13
        je .named
        stosb
        cmp di, name + 79
        jb .name
.named: mov byte [di], 0
        cmp byte [name], 0
        je fail

        mov di, snap
        call take
        mov dx, name
        cmp byte [mode], 'C'
        je compare
        mov si, snap
        mov cx, snap_end - snap
        call save_file
        jmp done

compare:
        mov si, kept
        mov cx, snap_end - snap
        call load_file
        mov di, report + 7              ; behind "changed"
        mov si, snap + VECTORS
        mov bx, kept + VECTORS
        mov cx, 20
        call differs
        jz .chain
        mov si, t_vectors
        call word_out
.chain: mov si, snap + CHAIN
        mov bx, kept + CHAIN
        mov cx, [snap + CHAIN]          ; blocks
        cmp cx, [kept + CHAIN]
        jne .chain_changed
        shl cx, 3
        add cx, 2
        call differs
        jz .env
.chain_changed:
        mov si, t_chain
        call word_out
.env:   mov si, snap + ENV
        mov bx, kept + ENV
        mov cx, [snap + ENV]            ; bytes
        cmp cx, [kept + ENV]
        jne .env_changed
        add cx, 2
        call differs
        jz .told
.env_changed:
        mov si, t_environment
        call word_out
.told:  mov dx, report
        cmp di, report + 7
        jne .line
        mov dx, t_same
        mov di, t_same + 4
.line:  jmp print_line_done

; Takes the snapshot into the buffer at DI (laid out as VECTORS, CHAIN and
; ENV below, zeroed).
take:
        push di
        push ds
        xor ax, ax
        mov ds, ax
        lea di, [di + VECTORS]
        mov si, 16h * 4
        movsd
        mov si, 1Bh * 4
        movsd
        mov si, 21h * 4
        movsd
        mov si, 23h * 4
        movsd
        mov si, 24h * 4
        movsd
        pop ds
        pop di

        push di
        push es
        mov ah, 52h
        int 21h
        mov dx, [es:bx - 2]             ; the first control block
        pop es
        lea bx, [di + CHAIN + 2]
        xor cx, cx                      ; blocks so far
.block: push ds
        mov ds, dx
        mov al, [0]
        mov si, [1]
        mov bp, [3]
        pop ds
        mov [bx], dx
        xor ah, ah
        mov [bx + 2], ax
        mov [bx + 4], si
        mov [bx + 6], bp
        add bx, 8
        inc cx
        cmp cx, MAX_BLOCKS
        jae .walked
        cmp al, 'M'
        jne .walked                     ; 'Z', or a broken chain
        add dx, bp
        inc dx
        jmp .block
.walked:
        pop di
        mov [di + CHAIN], cx

        push di
        push es
        mov es, [16h]                   ; the parent's prefix
        mov ax, [es:2Ch]                ; its environment
        dec ax
        mov es, ax
        mov cx, [es:3]                  ; paragraphs of the block
        inc ax
        mov es, ax
        cmp cx, MAX_ENV / 16
        jbe .sized
        mov cx, MAX_ENV / 16
.sized: shl cx, 4
        lea bx, [di + ENV + 2]
        xor si, si
.byte:  cmp si, cx
        jae .copied
        mov al, [es:si]
        mov [bx + si], al
        inc si
        test al, al
        jnz .byte
        cmp si, 1
        je .copied                      ; an empty environment
        cmp byte [es:si - 2], 0
        jne .byte                       ; the end of one entry
.copied:
        ; And the word behind the end, as far as the block goes: the count
        ; of the texts behind the entries, which an interpreter reads back.
        mov dx, 2
.count: cmp si, cx
        jae .counted
        mov al, [es:si]
        mov [bx + si], al
        inc si
        dec dx
        jnz .count
.counted:
        pop es
        pop di
        mov [di + ENV], si
        ret

; Compares CX bytes at SI and BX; ZF set when they are equal.
differs:
        push di
        mov di, bx
        repe cmpsb
        pop di
        ret

; Copies the blank and word at SI to DI.
word_out:
        mov al, ' '
        stosb
.copy:  lodsb
        test al, al
        jz .done
        stosb
        jmp .copy
.done:  ret

%include "DOSLIB.INC"

VECTORS equ 0
CHAIN   equ 20
ENV     equ CHAIN + 2 + MAX_BLOCKS * 8

t_same:        db 'same', 0, 0, 0
report:        db 'changed'
               times 40 db 0
t_vectors:     db 'vectors', 0
t_chain:       db 'chain', 0
t_environment: db 'environment', 0
mode:          db 0
name:          times 80 db 0

        section .bss
snap:   resb ENV + 2 + MAX_ENV
snap_end:
kept:   resb ENV + 2 + MAX_ENV
