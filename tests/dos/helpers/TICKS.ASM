; TICKS          keeps the BIOS tick count (0040:006Ch, 18.2 a second) in
;                C:\TICKS.DAT.
; TICKS lo hi    writes "in" to standard output when the ticks since the kept
;                count lie from lo to hi, else "out" and the count; CR LF.
;                A count that went past midnight (1,573,040 ticks a day) in
;                between is counted on from there.
        org 100h
        cpu 386
        mov si, 81h
        call skip
        cmp byte [si], 13
        jne measure
        push ds
        xor ax, ax
        mov ds, ax
        mov eax, [46Ch]
        pop ds
        mov [ticks], eax
        mov dx, file
        mov si, ticks
        mov cx, 4
        call save_file
        jmp done

measure:
        call number
        mov [low], ax
        call skip
        call number
        mov [high], ax
        mov dx, file
        mov si, ticks
        mov cx, 4
        call load_file
        push ds
        xor ax, ax
        mov ds, ax
        mov eax, [46Ch]
        pop ds
        sub eax, [ticks]
        jnc .counted
        add eax, 1800B0h        ; past midnight, where the count starts again
.counted:
        mov di, text
        cmp eax, 0FFFFh
        ja .out
        cmp ax, [low]
        jb .out
        cmp ax, [high]
        ja .out
        mov word [di], 'in'
        add di, 2
        jmp .write
.out:   mov dword [di], 'out '
        add di, 4
        call decimal
.write: mov dx, text
        jmp print_line_done

%include "DOSLIB.INC"

file:   db 'C:\TICKS.DAT', 0

        section .bss
ticks:  resd 1
low:    resw 1
high:   resw 1
text:   resb 32
