; WHERE P   writes where things sit in memory as "set" lines for a batch
; file, every name with the first character of the command tail in front
; (WHERE M > M.BAT writes "set MSELF=..."):
;   SELF    the segment of this program's prefix (hex, four digits)
;   PARENT  the segment of the prefix of the program that started it: the
;           command interpreter, or MAVO when MAVO's sendkey started it
;   PENV    the segment of the parent's environment (offset 2Ch of its
;           prefix)
;   PENVB   the size of that environment block in bytes, from its memory
;           control block (decimal)
;   UPPER   how many blocks of the memory control block chain lie at A000h
;           or above (upper memory blocks; decimal)
;   UMBFREE the largest free upper memory block in paragraphs (decimal)
; A segment of A000h or above lies in upper memory. The chain is walked
; with the upper memory blocks linked in (function 5803h), and the link is
; put back as it was.
        org 100h
        cpu 386
        cld
        mov al, [82h]
        mov [prefix], al

        mov ax, 5802h           ; link state of the upper memory blocks
        int 21h
        mov [link], al
        mov ax, 5803h
        mov bx, 1
        int 21h

        mov ah, 52h             ; list of lists: the first control block
        int 21h
        mov ax, [es:bx - 2]
        xor cx, cx              ; blocks walked
.block: mov es, ax
        mov dl, [es:0]
        cmp dl, 'M'
        je .known
        cmp dl, 'Z'
        jne .walked
.known: mov bx, [es:3]
        cmp ax, 0A000h
        jb .next
        inc word [upper]
        cmp word [es:1], 0
        jne .next
        cmp bx, [umbfree]
        jbe .next
        mov [umbfree], bx
.next:  cmp dl, 'Z'
        je .walked
        inc cx
        cmp cx, 1000
        ja .walked
        add ax, bx
        inc ax
        jmp .block
.walked:
        movzx bx, byte [link]
        mov ax, 5803h
        int 21h

        push cs
        pop es
        mov di, text
        mov si, n_self
        mov ax, cs
        call hex_line
        mov si, n_parent
        mov ax, [16h]
        call hex_line
        mov fs, [16h]
        mov si, n_penv
        mov ax, [fs:2Ch]
        call hex_line
        mov ax, [fs:2Ch]
        dec ax
        mov fs, ax
        movzx eax, word [fs:3]
        shl eax, 4
        mov si, n_penvb
        call decimal_line
        mov si, n_upper
        movzx eax, word [upper]
        call decimal_line
        mov si, n_umbfree
        movzx eax, word [umbfree]
        call decimal_line
        mov dx, text
        mov cx, di
        sub cx, dx
        jmp print_done

; "set ", the prefix character and the name at SI up to its "=".
name:   mov eax, 'set '
        stosd
        mov al, [prefix]
        stosb
.copy:  lodsb
        stosb
        cmp al, '='
        jne .copy
        ret

; A line of the name at SI and AX as four hex digits.
hex_line:
        push ax
        call name
        pop ax
        mov cx, 4
.digit: rol ax, 4
        mov bl, al
        and bl, 0Fh
        add bl, '0'
        cmp bl, '9'
        jbe .put
        add bl, 'A' - '9' - 1
.put:   mov [di], bl
        inc di
        loop .digit
        mov word [di], 0A0Dh
        add di, 2
        ret

; A line of the name at SI and EAX in decimal.
decimal_line:
        push eax
        call name
        pop eax
        call decimal
        mov word [di], 0A0Dh
        add di, 2
        ret

%include "DOSLIB.INC"

n_self:    db 'SELF='
n_parent:  db 'PARENT='
n_penv:    db 'PENV='
n_penvb:   db 'PENVB='
n_upper:   db 'UPPER='
n_umbfree: db 'UMBFREE='
upper:     dw 0
umbfree:   dw 0

        section .bss
prefix: resb 1
link:   resb 1
text:   resb 256
