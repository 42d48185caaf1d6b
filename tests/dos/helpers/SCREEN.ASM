; Writes the 80x25 text screen (4000 bytes of character and attribute at
; B800:0000) to C:\SCREEN.BIN.
        org 100h
        mov ah, 3Ch             ; create file
        xor cx, cx
        mov dx, name
        int 21h
        jc fail
        mov bx, ax
        push ds
        mov ax, 0B800h
        mov ds, ax
        xor dx, dx
        mov cx, 4000
        mov ah, 40h             ; write from B800:0000
        int 21h
        pop ds
        jc fail
        cmp ax, 4000
        jne fail
        mov ah, 3Eh             ; close
        int 21h
        jc fail
        mov ax, 4C00h
        int 21h
fail:   mov ax, 4C01h
        int 21h
name:   db 'C:\SCREEN.BIN', 0
