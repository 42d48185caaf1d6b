; REENTER n FILE   reads n keys (at most 60) through interrupt 16h while two
; hooks of its own stand in front of whatever handles it, as a resident
; program that chains the keyboard might:
;   int 16h  enables interrupts, then calls the old handler (pushf and a
;            far call) and returns with the flags it gave back;
;   int 1Ch  asks int 16h whether a key waits (function 01h) on every
;            timer tick, through the hook above, keeping every register.
; So a tick can come while the keyboard handler is busy with one of the
; program's own calls, and enter it again. Before each key the program
; asks for it with function 01h until more than 18 ticks (a second) have passed
; (so that many ticks land inside a call), then reads it with function
; 00h, and writes each key code (a word) to FILE. When no key has come
; after five seconds (91 ticks), or the ticks do not come (400 million
; checks), it gives up: the file then ends with the letter T. Both hooks come out before it ends, the tick's first; the
; exit code is 0.
        org 100h
        cpu 386
start:
        mov si, 81h
        call skip
        call number
        cmp ax, 60
        jbe .keep
        mov ax, 60
.keep:  mov [count], ax
        call skip
        mov [name], si
.name:  lodsb
        cmp al, ' '
        je .named
        cmp al, 13
        jne .name
.named: mov byte [si - 1], 0
        mov al, 16h
        mov dx, int16
        mov di, old16
        call hook_vector
        mov al, 1Ch
        mov dx, int1c
        mov di, old1c
        call hook_vector
        push cs
        pop es
        mov di, out_buffer

next:   cmp word [count], 0
        je finish
        dec word [count]
        mov bx, [ticks]
        lea dx, [bx + 91]
        add bx, 18
        mov ebp, 400000000
.ask:   dec ebp
        jz .gave_up
        mov ah, 01h
        int 16h
        jz .none
        cmp bx, [ticks]
        jns .ask                        ; a key, but too early
        mov ah, 00h
        int 16h
        stosw
        jmp next
.none:  cmp dx, [ticks]
        jns .ask
.gave_up:
        mov al, 'T'
        stosb

finish: ; The tick's hook first: from then on nothing calls int 16h but
        ; the program itself.
        push ds
        lds dx, [old1c]
        mov ax, 251Ch
        int 21h
        pop ds
        push ds
        lds dx, [old16]
        mov ax, 2516h
        int 21h
        pop ds
        mov cx, di
        sub cx, out_buffer
        mov dx, [name]
        mov si, out_buffer
        call save_file
        jmp done

int16:  sti
        pushf
        call far [cs:old16]
        retf 2

int1c:  pushad
        push ds
        push es
        push fs
        push gs
        inc word [cs:ticks]
        mov ah, 01h
        int 16h
        pop gs
        pop fs
        pop es
        pop ds
        popad
        jmp far [cs:old1c]

old16:  dd 0
old1c:  dd 0
ticks:  dw 0

%include "DOSLIB.INC"

        section .bss
count:          resw 1
name:           resw 1
out_buffer:     resb 130
