; STACKUSE FILE TAIL...  runs FILE (a full name such as C:\MAVO.COM) with the
; command tail TAIL and, once it has ended, writes the first 32 KB of the
; segment it ran in to C:\STACKUSE.BIN: the memory is free then but not yet
; overwritten, so the parts of the loaded image that the program never wrote
; still hold the file's bytes, and a comparison with the file shows how deep
; its stacks went. The program's segment is its prefix, which a hook on
; interrupt 21h asks DOS for (function 62h) at the first call that does not
; come from this program; later calls go straight on to the previous
; handler, using none of the caller's stack.
;
; The file starts with a header of 16 bytes: the segment (0 when the program
; never called DOS), the return code and termination type from function 4Dh
; (a word), and the error of function 4Bh (0: the program ran); the dump
; follows. The exit code is the program's return code, 255 when DOS refused
; to load it.
        org 100h
        cpu 386
DUMP_BYTES equ 8000h
start:
        mov sp, stack_top
        mov bx, program_end
        call keep_program

        mov si, 81h
        mov di, path
        mov bx, tail
        call take_program

        mov al, 21h
        mov dx, hook
        mov di, old21
        call hook_vector

        mov bx, parameters
        mov dx, path
        call run_program
        mov byte [exit_code], 255
        jnc .ran
        mov [exec_error], ax
        jmp .unhook
.ran:   mov ah, 4Dh
        int 21h
        mov [child_code], ax
        mov [exit_code], al
.unhook:
        push ds
        lds dx, [old21]
        mov ax, 2521h
        int 21h
        pop ds

        mov dx, dump_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc fail
        mov bx, ax
        mov dx, header
        mov cx, 16
        mov ah, 40h
        int 21h
        jc fail
        mov ax, [header]
        test ax, ax
        jz .close
        push ds
        mov ds, ax
        xor dx, dx
        mov cx, DUMP_BYTES
        mov ah, 40h
        int 21h
        pop ds
        jc fail
.close: mov ah, 3Eh
        int 21h
        mov al, [exit_code]
        mov ah, 4Ch
        int 21h

%include "DOSLIB.INC"

; Interrupt 21h hook: notes the prefix of the first caller from outside.
hook:
        cmp word [cs:header], 0
        jne .chain
        push bp
        mov bp, sp
        push ax
        mov ax, cs
        cmp ax, [bp + 4]        ; the caller's CS (BP, IP, CS, flags)
        je .own
        push bx
        mov ah, 62h
        pushf
        call far [cs:old21]
        mov ax, cs
        cmp bx, ax
        je .mine
        mov [cs:header], bx
.mine:  pop bx
.own:   pop ax
        pop bp
.chain: jmp far [cs:old21]

dump_name:   db 'C:\STACKUSE.BIN', 0
parameters:  dw 0
             dw tail, 0
             dw fcb, 0
             dw fcb, 0
fcb:         db 0, '           '
             times 25 db 0
header:      dw 0               ; the program's segment
child_code:  dw 0
exec_error:  dw 0
             times 10 db 0

        section .bss
old21:       resd 1
exit_code:   resb 1
path:        resb 128
tail:        resb 130
             alignb 2
             resb 512
stack_top:
program_end:
