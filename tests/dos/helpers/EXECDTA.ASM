; EXECDTA  stays resident and, at the entry of every program execution call
; (int 21h function 4Bh) made by one program (the caller whose CS:0100h
; holds the same 16 bytes as the start of C:\MAVO.COM), does what a
; resident program that looks for files there does: a file search (4Eh, C:\*.*) into the disk transfer area that
; is current, the caller's. It counts the calls, and those whose transfer
; area does not lie, all 43 bytes of the search record, inside a memory
; block that the caller (the current prefix) owns, found on the chain of
; memory blocks as far as it is linked: elsewhere the record overwrites
; memory that the caller has given back, which may hold the very program
; being started. The call then goes to the old handler with the registers
; and flags as the caller left them, as does every other call. Prints
; nothing; an unreadable C:\MAVO.COM ends it with exit code 1 and one line.
; EXECDTA ?  writes "executions N outside M" and CR LF, the figures of the
; resident copy (found through the int 21h vector); "not resident" and
; exit code 1 when there is none.
        cpu 386
        org 100h
        jmp install

signature: db 'EXECDTA'
old21:  dd 0
execs:  dd 0
outside: dd 0
pattern: db 'C:\*.*', 0


int21:  cmp ah, 4Bh
        jne .pass
        push bp
        mov bp, sp              ; [bp+2] IP, [bp+4] CS
        push ds
        mov ds, [bp+4]
        call same_marker
        pop ds
        pop bp
        je .exec
.pass:  jmp far [cs:old21]
.exec:  pushf
        pushad
        push ds
        push es
        inc dword [cs:execs]
        mov ah, 2Fh
        int 21h                 ; ES:BX = the transfer area
        movzx esi, bx
        mov ax, es
        movzx eax, ax
        shl eax, 4
        add esi, eax            ; ESI = its linear address
        mov ah, 62h
        int 21h
        mov bp, bx              ; BP = the caller's prefix
        mov ah, 52h
        int 21h                 ; ES:BX-2 = the first memory block's segment
        mov dx, [es:bx-2]
.block: mov ds, dx
        movzx eax, dx
        inc eax
        shl eax, 4              ; the block's data from EAX
        movzx ecx, word [3]
        shl ecx, 4
        add ecx, eax            ; up to ECX
        cmp [1], bp
        jne .next
        cmp esi, eax
        jb .next
        lea eax, [esi+43]
        cmp eax, ecx
        jbe .in
.next:  cmp byte [0], 'M'
        jne .out
        add dx, [3]
        inc dx
        jmp .block
.out:   inc dword [cs:outside]
.in:    push cs
        pop ds
        mov dx, pattern
        mov cx, 16h             ; hidden, system and directories too
        mov ah, 4Eh
        int 21h
        pop es
        pop ds
        popad
        popf
        jmp far [cs:old21]

%include "MARKER.INC"

resident_end:

install:
        cld
        mov si, 81h
        call skip
        cmp byte [si], '?'
        je query
        mov dx, mavo
        call read_marker
        jc .cannot
        mov al, 21h
        mov dx, int21
        mov di, old21
        call hook_vector
        mov dx, (resident_end - $$ + 100h + 15) / 16
        jmp stay_resident
.cannot:
        mov dx, cannot
        mov ah, 09h
        int 21h
        jmp fail

query:  mov ax, 3521h
        int 21h                 ; ES = the resident copy's segment
        mov si, signature
        mov di, si
        mov cx, 7
        repe cmpsb
        jne .none
        mov eax, [es:execs]
        mov ebx, [es:outside]
        push cs
        pop es
        push ebx
        mov di, report
        mov si, executions
        call copy_text
        call decimal
        mov si, outside_text
        call copy_text
        pop eax
        call decimal
        mov dx, report
        jmp print_line_done
.none:  mov dx, none
        mov ah, 09h
        int 21h
        jmp fail

executions: db 'executions ', 0
outside_text: db ' outside ', 0
none:   db 'not resident', 13, 10, '$'
cannot: db 'EXECDTA: cannot read C:\MAVO.COM', 13, 10, '$'
mavo:   db 'C:\MAVO.COM', 0

%include "DOSLIB.INC"

report: times 40 db 0
