; Writes the names of the environment it was given, one a line, in the
; order of the block: the order in which a batch file's "set" lists them.
        org 100h
        mov ds, [2Ch]
        xor si, si
.entry: cmp byte [si], 0
        je .end
.name:  lodsb
        cmp al, '='
        je .rest
        mov dl, al
        mov ah, 02h
        int 21h
        jmp .name
.rest:  lodsb                   ; skip the value and its NUL
        test al, al
        jnz .rest
        mov dl, 13
        mov ah, 02h
        int 21h
        mov dl, 10
        int 21h
        jmp .entry
.end:   mov ax, 4C00h
        int 21h
