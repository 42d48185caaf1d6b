; CHAIN prog tail   puts a keyboard handler of its own in front of interrupt
;                   16h, runs prog (a file name with its extension, such as
;                   MAVO.COM) with the rest of the command line as its tail,
;                   takes the handler out again and writes "chained N ok" or
;                   "chained N bad" and CR LF to standard output.
; N counts the requests that reached the handler carrying the mark that KEYS
; puts in EAX's upper half (A5C3h); "bad" means that one of them arrived with
; other flags than KEYS set for the call: carry and direction set,
; interrupts off. So a handler in front of this one, such as MAVO's feeder,
; must hand requests on with the flags as the caller left them.
        org 100h
        cpu 386
start:
        mov ah, 4Ah                     ; keep 64 KB, for the child's sake
        mov bx, 1000h
        int 21h
        mov si, 81h
        mov di, path
        mov bx, tail
        call take_program
        mov ax, [2Ch]
        mov [block], ax

        mov ax, 3516h
        int 21h
        mov [old], bx
        mov [old + 2], es
        push cs
        pop es
        mov ax, 2516h
        mov dx, hook
        int 21h

        mov dx, path
        mov bx, block
        call run_program

        push ds
        lds dx, [old]
        mov ax, 2516h
        int 21h
        pop ds

        mov di, report_number
        mov ax, [calls]
        mov bx, 10
        mov cx, 5
.digit: xor dx, dx
        div bx
        add dl, '0'
        mov [di + 4], dl
        dec di
        loop .digit
        mov dx, report
        mov cx, report_ok - report
        mov ah, 40h
        mov bx, 1
        int 21h
        mov dx, report_ok
        mov cx, 4
        cmp byte [bad], 0
        je .write
        mov dx, report_bad
        inc cx
.write: mov ah, 40h
        int 21h
        mov ax, 4C00h
        int 21h

; The handler: looks at the flags the request arrived with, then hands it on
; with every register and flag as it came.
hook:
        pushf
        push eax
        push bp
        mov bp, sp                      ; flags at [bp + 6]
        shr eax, 16
        cmp ax, 0A5C3h
        jne .on
        inc word [cs:calls]
        mov ax, [bp + 6]
        and ax, 0601h                   ; interrupt, direction, carry
        cmp ax, 0401h
        je .on
        mov byte [cs:bad], 1
.on:    pop bp
        pop eax
        popf
        jmp far [cs:old]

%include "DOSLIB.INC"

calls:          dw 0
bad:            db 0
report:         db 'chained '
report_number:  db '00000 '
report_ok:      db 'ok', 13, 10
report_bad:     db 'bad', 13, 10
block:          dw 0, tail, 0, 5Ch, 0, 6Ch, 0
old:            dd 0
path:           times 80 db 0
tail:           times 130 db 0
