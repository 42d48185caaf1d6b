; Writes to standard output what DOS handed this program in its prefix: the
; drive, name and extension of FCB 1 (5Ch, 12 bytes) and of FCB 2 (6Ch,
; 12 bytes), then the command tail's count byte, its text and the CR.
        org 100h
        mov bx, 1
        mov ah, 40h
        mov cx, 12
        mov dx, 5Ch
        int 21h
        mov ah, 40h
        mov cx, 12
        mov dx, 6Ch
        int 21h
        mov ah, 40h
        xor cx, cx
        mov cl, [80h]
        add cx, 2
        mov dx, 80h
        int 21h
        mov ax, 4C00h
        int 21h
