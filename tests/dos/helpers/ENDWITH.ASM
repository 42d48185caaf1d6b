; ENDWITH N   ends at once with exit code N (0 to 255, decimal): a program
;             whose exit code a test chooses.
        org 100h
        cpu 386
        mov si, 81h
        call skip
        call number
        mov ah, 4Ch
        int 21h

%include "DOSLIB.INC"
