; Writes to standard output the size in paragraphs of the memory block DOS
; gave this program (from the memory control block just below its prefix),
; of the largest block still free, and the segment of its prefix, as
; "own N free N at N" (decimal) and CR LF.
        org 100h
        mov ax, cs
        dec ax
        mov es, ax
        movzx eax, word [es:3]
        mov di, text
        push cs
        pop es
        mov si, own
        call copy_text
        call decimal
        mov si, free
        call copy_text
        mov ah, 48h
        mov bx, 0FFFFh
        int 21h
        movzx eax, bx
        call decimal
        mov si, at_text
        call copy_text
        mov ax, cs
        movzx eax, ax
        call decimal
        mov dx, text
        jmp print_line_done

%include "DOSLIB.INC"

own:    db 'own ', 0
free:   db ' free ', 0
at_text: db ' at ', 0

        section .bss
text:   resb 40
