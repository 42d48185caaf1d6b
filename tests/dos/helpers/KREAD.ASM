; KREAD way n FILE   reads n keys (at most 60) in one way of reading the
;                    keyboard and writes what it received to FILE:
;   1, 7, 8   int 21h function 01h, 07h or 08h: a byte a key;
;   6         int 21h 06h with DL=FFh, asked until it reports a character
;             (zero flag clear): a byte a key;
;   10        int 21h 0Ah, one line into a buffer of n bytes: the count
;             byte, the text and its CR;
;   11        int 21h 0Bh asked until a key waits, then 08h: a byte a key;
;   12        int 21h 0Ch with AL=08h (flush, then read): a byte a key;
;   100, 116  int 16h 00h or 10h: a word a key;
;   101, 117  int 16h 01h or 11h asked until a key waits, then 00h or 10h
;             reads it: a word a key.
; A question asked 60000 times without a key ends the reading: the file
; then ends with the letter T. The program ends with exit code 0.
        org 100h
        cpu 386
start:
        mov si, 81h
        call skip
        call number
        mov [way], ax
        call count_and_name
        mov [count], ax
        mov [name], dx
        mov di, out_buffer
        cmp word [way], 10
        je line

next:   cmp word [count], 0
        je finish
        dec word [count]
        mov ax, [way]
        cmp ax, 100
        jae bios
        cmp al, 6
        je direct
        cmp al, 11
        je status
        cmp al, 12
        je flush
        mov ah, al                      ; 01h, 07h, 08h
        int 21h
        stosb
        jmp next

direct: mov bp, 60000
.ask:   mov ah, 06h
        mov dl, 0FFh
        int 21h
        jnz .got
        dec bp
        jnz .ask
        jmp gave_up
.got:   stosb
        jmp next

status: mov bp, 60000
.ask:   mov ah, 0Bh
        int 21h
        test al, al
        jnz .got
        dec bp
        jnz .ask
        jmp gave_up
.got:   mov ah, 08h
        int 21h
        stosb
        jmp next

flush:  mov ax, 0C08h
        int 21h
        stosb
        jmp next

bios:   sub al, 100
        mov bl, al
        test bl, 1
        jnz .poll
        mov ah, bl
        int 16h
        stosw
        jmp next
.poll:  mov bp, 60000
.ask:   mov ah, bl
        int 16h
        jnz .got
        dec bp
        jnz .ask
        jmp gave_up
.got:   mov ah, bl
        dec ah
        int 16h
        stosw
        jmp next

line:   mov ax, [count]
        mov [line_buffer], al
        mov dx, line_buffer
        mov ah, 0Ah
        int 21h
        movzx cx, byte [line_buffer + 1]
        add cx, 2
        mov si, line_buffer + 1
        rep movsb
        jmp finish

gave_up:
        mov al, 'T'
        stosb
finish: mov cx, di
        sub cx, out_buffer
        mov dx, [name]
        mov si, out_buffer
        call save_file
        jmp done

%include "DOSLIB.INC"

        section .bss
way:            resw 1
count:          resw 1
name:           resw 1
line_buffer:    resb 64
out_buffer:     resb 130
