; TICKS          keeps the BIOS tick count (0040:006Ch, 18.2 a second) in
;                C:\TICKS.DAT.
; TICKS lo hi    writes "in" to standard output when the ticks since the kept
;                count lie from lo to hi, else "out" and the count; CR LF.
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
        mov ah, 3Ch
        xor cx, cx
        mov dx, file
        int 21h
        jc fail
        mov bx, ax
        mov ah, 40h
        mov cx, 4
        mov dx, ticks
        int 21h
        mov ah, 3Eh
        int 21h
        mov ax, 4C00h
        int 21h

measure:
        call number
        mov [low], ax
        call skip
        call number
        mov [high], ax
        mov ax, 3D00h
        mov dx, file
        int 21h
        jc fail
        mov bx, ax
        mov ah, 3Fh
        mov cx, 4
        mov dx, ticks
        int 21h
        mov ah, 3Eh
        int 21h
        push ds
        xor ax, ax
        mov ds, ax
        mov eax, [46Ch]
        pop ds
        sub eax, [ticks]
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
.write: mov word [di], 0A0Dh
        add di, 2
        mov cx, di
        sub cx, text
        mov dx, text
        mov bx, 1
        mov ah, 40h
        int 21h
        mov ax, 4C00h
        int 21h
fail:   mov ax, 4C01h
        int 21h

skip:   cmp byte [si], ' '
        jne .done
        inc si
        jmp skip
.done:  ret

number: xor ax, ax
.digit: mov bl, [si]
        sub bl, '0'
        cmp bl, 9
        ja .done
        inc si
        mov cx, 10
        mul cx
        xor bh, bh
        add ax, bx
        jmp .digit
.done:  ret

; Writes EAX as decimal digits at DI; DI ends behind them.
decimal:
        mov ebx, 10
        xor cx, cx
.split: xor edx, edx
        div ebx
        push dx
        inc cx
        test eax, eax
        jnz .split
.put:   pop ax
        add al, '0'
        stosb
        loop .put
        ret

file:   db 'C:\TICKS.DAT', 0

        section .bss
ticks:  resd 1
low:    resw 1
high:   resw 1
text:   resb 32
