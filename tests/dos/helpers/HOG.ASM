; HOG [N]  stays resident and hooks interrupts 21h and 16h. On every call it
; uses N bytes (default 256, even, at most 4096) of its caller's stack: it
; moves the stack pointer down by N bytes, fills them with the word 4F48h
; ("HO"), moves it back and goes on to the previous handler with the
; caller's registers and flags, as a resident program with a deep handler
; would. Nothing else changes. A program whose stack has less room than that
; below the pointer when it calls DOS or the keyboard has its memory
; overwritten, and the fill shows where.
        org 100h
        cpu 386
start:  jmp install

FILL equ 4F48h

%macro hog 1
        pushf
        push ax
        push cx
        push di
        push es
        push bp
        cld
        mov bp, sp
        sub sp, [cs:fill_bytes]
        mov di, sp
        mov ax, ss
        mov es, ax
        mov cx, [cs:fill_bytes]
        shr cx, 1
        mov ax, FILL
        rep stosw
        mov sp, bp
        pop bp
        pop es
        pop di
        pop cx
        pop ax
        popf
        jmp far [cs:%1]
%endmacro

hook21: hog old21
hook16: hog old16

old21:  dd 0
old16:  dd 0
fill_bytes: dw 256
resident_end:

install:
        mov si, 81h
        call skip
        cmp byte [si], 13
        je .hook
        call number
        inc ax
        and ax, 1FFEh
        cmp ax, 4096
        jbe .size
        mov ax, 4096
.size:  mov [fill_bytes], ax
.hook:
        mov al, 21h
        mov dx, hook21
        mov di, old21
        call hook_vector
        mov al, 16h
        mov dx, hook16
        mov di, old16
        call hook_vector
        mov dx, resident_end + 15
        shr dx, 4
        jmp stay_resident

%include "DOSLIB.INC"
