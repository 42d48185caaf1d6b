; VECTOR S   keeps the interrupt 16h vector in C:\VECTOR.DAT.
; VECTOR C   writes "same" or "changed" and CR LF to standard output: whether
;            the vector is still the one kept.
; VECTOR K   reads a key through interrupt 16h (function 00h) first, then
;            writes its character, a blank and what C writes: the vector
;            right after the read, with no other keyboard call between.
        org 100h
        mov si, 81h
.skip:  lodsb
        cmp al, ' '
        je .skip
        and al, 0DFh
        mov [mode], al
        cmp al, 'K'
        jne .vector
        xor ah, ah
        int 16h
        mov [key], al
.vector:
        mov ax, 3516h
        int 21h
        mov [vector], bx
        mov [vector + 2], es
        push cs
        pop es
        cmp byte [mode], 'C'
        je compare
        cmp byte [mode], 'K'
        je compare
        mov dx, file
        mov si, vector
        mov cx, 4
        call save_file
        jmp done

compare:
        mov dx, file
        mov si, kept
        mov cx, 4
        call load_file
        cmp byte [mode], 'K'
        jne .verdict
        mov dx, key
        mov cx, 2
        mov bx, 1
        mov ah, 40h
        int 21h
.verdict:
        mov dx, same
        mov cx, same_end - same
        mov ax, [vector]
        cmp ax, [kept]
        jne .changed
        mov ax, [vector + 2]
        cmp ax, [kept + 2]
        je .write
.changed:
        mov dx, changed
        mov cx, changed_end - changed
.write: jmp print_done

%include "DOSLIB.INC"

file:    db 'C:\VECTOR.DAT', 0
same:    db 'same', 13, 10
same_end:
changed: db 'changed', 13, 10
changed_end:
key:     db 0, ' '

        section .bss
vector: resw 2
kept:   resw 2
mode:   resb 1
