; TIMEUP seconds [mark]
;                  stays resident and, once the seconds have passed, writes
;                  the 80x25 text screen (4000 bytes from B800:0000) to
;                  C:\TIMEUP.BIN, once. For a batch file that hangs: the
;                  machine that runs it has no monitor to read the screen
;                  from, so it saves the screen itself before it is ended.
;                  The mark, up to 16 bytes in hexadecimal digits, goes
;                  into video memory right behind the screen (B800:0FA0,
;                  which page 0 does not show), so that whoever reads the
;                  emulator's memory from outside can find the screen even
;                  when DOS never becomes free. A mode set (the shell's CLS
;                  is one) clears video memory, so every video BIOS call
;                  through int 10h writes the mark again on its way back.
;                  The program keeps the mark inverted, so that its bytes
;                  lie in video memory alone.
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
old10:          dd 0
mark:           times 16 db 0       ; inverted
mark_length:    dw 0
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

int10:
        pushf
        call far [cs:old10]
        call write_mark
        retf 2                      ; with the flags the BIOS left

; Writes the mark behind the screen; keeps every register and flag.
write_mark:
        pushf
        push ax
        push cx
        push si
        push di
        push es
        cld
        mov ax, 0B800h
        mov es, ax
        mov di, 0FA0h
        mov si, mark
        mov cx, [cs:mark_length]
        jcxz .done
.byte:  mov al, [cs:si]
        not al
        stosb
        inc si
        loop .byte
.done:  pop es
        pop di
        pop si
        pop cx
        pop ax
        popf
        ret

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
        push ax
        call skip
        mov di, mark
.mark:  cmp di, mark + 16
        je .marked
        call hex_digit
        jc .marked
        shl al, 4
        mov ah, al
        call hex_digit
        jc .marked
        or al, ah
        not al
        stosb
        jmp .mark
.marked:
        sub di, mark
        mov [mark_length], di
        call write_mark
        pop ax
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
        mov ax, 3510h
        int 21h
        mov [old10], bx
        mov [old10 + 2], es
        mov dx, int1c
        mov ax, 251Ch
        int 21h
        mov dx, int28
        mov ax, 2528h
        int 21h
        cmp word [mark_length], 0
        je .unhooked
        mov dx, int10
        mov ax, 2510h
        int 21h
.unhooked:
        mov dx, install + 15
        shr dx, 4
        jmp stay_resident

; The value of the hexadecimal digit at SI in AL, SI behind it; carry set
; and SI kept when there is none.
hex_digit:
        mov al, [si]
        sub al, '0'
        cmp al, 9
        jbe .digit
        and al, 0DFh                ; a-f as A-F ('a' - '0' has bit 5 set)
        sub al, 'A' - '0'
        cmp al, 5
        ja .none
        add al, 10
.digit: inc si
        clc
        ret
.none:  stc
        ret

usage:  mov dx, usage_text
        mov cx, usage_length
        mov bx, 2
        mov ah, 40h
        int 21h
        jmp fail

%include "DOSLIB.INC"

usage_text:     db 'usage: TIMEUP seconds [mark]', 13, 10
usage_length    equ $ - usage_text
