; UMBFILL N   takes every upper memory block for good but N paragraphs: it
; allocates all of upper memory (strategy "upper memory only", the blocks
; linked in), cuts N paragraphs off the end of the largest block it got and
; gives them back, so that the largest free upper memory block is then N
; paragraphs, and names DOS (owner 0008h) the owner of the blocks it keeps,
; so that they stay taken after it ends. A program loaded high afterwards
; finds N paragraphs of upper memory. The strategy and the link are put
; back as they were.
; Writes "left N of T" (T: the paragraphs of upper memory it found free)
; and CR LF; "short T" and exit code 1 when the largest block cannot give
; N paragraphs and a control block; "none" and exit code 1 when there is
; no upper memory at all.
        org 100h
        cpu 386
MAX_BLOCKS equ 64
        cld
        mov si, 81h
        call skip
        call number
        mov [want], ax

        mov ax, 5800h           ; strategy
        int 21h
        mov [strategy], ax
        mov ax, 5802h           ; link state
        int 21h
        mov [link], al
        mov ax, 5803h
        mov bx, 1
        int 21h
        mov ax, 5801h
        mov bx, 40h             ; upper memory only, first fit
        int 21h

        xor si, si              ; blocks taken, times 2
.take:  cmp si, MAX_BLOCKS * 2
        jae .taken
        mov ah, 48h
        mov bx, 0FFFFh
        int 21h                 ; fails; BX = the largest block
        test bx, bx
        jz .taken
        mov cx, bx
        mov ah, 48h
        int 21h
        jc .taken
        cmp ax, 0A000h          ; a strategy that fell back to low memory
        jae .upper
        mov es, ax
        mov ah, 49h
        int 21h
        jmp .taken
.upper: mov [blocks + si], ax
        mov [sizes + si], cx
        add [found], cx
        add si, 2
        jmp .take
.taken: mov [count], si
        test si, si
        jnz .some
        mov dx, none_text
        mov cx, none_end - none_text
        mov byte [code], 1
        jmp .restore

.some:  xor bx, bx              ; the largest block taken
        xor di, di
.scan:  mov ax, [sizes + bx]
        cmp ax, [sizes + di]
        jbe .smaller
        mov di, bx
.smaller:
        add bx, 2
        cmp bx, si
        jb .scan
        mov bx, [sizes + di]
        mov ax, [want]
        test ax, ax
        jz .own
        inc ax                  ; the N paragraphs and their control block
        cmp bx, ax
        jbe .short
        sub bx, ax
        mov es, [blocks + di]
        mov ah, 4Ah
        int 21h
        jc .short
.own:   xor bx, bx              ; every block kept is DOS's from now on
.mark:  mov ax, [blocks + bx]
        dec ax
        mov es, ax
        mov word [es:1], 8
        add bx, 2
        cmp bx, [count]
        jb .mark
        push cs
        pop es
        mov di, text
        mov eax, 'left'
        stosd
        mov al, ' '
        stosb
        movzx eax, word [want]
        call decimal
        mov eax, ' of '
        stosd
        movzx eax, word [found]
        call decimal
        jmp .line

.short: xor bx, bx              ; nothing is kept
.free:  mov es, [blocks + bx]
        mov ah, 49h
        int 21h
        add bx, 2
        cmp bx, [count]
        jb .free
        mov byte [code], 1
        push cs
        pop es
        mov di, text
        mov eax, 'shor'
        stosd
        mov ax, 't '
        stosw
        movzx eax, word [found]
        call decimal
.line:  mov word [di], 0A0Dh
        add di, 2
        mov dx, text
        mov cx, di
        sub cx, dx

.restore:
        push cs
        pop es
        push cx
        push dx
        mov ax, 5801h
        mov bx, [strategy]
        int 21h
        movzx bx, byte [link]
        mov ax, 5803h
        int 21h
        pop dx
        pop cx
        mov bx, 1
        mov ah, 40h
        int 21h
        mov ah, 4Ch
        mov al, [code]
        int 21h

%include "DOSLIB.INC"

none_text: db 'none', 13, 10
none_end:
code:   db 0
found:  dw 0

        section .bss
want:     resw 1
strategy: resw 1
link:     resb 1
count:    resw 1
blocks:   resw MAX_BLOCKS
sizes:    resw MAX_BLOCKS
text:     resb 40
