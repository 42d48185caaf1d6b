; Writes the command tail that DOS handed over to C:\TAIL.BIN: the count
; byte at 80h, the text and the CR that ends it (count + 2 bytes), so that
; a batch file can see exactly what a program of its receives.
        org 100h
        mov ah, 3Ch             ; create file
        xor cx, cx
        mov dx, name
        int 21h
        jc fail
        mov bx, ax
        mov dx, 80h
        xor cx, cx
        mov cl, [80h]
        add cx, 2
        mov ah, 40h             ; write count, text and CR
        int 21h
        jc fail
        mov ah, 3Eh             ; close
        int 21h
        jc fail
        mov ax, 4C00h
        int 21h
fail:   mov ax, 4C01h
        int 21h
name:   db 'C:\TAIL.BIN', 0
