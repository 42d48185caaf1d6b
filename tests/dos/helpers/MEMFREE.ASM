; Writes to standard output the size in paragraphs of the memory block DOS
; gave this program (from the memory control block just below its prefix),
; of the largest block still free, and the segment of its prefix, as
; "own N free N at N" (decimal) and CR LF.
        org 100h
        mov ax, cs
        dec ax
        mov es, ax
        mov ax, [es:3]
        mov di, text
        push cs
        pop es
        mov si, own
        call copy
        call decimal
        mov si, free
        call copy
        mov ah, 48h
        mov bx, 0FFFFh
        int 21h
        mov ax, bx
        call decimal
        mov si, at_text
        call copy
        mov ax, cs
        call decimal
        mov word [di], 0A0Dh
        add di, 2
        mov cx, di
        sub cx, text
        mov dx, text
        mov bx, 1
        mov ah, 40h
        int 21h
        mov ax, 4C00h
        int 21h

copy:   lodsb
        test al, al
        jz .done
        stosb
        jmp copy
.done:  ret

; Writes AX as decimal digits at DI; DI ends behind them.
decimal:
        mov bx, 10
        xor cx, cx
.split: xor dx, dx
        div bx
        push dx
        inc cx
        test ax, ax
        jnz .split
.put:   pop ax
        add al, '0'
        stosb
        loop .put
        ret

own:    db 'own ', 0
free:   db ' free ', 0
at_text: db ' at ', 0

        section .bss
text:   resb 40
