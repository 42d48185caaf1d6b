; DAMAGE I|D  runs C:\MAVO.COM calc 6 * 7 as its child, with this
; program's environment word (offset 2Ch of its prefix) set to 0, as some
; DOS versions leave the first interpreter's: MAVO then looks for this
; program's environment in the block right behind its own, where DAMAGE
; puts a block of its own with a small environment ("X=1"). MAVO gets
; DAMAGE's real environment as its own.
;   I  the chain stays intact.
;   D  the signature of DAMAGE's own memory control block is damaged while
;      MAVO's own code runs: a hook on int 21h puts the signature back in
;      front of each DOS call that MAVO makes and damages it again behind
;      it, so that DOS itself never meets the damage; MAVO's end (4Ch)
;      repairs it for good, and DAMAGE repairs it again after the run. A
;      call from elsewhere while the block is damaged (a resident program
;      on the timer) gets the same repair around it; before MAVO's first
;      call there is nothing to repair, and such a call goes on untouched.
;      MAVO's calls are told by the first 16 bytes of C:\MAVO.COM at the
;      caller's CS:0100h.
; Prints one line, "exit N result V": MAVO's exit code, and the value of
; RESULT in the block behind DAMAGE's own (- when it has none), and ends
; with MAVO's exit code. When the block behind cannot be had, or MAVO
; cannot be run, it prints a line that says so and ends with exit code 1.
        cpu 386
        org 100h
        jmp start

old21:  dd 0
own_mcb: dw 0
signature: db 0                 ; the control block's own signature
spoiled: db 0                   ; 1 while the signature is damaged

; The hook, in place only with D. Of MAVO's calls, the program's end and a
; program start go on untouched, with the block repaired.
int21:  push bp
        mov bp, sp
        push ds
        mov ds, [bp + 4]        ; the caller's CS
        call same_marker
        pop ds
        pop bp
        je .mavo
        cmp byte [cs:spoiled], 0
        je .pass
        jmp .around
.mavo:  cmp ah, 4Ch
        je .end
        test ah, ah
        jz .end
        cmp ah, 31h
        je .end
        cmp ah, 4Bh
        je .end
.around:
        call repair
        pushf
        call far [cs:old21]
        call spoil
        retf 2                  ; with the flags DOS returned
.end:   call repair
.pass:  jmp far [cs:old21]

; Puts the signature back, or damages it: neither changes a flag.
repair: push ds
        push ax
        mov ds, [cs:own_mcb]
        mov al, [cs:signature]
        mov [0], al
        mov byte [cs:spoiled], 0
        pop ax
        pop ds
        ret
spoil:  push ds
        mov ds, [cs:own_mcb]
        mov byte [0], '#'
        mov byte [cs:spoiled], 1
        pop ds
        ret

%include "MARKER.INC"

start:  cld
        mov sp, stack_top
        mov ax, cs
        dec ax
        mov [own_mcb], ax
        mov bx, (program_end - $$ + 100h + 15) / 16
        mov ah, 4Ah
        int 21h
        jc no_block
        ; The largest free block is the rest of memory behind this
        ; program's block: taken whole, then cut to 16 paragraphs.
        mov bx, 0FFFFh
        mov ah, 48h
        int 21h
        mov ah, 48h
        int 21h
        jc no_block
        mov [block], ax
        mov es, ax
        mov bx, 16
        mov ah, 4Ah
        int 21h
        jc no_block
        mov es, [own_mcb]
        mov dx, [own_mcb]
        add dx, [es:3]
        add dx, 2
        cmp dx, [block]
        jne no_block
        mov es, [block]
        xor di, di
        xor ax, ax
        mov cx, 128
        rep stosw
        xor di, di
        mov si, small_environment
        mov cx, small_environment_end - small_environment
        rep movsb
        mov ax, [2Ch]
        mov [parameters], ax
        mov word [2Ch], 0
        mov al, [82h]
        and al, 0DFh
        cmp al, 'D'
        jne .run
        mov byte [damaged], 1
        ; The signature as it stands now that the blocks are laid out: an
        ; 'M', with the block behind after it.
        mov es, [own_mcb]
        mov al, [es:0]
        mov [signature], al
        push cs
        pop es
        mov dx, mavo
        call read_marker
        jc no_run
        mov al, 21h
        mov dx, int21
        mov di, old21
        call hook_vector
.run:   mov dx, mavo
        mov bx, parameters
        call run_program
        pushf
        cmp byte [damaged], 0
        je .ran
        push ds
        lds dx, [old21]
        mov ax, 2521h
        int 21h
        pop ds
        call repair
.ran:   mov ax, [parameters]
        mov [2Ch], ax
        popf
        jc no_run
        mov ah, 4Dh
        int 21h
        mov [code], al
        mov di, text + 5
        movzx eax, al
        call decimal
        mov si, result_word
        call copy_text
        call find_result
        mov es, [block]
        mov ah, 49h
        int 21h
        push cs
        pop es
        mov dx, text
        mov word [di], 0A0Dh
        add di, 2
        mov cx, di
        sub cx, dx
        mov bx, 1
        mov ah, 40h
        int 21h
        mov al, [code]
        mov ah, 4Ch
        int 21h

; Writes the value of RESULT in the block behind at DI, or "-".
find_result:
        push ds
        mov ds, [cs:block]
        xor si, si
.entry: cmp byte [si], 0
        je .none
        push si
        push di
        push es
        push cs
        pop es
        mov di, result_name
        mov cx, 7
        repe cmpsb
        pop es
        pop di
        je .found
        pop si
.skip:  lodsb
        test al, al
        jnz .skip
        cmp si, 256 - 8
        jb .entry
.none:  pop ds
        mov al, '-'
        stosb
        ret
.found: add sp, 2
.copy:  lodsb
        test al, al
        jz .done
        stosb
        cmp si, 256
        jb .copy
.done:  pop ds
        ret

no_block:
        mov dx, no_block_text
        jmp say_fail
no_run: mov dx, no_run_text
say_fail:
        push cs
        pop ds
        mov ah, 09h
        int 21h
        mov ax, 4C01h
        int 21h

%include "DOSLIB.INC"

mavo:   db 'C:\MAVO.COM', 0
tail:   db 11, ' calc 6 * 7', 13
parameters:
        dw 0                    ; the environment: DAMAGE's own
        dw tail, 0
        dw 5Ch, 0
        dw 6Ch, 0
small_environment:
        db 'X=1', 0, 0, 0, 0
small_environment_end:
result_name:
        db 'RESULT='
result_word:
        db ' result ', 0
no_block_text:
        db 'DAMAGE: no block of its own behind its own', 13, 10, '$'
no_run_text:
        db 'DAMAGE: C:\MAVO.COM does not run', 13, 10, '$'
block:  dw 0
damaged: db 0
code:   db 0
text:   db 'exit '
        times 40 db 0
        times 128 db 0
stack_top:
program_end:
