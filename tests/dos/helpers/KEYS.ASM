; KEYS R n   reads n keys through interrupt 16h, functions 00h and 10h in
;            turn, and writes each key code (a word) to standard output.
; KEYS P n   for each of n keys polls with functions 01h and 11h in turn,
;            counting the checks that find no key, until one reports a key,
;            then reads it with function 00h; writes three words per key:
;            the count, the code the check reported and the code read. After
;            60000 checks without a key it gives up: 60000, FFFFh, FFFFh.
; Every call is made with known values in all other registers, and each
; register is compared afterwards: EAX's upper half, EBX, ECX, EDX, ESI, EDI,
; EBP, SP, DS, ES, FS, GS. Every call is made with carry and direction set
; and interrupts off. A read must give back the caller's flags (carry,
; direction and interrupt flag as they were set for the call); a check must
; return with interrupts enabled and the direction flag as it was.
; KEYS Q n   as P, without the tests of the flags: for the machine's own
;            keyboard handler, which has its own ways with them.
; KEYS S n   asks n times for the shift state (function 02h), which a feeder
;            hands on; writes no codes.
; After the codes the program writes "ok" or "bad" and CR LF.
        org 100h
        cpu 386
start:
        mov si, 81h
        call skip
        lodsb
        and al, 0DFh
        cmp al, 'Q'
        jne .mode
        mov byte [loose], 1
        mov al, 'P'
.mode:  mov [mode], al
        call skip
        call number
        cmp ax, 60                      ; what the output buffer holds
        jbe .keep
        mov ax, 60
.keep:  mov [count], ax
        mov di, out_buffer

next_key:
        cmp word [count], 0
        je finish
        dec word [count]
        cmp byte [mode], 'P'
        je poll
        cmp byte [mode], 'S'
        je shift
        mov ah, [read_function]
        xor byte [read_function], 10h
        call service
        stosw
        jmp next_key

shift:
        mov ah, 02h
        call service
        jmp next_key

poll:
        mov word [checks], 0
.again: mov ah, [check_function]
        xor byte [check_function], 10h
        call service
        test word [flags], 40h          ; zero flag: no key
        jz .available
        inc word [checks]
        cmp word [checks], 60000
        jb .again
        mov ax, [checks]
        stosw
        mov ax, 0FFFFh
        stosw
        stosw
        jmp finish
.available:
        mov [peeked], ax
        mov ah, 00h
        call service
        mov bx, ax
        mov ax, [checks]
        stosw
        mov ax, [peeked]
        stosw
        mov ax, bx
        stosw
        jmp next_key

finish:
        mov si, ok_text
        cmp byte [bad], 0
        je .copy
        mov si, bad_text
.copy:  lodsb
        stosb
        test al, al
        jnz .copy
        dec di
        mov cx, di
        sub cx, out_buffer
        mov dx, out_buffer
        mov bx, 1
        mov ah, 40h
        int 21h
        mov ax, 4C00h
        int 21h

; Calls interrupt 16h with function AH; returns its AX, and its flags in
; [flags]. Marks [bad] when a register or flag is not as it should be.
service:
        push ds
        push es
        push fs
        push gs
        pushad
        mov [cs:function], ah
        mov [cs:stack_before], sp
        mov eax, 0A5C30000h
        mov ah, [cs:function]
        mov ebx, 11223344h
        mov ecx, 55667788h
        mov edx, 99AABBCCh
        mov esi, 13579BDFh
        mov edi, 2468ACE0h
        mov ebp, 0F1E2D3Ch
        push ax
        mov ax, 1357h
        mov es, ax
        mov fs, ax
        mov gs, ax
        mov ax, 2468h
        mov ds, ax
        pop ax
        stc
        std
        cli
        int 16h
        pushf
        pop word [cs:flags]
        sti
        cld
        mov [cs:result], eax
        cmp ebx, 11223344h
        jne .bad
        cmp ecx, 55667788h
        jne .bad
        cmp edx, 99AABBCCh
        jne .bad
        cmp esi, 13579BDFh
        jne .bad
        cmp edi, 2468ACE0h
        jne .bad
        cmp ebp, 0F1E2D3Ch
        jne .bad
        cmp sp, [cs:stack_before]
        jne .bad
        shr eax, 16
        cmp ax, 0A5C3h
        jne .bad
        mov ax, ds
        cmp ax, 2468h
        jne .bad
        mov ax, es
        cmp ax, 1357h
        jne .bad
        mov ax, fs
        cmp ax, 1357h
        jne .bad
        mov ax, gs
        cmp ax, 1357h
        jne .bad
        cmp byte [cs:loose], 0
        jne .good
        mov ax, [cs:flags]
        test byte [cs:function], 1
        jnz .checked
        and ax, 0601h                   ; interrupt, direction, carry
        cmp ax, 0401h
        jne .bad
        jmp .good
.checked:
        and ax, 0600h                   ; interrupt, direction
        cmp ax, 0600h
        je .good
.bad:   mov byte [cs:bad], 1
.good:  popad
        pop gs
        pop fs
        pop es
        pop ds
        mov ax, [result]
        ret

%include "DOSLIB.INC"

read_function:  db 00h
check_function: db 01h
bad:            db 0
loose:          db 0
ok_text:        db 'ok', 13, 10, 0
bad_text:       db 'bad', 13, 10, 0

        section .bss
mode:           resb 1
function:       resb 1
count:          resw 1
checks:         resw 1
peeked:         resw 1
flags:          resw 1
stack_before:   resw 1
result:         resd 1
out_buffer:     resb 400
