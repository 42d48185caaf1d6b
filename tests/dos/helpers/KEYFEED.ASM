; KEYFEED file   stays resident and types the keys of the file, one after the
;                other, as if at the keyboard. The file is a list of key
;                codes (words: scan code times 256 plus character); the
;                word 012Ch stands for a pause of a second instead of a key.
;
; It puts the next key into the BIOS keyboard buffer whenever that buffer is
; empty: the typist types the next key once the last one has been taken.
; Whatever reads the keyboard then gets it the BIOS's own way: int 16h reads
; and checks, DOS line and character input, and DOS input status, which on
; some DOSes looks at the buffer without calling int 16h. Two hooks do the
; typing, as the keyboard interrupt would, with interrupts off:
;   int 16h  before a read or a check (functions 00h, 01h, 10h, 11h), so a
;            reader never waits for the next key;
;   int 1Ch  at every timer tick, for readers that only look at the buffer,
;            and to count the ticks of a pause (which start once the buffer
;            is empty).
; When the keys run out both hooks only pass the calls on, and the real
; keyboard answers. Nothing is printed unless the file cannot be read.
        org 100h
        cpu 386
        jmp install

PAUSE_CODE      equ 012Ch
PAUSE_TICKS     equ 18
BUFFER_HEAD     equ 1Ah             ; offsets in segment 0040h
BUFFER_TAIL     equ 1Ch
BUFFER_START    equ 80h
BUFFER_END      equ 82h

old16:          dd 0
old1c:          dd 0
position:       dw keys
limit:          dw keys
pause_ticks:    db 0

; Puts the next key into the BIOS buffer if the buffer is empty and the next
; entry is a key. Interrupts are off; every register is kept.
feed:
        push ax
        push bx
        push si
        push ds
        mov si, [cs:position]
        cmp si, [cs:limit]
        jae .done
        mov ax, 40h
        mov ds, ax
        mov bx, [BUFFER_TAIL]
        cmp bx, [BUFFER_HEAD]
        jne .done
        mov ax, [cs:si]
        cmp ax, PAUSE_CODE
        je .done
        mov [bx], ax
        add bx, 2
        cmp bx, [BUFFER_END]
        jb .stored
        mov bx, [BUFFER_START]
.stored:
        mov [BUFFER_TAIL], bx
        add word [cs:position], 2
.done:  pop ds
        pop si
        pop bx
        pop ax
        ret

int16:
        cmp ah, 01h
        jbe .typed
        cmp ah, 10h
        je .typed
        cmp ah, 11h
        jne .chain
.typed: call feed
.chain: jmp far [cs:old16]

int1c:
        pushf
        cli
        push ax
        push si
        push ds
        mov si, [cs:position]
        cmp si, [cs:limit]
        jae .feed
        cmp word [cs:si], PAUSE_CODE
        jne .feed
        mov ax, 40h
        mov ds, ax
        mov ax, [BUFFER_TAIL]
        cmp ax, [BUFFER_HEAD]
        jne .feed
        inc byte [cs:pause_ticks]
        cmp byte [cs:pause_ticks], PAUSE_TICKS
        jb .feed
        mov byte [cs:pause_ticks], 0
        add word [cs:position], 2
.feed:  pop ds
        pop si
        pop ax
        call feed
        popf
        jmp far [cs:old1c]

install:
        mov si, 81h
        call skip
        cmp byte [si], 13
        je usage
        mov dx, si
.name:  lodsb
        cmp al, ' '
        ja .name
        mov byte [si - 1], 0
        ; Room for the keys: up to the end of the 64 KB segment less a stack.
        mov ax, 3D00h
        int 21h
        jc cannot
        mov bx, ax
        mov dx, keys
        mov cx, 0F000h - keys
        mov ah, 3Fh
        int 21h
        jc cannot
        and ax, 0FFFEh
        add ax, keys
        mov [limit], ax
        mov ah, 3Eh
        int 21h

        mov al, 16h
        mov dx, int16
        mov di, old16
        call hook_vector
        mov al, 1Ch
        mov dx, int1c
        mov di, old1c
        call hook_vector

        mov dx, [limit]
        add dx, 15
        shr dx, 4
        jmp stay_resident

usage:  mov dx, usage_text
        mov cx, usage_length
        jmp print_error
cannot: mov dx, cannot_text
        mov cx, cannot_length
print_error:
        mov bx, 2
        mov ah, 40h
        int 21h
        jmp fail

%include "DOSLIB.INC"

usage_text:     db 'usage: KEYFEED file', 13, 10
usage_length    equ $ - usage_text
cannot_text:    db 'KEYFEED: cannot read the key file', 13, 10
cannot_length   equ $ - cannot_text

; The keys follow the program, which stays resident with them: reading them
; in lower down would overwrite the code that reads them.
keys:
