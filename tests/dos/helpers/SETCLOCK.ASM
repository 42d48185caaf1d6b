; SETCLOCK year month day hour minute second  sets the machine's clock: the
; time of day as the BIOS tick count (int 1Ah function 01h, 18.2 ticks a
; second since midnight), from which both DOSes tell the time, then DOS's
; date (int 21h function 2Bh). A bad number, or a date DOS refuses, ends it
; with exit code 1 and one line; it prints nothing otherwise.
        cpu 386
        org 100h
        cld
        mov si, 81h
        mov di, fields
        mov bp, 6
.field: call skip
        mov al, [si]
        sub al, '0'
        cmp al, 9
        ja bad
        call number
        stosw
        dec bp
        jnz .field
        call skip
        cmp byte [si], 13
        jne bad
        mov ax, [hour]
        cmp ax, 23
        ja bad
        mov ax, [minute]
        cmp ax, 59
        ja bad
        mov ax, [second]
        cmp ax, 59
        ja bad
        ; The seconds since midnight times 1,193,180 / 65,536: the ticks.
        movzx eax, word [hour]
        imul eax, eax, 60
        movzx ebx, word [minute]
        add eax, ebx
        imul eax, eax, 60
        movzx ebx, word [second]
        add eax, ebx
        mov ebx, 1193180
        mul ebx
        shrd eax, edx, 16
        mov dx, ax
        shr eax, 16
        mov cx, ax
        mov ah, 01h
        int 1Ah
        mov cx, [year]
        mov dh, [month]
        mov dl, [day]
        mov ah, 2Bh
        int 21h
        test al, al
        jnz bad
        jmp done

bad:    mov dx, usage
        mov ah, 09h
        int 21h
        jmp fail

usage:  db 'usage: SETCLOCK year month day hour minute second (a date DOS takes)', 13, 10, '$'

%include "DOSLIB.INC"

fields:
year:   dw 0
month:  dw 0
day:    dw 0
hour:   dw 0
minute: dw 0
second: dw 0
