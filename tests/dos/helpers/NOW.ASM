; Writes what DOS itself reports right now as "set" lines for a batch file:
; the date, the time, the current drive and directory (ending in one
; backslash, the root's being that one), the free space of the
; current drive and the free expanded memory. The first character of the
; command tail goes in front of every name, so that two readings stay apart:
; NOW B > B.BAT writes "set BYEAR=2026" and so on.
        cpu 386
        org 100h
        cld
        mov al, [82h]
        mov [prefix], al

        mov ah, 2Ah             ; get date: CX year, DH month, DL day, AL weekday
        int 21h
        mov [weekday], al
        mov [day], dl
        mov [month], dh
        mov [year], cx
        mov ah, 2Ch             ; get time: CH hour, CL minute, DH second
        int 21h
        mov [hour], ch
        mov [minute], cl
        mov [second], dh

        mov si, n_year
        movzx eax, word [year]
        call number_line
        mov si, n_month
        movzx eax, byte [month]
        call number_line
        mov si, n_dom
        movzx eax, byte [day]
        call number_line
        mov si, n_dow
        call name
        movzx bx, byte [weekday]
        shl bx, 1
        mov si, [days + bx]
        call text
        call line_end
        mov si, n_hour
        movzx eax, byte [hour]
        call number_line
        mov si, n_minute
        movzx eax, byte [minute]
        call number_line
        mov si, n_second
        movzx eax, byte [second]
        call number_line

        mov si, n_disk          ; get current disk: AL, 0 = A
        call name
        mov ah, 19h
        int 21h
        add al, 'A'
        call char
        mov al, ':'
        call char
        call line_end

        mov si, n_dir           ; get current directory of the default drive
        call name
        mov ah, 47h
        xor dl, dl
        mov si, path
        int 21h
        mov al, '\'
        call char
        mov si, path
        cmp byte [si], 0        ; the root is the one backslash
        je .root
        call text
        mov al, '\'
        call char
.root:  call line_end

        mov si, n_space         ; free space: AX sectors per cluster, BX free
        call name               ; clusters, CX bytes per sector
        mov ah, 36h
        xor dl, dl
        int 21h
        xor edi, edi
        cmp ax, 0FFFFh
        je .space
        mul cx                  ; bytes per cluster, low 16 bits
        movzx edi, ax
        movzx ebx, bx
        imul edi, ebx
.space: mov eax, edi
        call number
        call line_end

        xor ebp, ebp            ; free expanded memory, 0 without a manager
        call ems_status
        jnz .ems
        mov ah, 42h
        int 67h
        test ah, ah
        jnz .ems
        movzx ebp, bx
        shl ebp, 14
.ems:   mov si, n_emm
        mov eax, ebp
        call number_line

        mov ax, 4C00h
        int 21h

; "set ", the prefix and the name at SI, "=", then the number in EAX and CR LF
number_line:
        push eax
        call name
        pop eax
        call number
line_end:
        mov al, 13
        call char
        mov al, 10
char:   mov dl, al
        mov ah, 02h
        int 21h
        ret

name:   push si
        mov si, set_word
        call text
        mov al, [prefix]
        call char
        pop si
        call text
        mov al, '='
        jmp char

text:   lodsb
        test al, al
        jz .done
        call char
        jmp text
.done:  ret

; EAX as decimal digits
number: mov ecx, 10
        xor bx, bx
.split: xor edx, edx
        div ecx
        push dx
        inc bx
        test eax, eax
        jnz .split
.put:   pop ax
        add al, '0'
        call char
        dec bx
        jnz .put
        ret

%include "EMS.INC"

set_word: db 'set ', 0
n_year:   db 'YEAR', 0
n_month:  db 'MONTH', 0
n_dom:    db 'DOM', 0
n_dow:    db 'DOW', 0
n_hour:   db 'HOUR', 0
n_minute: db 'MINUTE', 0
n_second: db 'SECOND', 0
n_disk:   db 'DISK', 0
n_dir:    db 'DIR', 0
n_space:  db 'SPACE', 0
n_emm:    db 'EMMFREE', 0
days:     dw d0, d1, d2, d3, d4, d5, d6
d0: db 'SUNDAY', 0
d1: db 'MONDAY', 0
d2: db 'TUESDAY', 0
d3: db 'WEDNESDAY', 0
d4: db 'THURSDAY', 0
d5: db 'FRIDAY', 0
d6: db 'SATURDAY', 0
prefix:  db 0
weekday: db 0
day:     db 0
month:   db 0
second:  db 0
hour:    db 0
minute:  db 0
year:    dw 0
path:    times 64 db 0
