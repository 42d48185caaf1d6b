; ENVPUT NAME=VALUE   appends the first word of its command tail (up to a
; blank or the tail's end) as an entry to the
; environment of the program that started it (the parent prefix at 16h of
; its own, that prefix's word at 2Ch), as programs that set variables for a
; batch file commonly do: the entry and its NUL where the entries ended, and
; the terminating NUL behind it. The bytes behind that are left as they
; were, the count of texts that DOS keeps behind the entries among them.
; Writes "put" and CR LF when the entry fitted the block (from its control
; block), else "full".
        org 100h
        cpu 386

start:
        cld
        mov si, 81h
.blank: lodsb                           ; the tail without its leading blanks
        cmp al, ' '
        je .blank
        dec si
        mov es, [16h]
        mov es, [es:2Ch]
        mov ax, es
        dec ax
        push es
        mov es, ax
        mov cx, [es:3]
        pop es
        shl cx, 4                       ; the block's size in bytes
        xor di, di
.entry: cmp byte [es:di], 0             ; where the entries end
        je .end
.skip:  inc di
        cmp di, cx
        jae .full
        cmp byte [es:di - 1], 0
        jne .skip
        jmp .entry
.end:   mov bx, si                      ; the word's length
.len:   cmp byte [bx], 0Dh
        je .measured
        cmp byte [bx], ' '
        je .measured
        inc bx
        jmp .len
.measured:
        sub bx, si
        lea ax, [di + bx + 2]
        cmp ax, cx
        ja .full
.copy:  lodsb
        cmp al, 0Dh
        je .copied
        cmp al, ' '
        je .copied
        stosb
        jmp .copy
.copied:
        xor ax, ax
        stosw                           ; the entry's NUL and the terminating one
        mov dx, t_put
        mov di, t_put + 3
        jmp print_line_done
.full:  mov dx, t_full
        mov di, t_full + 4
        jmp print_line_done

t_put   db 'put', 0, 0
t_full  db 'full', 0, 0

%include "DOSLIB.INC"
