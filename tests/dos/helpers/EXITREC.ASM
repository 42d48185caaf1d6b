; EXITREC I   stays resident and records the exit code of every program
;             named MAVO (the name in its memory control block) that ends
;             with interrupt 21h function 4Ch.
; EXITREC     ends with the exit code recorded last and forgets it; with 0
;             when none was recorded since. 255 when the resident part is
;             not there.
; FreeCOM's LOADHIGH (LH) leaves the errorlevel as the command before it
; left it, whatever the program it loaded returned; a line `@EXITREC` behind
; `LH MAVO ...` gives the batch file MAVO's own exit code for its `if
; errorlevel`.
        org 100h
        cpu 386
        jmp start

        db 'EXITREC!'           ; right in front of the hook
hook:   cmp ah, 4Ch
        jne .chain
        push ax
        push bx
        push ds
        mov ah, 62h             ; the prefix of the program that ends
        pushf
        call far [cs:old21]
        dec bx
        mov ds, bx
        cmp dword [8], 'MAVO'
        jne .other
        cmp byte [12], 0
        jne .other
        pop ds
        pop bx
        pop ax
        mov [cs:code], al
        mov byte [cs:have], 1
        jmp .chain
.other: pop ds
        pop bx
        pop ax
.chain: jmp far [cs:old21]
old21:  dd 0
code:   db 0
have:   db 0
resident_end:

start:  mov ax, 3521h
        int 21h
        mov si, 81h
        call skip
        mov al, [si]
        and al, 0DFh
        cmp al, 'I'
        je install
.read:  mov al, 255             ; read: the resident part must be there
        cmp dword [es:bx - 8], 'EXIT'
        jne .end
        cmp dword [es:bx - 4], 'REC!'
        jne .end
        xor al, al
        xchg al, [es:bx + (have - hook)]
        test al, al
        jz .end
        mov al, [es:bx + (code - hook)]
.end:   mov ah, 4Ch
        int 21h

install:
        mov al, 21h
        mov dx, hook
        mov di, old21
        call hook_vector
        mov dx, (resident_end - $$ + 100h + 15) / 16
        jmp stay_resident

%include "DOSLIB.INC"
