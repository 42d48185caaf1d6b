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
        mov ax, 3521h
        int 21h
        mov [old21], bx
        mov [old21 + 2], es
        mov ax, 3516h
        int 21h
        mov [old16], bx
        mov [old16 + 2], es
        mov dx, hook21
        mov ax, 2521h
        int 21h
        mov dx, hook16
        mov ax, 2516h
        int 21h
        mov es, [2Ch]           ; the environment is not needed
        mov ah, 49h
        int 21h
        mov dx, resident_end + 15
        shr dx, 4
        mov ax, 3100h
        int 21h

%include "DOSLIB.INC"
