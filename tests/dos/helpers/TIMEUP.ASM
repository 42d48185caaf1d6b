; TIMEUP seconds   stays resident and, once the seconds have passed, writes
;                  the 80x25 text screen (4000 bytes from B800:0000) to
;                  C:\TIMEUP.BIN, once. For a batch file that hangs: the
;                  machine that runs it has no monitor to read the screen
;                  from, so it saves the screen itself before it is ended.
;
; The timer tick (int 1Ch) counts the time. The file is written at the first
; moment after that when DOS may be called: at a tick that finds DOS neither
; inside a function (InDOS flag 0) nor in a critical error, or at the idle
; call that DOS makes while it waits for console input (int 28h, where the
; file functions may be used). The writing runs on its own stack and as its
; own process (so the file handle is its own), and gives both back.
        org 100h
        cpu 386
        jmp install

old1c:          dd 0
old28:          dd 0
indos:          dd 0
ticks_left:     dd 0
state:          db 0                ; 0 counting, 1 due, 2 busy or written
saved_ss:       dw 0
saved_sp:       dw 0
saved_psp:      dw 0

int1c:
        pushf
        cmp byte [cs:state], 1
        ja .chain
        je .due
        sub dword [cs:ticks_left], 1
        ja .chain
        mov byte [cs:state], 1
.due:   push ds
        push bx
        lds bx, [cs:indos]
        cmp word [bx - 1], 0        ; critical error flag, InDOS flag
        pop bx
        pop ds
        jne .chain
        call save_screen
.chain: popf
        jmp far [cs:old1c]

int28:
        pushf
        cmp byte [cs:state], 1
        jne .chain
        push ds
        push bx
        lds bx, [cs:indos]
        cmp byte [bx - 1], 0        ; critical error flag
        pop bx
        pop ds
        jne .chain
        call save_screen
.chain: popf
        jmp far [cs:old28]

; Writes the screen file; runs with interrupts off until it has its stack.
save_screen:
        cli
        mov byte [cs:state], 2
        mov [cs:saved_ss], ss
        mov [cs:saved_sp], sp
        push cs
        pop ss
        mov sp, stack_top
        sti
        pushad
        push ds
        push es
        mov ah, 51h
        int 21h
        mov [cs:saved_psp], bx
        mov bx, cs
        mov ah, 50h
        int 21h
        push cs
        pop ds
        mov dx, file_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc .back
        mov bx, ax
        push ds
        mov ax, 0B800h
        mov ds, ax
        xor dx, dx
        mov cx, 4000
        mov ah, 40h
        int 21h
        pop ds
        mov ah, 3Eh
        int 21h
.back:  mov bx, [cs:saved_psp]
        mov ah, 50h
        int 21h
        pop es
        pop ds
        popad
        cli
        mov ss, [cs:saved_ss]
        mov sp, [cs:saved_sp]
        ret

file_name:      db 'C:\TIMEUP.BIN', 0

        align 2
stack:          times 256 db 0
stack_top:

install:
        mov si, 81h
        call skip
        cmp byte [si], 13
        je usage
        call number
        movzx eax, ax
        imul eax, eax, 182          ; 18.2 ticks a second
        add eax, 9
        mov ebx, 10
        xor edx, edx
        div ebx
        inc eax
        mov [ticks_left], eax
        mov ah, 34h
        int 21h
        mov [indos], bx
        mov [indos + 2], es
        mov ax, 351Ch
        int 21h
        mov [old1c], bx
        mov [old1c + 2], es
        mov ax, 3528h
        int 21h
        mov [old28], bx
        mov [old28 + 2], es
        mov dx, int1c
        mov ax, 251Ch
        int 21h
        mov dx, int28
        mov ax, 2528h
        int 21h
        mov es, [2Ch]
        mov ah, 49h
        int 21h
        mov dx, install + 15
        shr dx, 4
        mov ax, 3100h
        int 21h

usage:  mov dx, usage_text
        mov cx, usage_length
        mov bx, 2
        mov ah, 40h
        int 21h
        jmp fail

%include "DOSLIB.INC"

usage_text:     db 'usage: TIMEUP seconds', 13, 10
usage_length    equ $ - usage_text
