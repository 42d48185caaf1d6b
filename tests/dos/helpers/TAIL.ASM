; Writes the command tail that DOS handed over to C:\TAIL.BIN: the count
; byte at 80h, the text and the CR that ends it (count + 2 bytes), so that
; a batch file can see exactly what a program of its receives.
        org 100h
        mov dx, name
        mov si, 80h             ; count, text and CR
        xor cx, cx
        mov cl, [si]
        add cx, 2
        call save_file
        jmp done

%include "DOSLIB.INC"

name:   db 'C:\TAIL.BIN', 0
