; CODEOF FILE PROG TAIL...   runs PROG (a file name with its extension, such
;                            as C:\MAVO.COM) with the rest of the command
;                            line as its tail, asks DOS for its return code
;                            (function 4Dh) and appends it to FILE as a line
;                            "code C" (C in decimal), or "type T code C" when
;                            the child ended otherwise than with function
;                            4Ch or 31h (T: 1 Ctrl-C, 2 critical error), or
;                            "refused E" when DOS did not load it (error E).
; It ends with the child's return code, so that the batch file's `if
; errorlevel` sees the same code as well; with 1 when DOS refused the child
; or FILE cannot be written.
        org 100h
        cpu 386
start:
        mov sp, stack_top
        mov bx, program_end
        call keep_program
        mov si, 81h                     ; FILE, up to a blank
        call skip
        mov di, file
.file:  lodsb
        cmp al, ' '
        je .named
        cmp al, 13
        je .named
        stosb
        jmp .file
.named: mov byte [di], 0
        dec si
        mov di, path
        mov bx, tail
        call take_program
        mov ax, [2Ch]
        mov [block], ax
        mov dx, path
        mov bx, block
        call run_program
        mov di, line
        jnc .ran
        push ax
        mov si, refused
        call copy_text
        pop ax
        movzx eax, ax
        call decimal
        mov byte [code], 1
        jmp .write
.ran:   mov ah, 4Dh
        int 21h
        mov [code], al
        test ah, ah
        jz .plain
        push ax
        mov si, type_text
        call copy_text
        pop ax
        push ax
        movzx eax, ah
        call decimal
        mov al, ' '
        stosb
        pop ax
.plain: mov si, code_text
        call copy_text
        movzx eax, byte [code]
        call decimal
.write: mov word [di], 0A0Dh
        add di, 2
        mov ax, 3D01h                   ; open FILE for writing, or create it
        mov dx, file
        int 21h
        jnc .open
        mov ah, 3Ch
        xor cx, cx
        int 21h
        jc fail
.open:  mov bx, ax
        mov ax, 4202h                   ; to its end
        xor cx, cx
        xor dx, dx
        int 21h
        mov ah, 40h
        mov dx, line
        mov cx, di
        sub cx, dx
        int 21h
        jc fail
        mov ah, 3Eh
        int 21h
        mov al, [code]
        mov ah, 4Ch
        int 21h

%include "DOSLIB.INC"

refused:        db 'refused ', 0
type_text:      db 'type ', 0
code_text:      db 'code ', 0
code:           db 0
block:          dw 0, tail, 0, 5Ch, 0, 6Ch, 0
file:           times 80 db 0
path:           times 80 db 0
tail:           times 130 db 0
line:           times 40 db 0
                times 256 db 0
stack_top:
program_end:
