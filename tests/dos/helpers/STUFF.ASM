; STUFF text  puts the characters of the text (the command tail after its
; first blank) into the BIOS keyboard buffer with interrupt 16h function 05h,
; without scan codes, so that they wait for whatever reads the keyboard next.
; A "~" stands for the Enter key (scan code 1Ch, CR), which a command line
; cannot hold.
        org 100h
        mov si, 82h
.next:  mov cl, [si]
        cmp cl, 13
        je .done
        xor ch, ch
        cmp cl, '~'
        jne .put
        mov cx, 1C0Dh
.put:   mov ah, 05h
        int 16h
        inc si
        jmp .next
.done:  mov ax, 4C00h
        int 21h
