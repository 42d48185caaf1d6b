; Stays resident and makes every DOS and BIOS call of one program give back
; nothing but what the function is documented to return: SCRAMBLE [seed]
; [file]. It hooks int 21h, 10h, 16h and 2Fh, and int 67h when an
; expanded-memory manager is installed; a call whose caller has, at its
; CS:0100h, the same 16 bytes as the start of the file (default
; C:\MAVO.COM) goes to the old handler and then comes back with changed
; values in the upper halves of EAX, EBX, ECX, EDX, ESI, EDI and EBP, in
; FS and GS, and in every part of AX, BX, CX, DX, SI, DI and BP that the
; function does not return (the table below), and with the direction flag
; set. DS, ES, SS, SP, CS, IP and the other flags that are not arithmetic
; ones are the caller's; the arithmetic ones (carry, zero...) are the
; function's. When such a caller shrinks a block (int 21h 4Ah), the
; paragraphs given back are overwritten at once (F4h, up to 64 KB from the
; block's start), as memory that DOS may hand on is. Every other caller,
; DOS's own calls into the BIOS among them, goes to the old handler
; untouched.
; The int 67h vector points at a stub in a paragraph of its own whose
; offset 0Ah holds the manager's device name, copied from the manager's
; segment, as a program that looks for the manager by its name there finds
; it.
; The values come from a xorshift generator seeded with the decimal seed
; (default 1), so a run can be replayed; each changed part is XORed with a
; value that is not zero, so it does change. Prints nothing; a file that
; cannot be read ends it with exit code 1 and one line.
; SCRAMBLE ?  writes "scrambled N" and CR LF: the calls the resident copy
; (found through the int 21h vector) has scrambled so far; "not resident"
; and exit code 1 when there is none.
        cpu 386
        org 100h
        jmp install

signature: db 'SCRAMBLE'
count:  dd 0                    ; the calls scrambled
old21:  dd 0
old10:  dd 0
old16:  dd 0
old2f:  dd 0
old67:  dd 0
state:  dd 1
old_size: dw 0                  ; the block's paragraphs before a shrink

; The parts of the registers a function returns (kept), as a mask.
K_AL  equ 1
K_AH  equ 2
K_BL  equ 4
K_BH  equ 8
K_CL  equ 10h
K_CH  equ 20h
K_DL  equ 40h
K_DH  equ 80h
K_SI  equ 100h
K_DI  equ 200h
K_BP  equ 400h
K_AX  equ K_AL | K_AH
K_BX  equ K_BL | K_BH
K_CX  equ K_CL | K_CH
K_DX  equ K_DL | K_DH
K_ALL equ 7FFh
; Carry, parity, adjust, zero, sign and overflow: the flags the function sets.
ARITH equ 08D5h

; The entry of each hook: the caller's own calls are scrambled, all others
; go straight on. %1 the hook, %2 the old vector, %3 the scrambling path.
%macro hook 3
%1:     pushf
        push bp
        mov bp, sp              ; [bp+4] IP, [bp+6] CS, [bp+8] FLAGS
        push ds
        mov ds, [bp+6]
        call same_marker
        pop ds
        pop bp
        jne %%pass
        popf
        jmp %3
%%pass: popf
        jmp far [cs:%2]
%endmacro

        hook int21, old21, s21
        hook int10, old10, s10
        hook int16, old16, s16
        hook int2f, old2f, s2f
        hook int67, old67, s67

; Program execution and the functions that end the program do not come
; back here: they go on untouched. The old handler gets the caller's flags.
s21:    pushf
        cmp ah, 4Bh
        je .pass
        cmp ah, 4Ch
        je .pass
        cmp ah, 31h
        je .pass
        test ah, ah
        jz .pass
        cmp ah, 4Ah
        je .resize
        popf
        push ax
        pushf
        call far [cs:old21]
        pushf
        push word t21
        jmp scramble
.pass:  popf
        jmp far [cs:old21]

.resize:
        popf
        push ax
        push ds
        push bx
        mov bx, es
        dec bx
        mov ds, bx
        mov bx, [3]
        mov [cs:old_size], bx
        pop bx
        pop ds
        pushf
        call far [cs:old21]
        pushf
        jc .kept
        call give_back
.kept:  push word t21
        jmp scramble

; After a shrink of the block at ES to BX paragraphs: F4h into every
; paragraph given back, behind the control block DOS wrote for them, up to
; 64 KB from the block's start. Keeps every register.
give_back:
        pushad
        push es
        mov dx, [cs:old_size]
        cmp dx, 1000h
        jbe .capped
        mov dx, 1000h
.capped:
        inc bx                  ; past the new control block
        mov ax, es
        add ax, bx              ; the first paragraph given back
        sub dx, bx              ; how many
        jbe .none
        cld
.para:  mov es, ax
        xor di, di
        mov cx, 16
        push ax
        mov al, 0F4h
        rep stosb
        pop ax
        inc ax
        dec dx
        jnz .para
.none:  pop es
        popad
        ret

s10:    push ax
        pushf
        call far [cs:old10]
        pushf
        push word t10
        jmp scramble

s16:    push ax
        pushf
        call far [cs:old16]
        pushf
        push word t16
        jmp scramble

s2f:    push ax
        pushf
        call far [cs:old2f]
        pushf
        push word t2f
        jmp scramble

s67:    push ax
        pushf
        call far [cs:old67]
        pushf
        push word t67
        jmp scramble

; On the stack: the table routine, the function's flags, the AX asked
; with, then the caller's IP, CS and FLAGS.
scramble:
        push ds
        pushad
        mov bp, sp
        ; [bp+0] EDI, +4 ESI, +8 EBP, +16 EBX, +20 EDX, +24 ECX, +28 EAX,
        ; +32 DS, +34 table, +36 function's flags, +38 AX asked with,
        ; +40 IP, +42 CS, +44 FLAGS
        push cs
        pop ds
        inc dword [count]
        mov ax, [bp+38]
        call word [bp+34]       ; AX = the parts kept
        mov cx, ax
        xor bx, bx
.bytes: shr cx, 1
        jc .kept
        call random
        or al, 1
        movzx di, byte [byte_at+bx]
        xor [bp+di], al
.kept:  inc bx
        cmp bx, 8
        jb .bytes
        xor bx, bx
.words: shr cx, 1
        jc .wkept
        call random
        or al, 1
        movzx di, byte [word_at+bx]
        xor [bp+di], ax
.wkept: inc bx
        cmp bx, 3
        jb .words
        xor bx, bx
.upper: call random
        or al, 1
        movzx di, byte [upper_at+bx]
        xor [bp+di], ax
        inc bx
        cmp bx, 7
        jb .upper
        call random
        mov fs, ax
        call random
        mov gs, ax
        mov ax, [bp+44]
        and ax, ~ARITH
        mov dx, [bp+36]
        and dx, ARITH
        or ax, dx
        or ax, 400h             ; the direction flag
        mov [bp+44], ax
        popad
        pop ds
        add sp, 6
        iret

; Where each part lies among the pushad words.
byte_at:  db 28, 29, 16, 17, 24, 25, 20, 21     ; AL AH BL BH CL CH DL DH
word_at:  db 4, 0, 8                            ; SI DI BP
upper_at: db 30, 18, 26, 22, 6, 2, 10           ; EAX EBX ECX EDX ESI EDI EBP

; xorshift32: EAX = the next value (EDX changed).
random: mov eax, [state]
        mov edx, eax
        shl edx, 13
        xor eax, edx
        mov edx, eax
        shr edx, 17
        xor eax, edx
        mov edx, eax
        shl edx, 5
        xor eax, edx
        mov [state], eax
        ret

; The table routines: AX the function asked for in, the parts kept out.
; A function not listed keeps all of AX to BP: only the upper halves and
; FS and GS change.
t21:    cmp ax, 4400h
        jne .list
        mov ax, K_AX | K_DX
        ret
.list:  mov si, list21
        mov cx, (list21_end - list21) / 3
        jmp find

t10:    mov si, list10
        mov cx, (list10_end - list10) / 3
        jmp find

t16:    mov si, list16
        mov cx, (list16_end - list16) / 3
        jmp find

t67:    mov si, list67
        mov cx, (list67_end - list67) / 3
        jmp find

t2f:    cmp ax, 1A00h
        jne .all
        mov ax, K_AX
        ret
.all:   mov ax, K_ALL
        ret

; Looks AH up among CX entries at SI (a function byte, a mask word).
find:   cmp [si], ah
        je .found
        add si, 3
        loop find
        mov ax, K_ALL
        ret
.found: mov ax, [si+1]
        ret

%macro fn 2
        db %1
        dw %2
%endmacro

list21: fn 01h, K_AL
        fn 02h, K_AL
        fn 06h, K_AL
        fn 07h, K_AL
        fn 08h, K_AL
        fn 09h, 0
        fn 0Ah, 0
        fn 0Bh, K_AL
        fn 0Eh, K_AL
        fn 19h, K_AL
        fn 1Ah, 0
        fn 25h, 0
        fn 2Ah, K_AL | K_CX | K_DX
        fn 2Ch, K_CX | K_DX
        fn 30h, K_AX | K_BX | K_CX
        fn 35h, K_BX
        fn 36h, K_AX | K_BX | K_CX | K_DX
        fn 3Ch, K_AX
        fn 3Dh, K_AX
        fn 3Eh, K_AX
        fn 3Fh, K_AX
        fn 40h, K_AX
        fn 41h, K_AX
        fn 42h, K_AX | K_DX     ; the new position in DX:AX
        fn 43h, K_AX | K_CX     ; 4300h: the attributes in CX
        fn 47h, K_AX
        fn 48h, K_AX | K_BX
        fn 49h, K_AX
        fn 4Ah, K_AX | K_BX
        fn 4Dh, K_AX
        fn 4Eh, K_AX
        fn 4Fh, K_AX
        fn 51h, K_BX
        fn 52h, K_BX
        fn 59h, K_AX | K_BX | K_CX
        fn 62h, K_BX
list21_end:

list10: fn 02h, 0
        fn 03h, K_AX | K_CX | K_DX
        fn 06h, 0
        fn 07h, 0
        fn 08h, K_AX
        fn 09h, 0
        fn 0Ah, 0
        fn 0Eh, 0
        fn 0Fh, K_AX | K_BH
list10_end:

list16: fn 00h, K_AX
        fn 01h, K_AX
        fn 02h, K_AX
        fn 10h, K_AX
        fn 11h, K_AX
        fn 12h, K_AX
list16_end:

; The manager's status in AH; AL as it likes.
list67: fn 40h, K_AH
        fn 41h, K_AH | K_BX
        fn 42h, K_AH | K_BX | K_DX
        fn 46h, K_AX
list67_end:

%include "MARKER.INC"

; The int 67h vector's target: a far jump to the hook, and at offset 0Ah
; the manager's name.
        align 16
ems_stub:
        db 0EAh
        dw int67
stub_segment:
        dw 0
        times 0Ah - ($ - ems_stub) db 0
ems_name:
        times 8 db 0

resident_end:

; Installing: what follows is given back to DOS.
install:
        cld
        mov si, 81h
        call blanks
        cmp byte [si], '?'
        je query
        call seed
        call blanks
        mov di, name
        cmp byte [si], 13
        je .open                ; the default name
.name:  lodsb
        cmp al, ' '
        jbe .named
        stosb
        jmp .name
.named: mov byte [di], 0
.open:  mov dx, name
        call read_marker
        jc .fail

        mov si, vectors
.hook:  lodsb
        test al, al
        jz .stay
        mov di, [si]
        mov dx, [si+2]
        call hook_vector
        add si, 4
        jmp .hook

        ; int 67h only with a manager there, which has its device name at
        ; offset 0Ah of the vector's segment; the stub gets a copy.
.stay:  call ems_present
        jne .keep
        mov si, emm_name
        mov di, ems_name
        mov cx, 8
        rep movsb
        mov [stub_segment], cs
        mov ax, cs
        add ax, (ems_stub - $$ + 100h) / 16
        mov dx, 0
        push ax
        mov ax, 3567h
        int 21h
        mov [old67], bx
        mov [old67 + 2], es
        pop ds
        mov ax, 2567h
        int 21h
        push cs
        pop ds
.keep:  mov dx, (resident_end - $$ + 100h + 15) / 16
        jmp stay_resident

.fail:  mov dx, cannot
        mov ah, 09h
        int 21h
        mov ax, 4C01h
        int 21h

query:  mov ax, 3521h
        int 21h                 ; ES = the resident copy's segment
        mov si, signature
        mov di, si
        mov cx, 8
        repe cmpsb
        jne .none
        mov eax, [es:count]
        push cs
        pop es
        mov di, scrambled_n + 10
        call decimal
        mov dx, scrambled_n
        jmp print_line_done
.none:  mov dx, none
        mov ah, 09h
        int 21h
        jmp fail

blanks: cmp byte [si], ' '
        jne .done
        inc si
        jmp blanks
.done:  ret

; A decimal seed at SI into the generator's state; none, or 0, leaves 1.
seed:   xor eax, eax
.digit: movzx ebx, byte [si]
        sub bl, '0'
        cmp bl, 9
        ja .done
        inc si
        imul eax, eax, 10
        add eax, ebx
        jmp .digit
.done:  test eax, eax
        jz .keep
        mov [state], eax
.keep:  ret

vectors:
        db 21h
        dw old21, int21
        db 10h
        dw old10, int10
        db 16h
        dw old16, int16
        db 2Fh
        dw old2f, int2f
        db 0

%include "DOSLIB.INC"
%include "EMS.INC"

scrambled_n: db 'scrambled '
        times 12 db 0
none:   db 'not resident', 13, 10, '$'
cannot: db 'SCRAMBLE: cannot read 16 bytes of the marker file', 13, 10, '$'
name:   db 'C:\MAVO.COM', 0
        times 64 db 0
