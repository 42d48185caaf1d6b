; Writes to standard output the size in paragraphs of the memory block of the
; program that started this one (its prefix is named at offset 16h of ours;
; the size is in the memory control block just below it), as "parent N"
; (decimal) and CR LF: what a parent such as MAVO's sendkey keeps while its
; child runs.
        org 100h
        cpu 386
        mov ax, [16h]
        dec ax
        mov es, ax
        movzx eax, word [es:3]
        push cs
        pop es
        mov di, text + 7
        call decimal
        mov dx, text
        jmp print_line_done

%include "DOSLIB.INC"

text:   db 'parent '
        times 12 db 0
