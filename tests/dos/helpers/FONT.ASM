; Writes the video BIOS's own 8x16 character set (256 characters of 16 bytes,
; the top row first, the leftmost dot in the high bit) to C:\FONT.BIN. The
; BIOS names it with int 10h function 1130h, BH=06h, in ES:BP.
        org 100h
        mov ax, 1130h
        mov bh, 06h
        push ds
        int 10h
        pop ds
        cmp cx, 16                  ; bytes per character
        jne fail
        push ds
        push es
        pop ds
        mov si, bp
        push cs
        pop es
        mov di, font
        mov cx, 4096 / 2
        cld
        rep movsw
        pop ds
        mov dx, file
        mov si, font
        mov cx, 4096
        call save_file
        jmp done

%include "DOSLIB.INC"

file:   db 'C:\FONT.BIN', 0

        section .bss
font:   resb 4096
