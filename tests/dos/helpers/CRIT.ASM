; A program that meets a critical error and then asks for keys, as a SENDKEY
; child does while the feeder is in:
;   CRIT O path n   opens the file (int 21h 3D00h): on a drive without a
;                   disk DOS calls the critical-error handler, the one the
;                   program inherited; writes "open ok" or "open error N".
;   CRIT E hh n     calls that handler itself (int 24h), as DOS does for a
;                   read error on drive B: ("drive not ready"), with AH = hh
;                   (hex): the answers allowed in bits 3 to 5 (08h Fail,
;                   10h Retry, 20h Ignore); writes "answer N", the handler's
;                   AL. So the allowed answers can be chosen, which a real
;                   error does not let one do.
; Then it takes n keys: for each it checks for a key (int 16h 01h) until
; one waits, then reads it (00h); after 60000 checks without one it writes
; '-' for it. The keys follow as " keys " and their characters, then CR LF,
; on standard output.
        cpu 386
        org 100h
        cld
        mov si, 81h
        call skip
        lodsb
        and al, 0DFh
        mov [mode], al
        call skip
        cmp al, 'E'
        je raise
        cmp al, 'O'
        jne usage
        mov di, path
.path:  lodsb
        cmp al, ' '
        jbe .named
        stosb
        jmp .path
.named: mov byte [di], 0
        dec si
        push si
        mov ax, 3D00h
        mov dx, path
        int 21h
        pop si
        mov di, out
        jc .error
        mov bx, ax
        mov ah, 3Eh
        int 21h
        push si
        mov si, open_ok
        call copy_text
        pop si
        jmp take_keys
.error: push si
        movzx ebx, ax
        mov si, open_error
        call copy_text
        mov eax, ebx
        call decimal
        pop si
        jmp take_keys

raise:  call hex
        mov [allowed], al
        push si
        mov ah, [allowed]
        mov al, 1               ; drive B:
        mov di, 2               ; drive not ready
        mov bp, cs
        mov si, header
        int 24h
        push cs
        pop ds
        push cs
        pop es
        cld
        movzx eax, al
        mov di, out
        mov si, answer
        call copy_text
        call decimal
        pop si

take_keys:
        push di
        call skip
        call number
        pop di
        mov cx, ax
        mov si, keys_text
        call copy_text
        jcxz .done
.key:   mov bx, 60000
.check: mov ah, 01h
        int 16h
        jnz .read
        dec bx
        jnz .check
        mov al, '-'
        jmp .put
.read:  xor ah, ah
        int 16h
.put:   stosb
        loop .key
.done:  mov dx, out
        jmp print_line_done

usage:  mov dx, usage_text
        mov ah, 09h
        int 21h
        jmp fail

; Two hex digits at SI into AL.
hex:    xor ax, ax
        mov cx, 2
.digit: shl al, 4
        mov bl, [si]
        inc si
        or bl, 20h
        sub bl, '0'
        cmp bl, 9
        jbe .add
        sub bl, 'a' - '0' - 10
.add:   or al, bl
        loop .digit
        ret

%include "DOSLIB.INC"

open_ok:    db 'open ok', 0
open_error: db 'open error ', 0
answer:     db 'answer ', 0
keys_text:  db ' keys ', 0
usage_text: db 'usage: CRIT O path n | CRIT E hh n', 13, 10, '$'
; A block device's header as the handler may read it: no next driver, the
; attribute word 0 (a block device), no routines, one unit.
header: dd -1
        dw 0, 0, 0
        db 1
        times 7 db 0
mode:    db 0
allowed: db 0
path:    times 80 db 0
out:     times 100 db 0
