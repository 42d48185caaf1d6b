; MEMKEPT options...  runs C:\MAVO.COM with the same command tail and
; measures how much memory MAVO keeps while it runs: when MAVO asks DOS to
; terminate (interrupt 21h function 4Ch), a hook on interrupt 21h walks the
; memory control block chain and finds the block that holds MAVO's program
; segment prefix. Its size in paragraphs (the prefix included, the control
; block not) goes to C:\MEMKEPT.TXT as decimal text and CR LF; "none" when
; MAVO never terminated through function 4Ch. Exit code 1 when MAVO could
; not be started.
        org 100h
start:
        mov sp, stack_top
        mov bx, program_end
        call keep_program

        mov al, 21h             ; hook interrupt 21h
        mov dx, hook
        mov di, old21
        call hook_vector

        mov bx, parameters      ; the child gets this program's tail and FCBs
        mov dx, mavo_path
        call run_program
        sbb al, al              ; carry of function 4Bh: 0 or FFh
        and al, 1
        mov [exit_code], al

        push ds
        lds dx, [old21]
        mov ax, 2521h
        int 21h
        pop ds

        mov di, text            ; the figure, or "none"
        cmp byte [measured], 0
        je .none
        movzx eax, word [kept]
        call decimal
        jmp .write
.none:  mov word [di], 'no'
        mov word [di + 2], 'ne'
        add di, 4
.write: mov word [di], 0A0Dh
        add di, 2
        mov dx, result_path
        mov si, text
        mov cx, di
        sub cx, si
        call save_file
        mov al, [exit_code]
        mov ah, 4Ch
        int 21h

%include "DOSLIB.INC"

; Interrupt 21h hook: measures on the first function 4Ch, then goes on to
; the previous handler in every case.
hook:
        cmp ah, 4Ch
        jne .chain
        cmp byte [cs:measured], 0
        jne .chain
        push ax
        push bx
        push cx
        push dx
        push si
        push es
        mov ah, 62h             ; the terminating program's prefix
        pushf
        call far [cs:old21]
        mov [cs:child_psp], bx
        mov ah, 52h             ; list of lists: first control block at ES:BX-2
        pushf
        call far [cs:old21]
        mov ax, [es:bx - 2]
.walk:  mov es, ax
        mov dx, [es:3]          ; size in paragraphs
        mov cx, [es:1]          ; owner
        cmp cx, [cs:child_psp]
        jne .next
        mov si, ax
        inc si
        cmp si, cx              ; the block that starts with the prefix
        jne .next
        mov [cs:kept], dx
        mov byte [cs:measured], 1
.next:  cmp byte [es:0], 'M'
        jne .done               ; 'Z' ends the chain (anything else: broken)
        add ax, dx
        inc ax
        jmp .walk
.done:  pop es
        pop si
        pop dx
        pop cx
        pop bx
        pop ax
.chain: jmp far [cs:old21]

mavo_path:   db 'C:\MAVO.COM', 0
result_path: db 'C:\MEMKEPT.TXT', 0
parameters:  dw 0               ; environment: a copy of this program's
             dw 80h, 0          ; command tail
             dw 5Ch, 0
             dw 6Ch, 0
measured:    db 0

        section .bss
old21:       resd 1
child_psp:   resw 1
kept:        resw 1
exit_code:   resb 1
text:        resb 16
             alignb 2
             resb 512
stack_top:
program_end:
