; REENTER way n FILE   reads n keys (at most 60) while two hooks of its own
; stand in front of whatever handles interrupt 16h, as a resident program
; that chains the keyboard might:
;   int 16h  enables interrupts, then calls the old handler (pushf and a
;            far call) and returns with the flags it gave back, but with
;            the direction flag clear, as a handler written in C might;
;   int 1Ch  asks int 16h whether a key waits (function 01h) on every
;            timer tick, through the hook above, keeping every register.
; So a tick can come while the keyboard handler is busy with one of the
; program's own calls, and enter it again. Before each key the program
; asks whether one waits until more than 18 ticks (a second) have passed
; (so that many ticks land inside a call), then reads it:
;   B  with int 16h 01h, then 00h: a word a key;
;   D  with int 21h 0Bh, then 08h: a byte a key. Each 0Bh is made with the
;      direction flag set and known values in EBX, ECX, EDX, ESI, EDI, EBP,
;      DS and ES; any of them changed, or the direction flag clear, ends
;      the reading with the letter R in the file.
; It writes what it read to FILE. When no key has come after five seconds
; (91 ticks), or the ticks do not come (400 million checks), it gives up:
; the file then ends with the letter T. Both hooks come out before it
; ends, the tick's first; the exit code is 0.
        org 100h
        cpu 386
start:
        mov si, 81h
        call skip
        lodsb
        and al, 0DFh
        mov [way], al
        call count_and_name
        mov [count], ax
        mov [name], dx
        mov al, 16h
        mov dx, int16
        mov di, old16
        call hook_vector
        mov al, 1Ch
        mov dx, int1c
        mov di, old1c
        call hook_vector
        push cs
        pop es
        mov di, out_buffer

next:   cld
        cmp word [count], 0
        je finish
        dec word [count]
        mov bx, [ticks]
        lea dx, [bx + 91]
        add bx, 18
        mov [early], bx
        mov [late], dx
        mov dword [checks], 400000000
.ask:   dec dword [checks]
        jz gave_up
        call check
        jz .none
        mov bx, [early]
        cmp bx, [ticks]
        jns .ask                        ; a key, but too early
        cmp byte [way], 'D'
        je .dos
        mov ah, 00h
        int 16h
        cld
        stosw
        jmp next
.dos:   mov ah, 08h
        int 21h
        cld
        stosb
        jmp next
.none:  mov dx, [late]
        cmp dx, [ticks]
        jns .ask
gave_up:
        mov al, 'T'
        stosb

finish: ; The tick's hook first: from then on nothing calls int 16h but
        ; the program itself.
        cld
        push ds
        lds dx, [old1c]
        mov ax, 251Ch
        int 21h
        pop ds
        push ds
        lds dx, [old16]
        mov ax, 2516h
        int 21h
        pop ds
        mov cx, di
        sub cx, out_buffer
        mov dx, [name]
        mov si, out_buffer
        call save_file
        jmp done

; Asks whether a key waits, in the way chosen: zero flag clear when one
; does. Keeps DI.
check:  cmp byte [way], 'D'
        je .dos
        mov ah, 01h
        int 16h
        ret
.dos:   push di
        mov ebx, 0B0B1B2B3h
        mov ecx, 0C0C1C2C3h
        mov edx, 0D0D1D2D3h
        mov esi, 05050515h
        mov edi, 0D0D1D2D5h
        mov ebp, 0B0B1B2B5h
        mov ax, 0B800h
        mov es, ax
        mov ah, 0Bh
        std
        int 21h
        pushf
        pop word [cs:flags]
        cld
        test word [cs:flags], 400h
        jz .bad
        cmp ebx, 0B0B1B2B3h
        jne .bad
        cmp ecx, 0C0C1C2C3h
        jne .bad
        cmp edx, 0D0D1D2D3h
        jne .bad
        cmp esi, 05050515h
        jne .bad
        cmp edi, 0D0D1D2D5h
        jne .bad
        cmp ebp, 0B0B1B2B5h
        jne .bad
        mov bx, es
        cmp bx, 0B800h
        jne .bad
        mov bx, ds
        mov cx, cs
        cmp bx, cx
        jne .bad
        push cs
        pop es
        pop di
        test al, al
        ret
.bad:   push cs
        pop ds
        push cs
        pop es
        pop di
        pop ax                          ; check's return address
        mov al, 'R'
        stosb
        jmp finish

int16:  sti
        pushf
        call far [cs:old16]
        cld
        retf 2

int1c:  pushad
        push ds
        push es
        push fs
        push gs
        inc word [cs:ticks]
        mov ah, 01h
        int 16h
        pop gs
        pop fs
        pop es
        pop ds
        popad
        jmp far [cs:old1c]

old16:  dd 0
old1c:  dd 0
ticks:  dw 0
flags:  dw 0

%include "DOSLIB.INC"

        section .bss
way:            resb 1
count:          resw 1
name:           resw 1
early:          resw 1
late:           resw 1
checks:         resd 1
out_buffer:     resb 130
