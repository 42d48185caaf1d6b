; BREAKER N [how]  stays resident and raises a Ctrl-Break at the entry of
; the Nth int 21h function 4Bh call (program execution) made by one
; program: the caller whose CS:0100h holds the same 16 bytes as the start
; of C:\MAVO.COM. The calls are counted from the moment BREAKER is loaded,
; across every run of that program; only the Nth raises the break, once.
; Every other call, and that one apart from the break, goes to the old
; handler untouched: registers and flags as the caller left them.
; The break is raised in front of the call being handed on, so that DOS
; finds it at its break check on entry (with BREAK ON), as if Ctrl-Break
; had been pressed at that instant. how picks what is done:
;   K  what the BIOS does for a Ctrl-Break pressed on the keyboard (the
;      default): the keyboard buffer emptied, the break flag (bit 7 of
;      0040:0071h) set, the key code 0000h put in the buffer, int 1Bh called
;   B  int 1Bh called, nothing else
;   F  the break flag set, nothing else
;   Z  the key code 0000h put in the buffer, nothing else
; Measured with BREAK ON: FreeDOS's kernel (which owns int 1Bh) acts on the
; break at that very call with K, B or F, printing ^C and calling int 23h;
; with Z it does not when a feeder hooked on int 16h answers the kernel's
; keyboard check with a key of its own. DOSBox does not act on K, the sum
; of the others: the call goes on and the program runs.
; Prints nothing; a bad argument or an unreadable C:\MAVO.COM ends it with
; exit code 1 and one line.
        cpu 386
        org 100h
        jmp install

old21:  dd 0
count:  dw 0                    ; the calls of the program counted so far
target: dw 0                    ; N
how:    db 'K'

int21:  pushf
        cmp ah, 4Bh
        jne .pass
        push bp
        mov bp, sp              ; [bp+2] FLAGS pushed here, [bp+4] IP,
        push ds                 ; [bp+6] CS
        push si
        push ax
        mov ds, [bp+6]
        call same_marker
        jne .other
        inc word [cs:count]
        mov ax, [cs:count]
        cmp ax, [cs:target]
        jne .other
        call raise
.other: pop ax
        pop si
        pop ds
        pop bp
.pass:  popf
        jmp far [cs:old21]

; Raises the break the chosen way. Keeps every register; the flags are
; restored by the caller's popf.
raise:  pushad
        push ds
        push es
        mov ax, 40h
        mov ds, ax
        mov al, [cs:how]
        cmp al, 'B'
        je .int1b
        cmp al, 'F'
        je .flag
        cmp al, 'Z'
        je .key
        cli                     ; K: empty the buffer as the BIOS does
        mov ax, [80h]           ; (its start, 0040:0080h)
        mov [1Ah], ax
        mov [1Ch], ax
        sti
        or byte [71h], 80h
        call put_zero
        int 1Bh
        jmp .done
.int1b: int 1Bh
        jmp .done
.flag:  or byte [71h], 80h
        jmp .done
.key:   call put_zero
.done:  pop es
        pop ds
        popad
        ret

; The key code 0000h into the BIOS keyboard buffer (int 16h 05h would
; reach whatever hooks int 16h: a feeder may sit there).
put_zero:
        cli
        mov bx, [1Ch]           ; the tail
        mov si, bx
        add si, 2
        cmp si, [82h]           ; the buffer's end
        jb .room
        mov si, [80h]
.room:  cmp si, [1Ah]           ; full: the key is lost, as on a keyboard
        je .full
        mov word [bx], 0
        mov [1Ch], si
.full:  sti
        ret

%include "MARKER.INC"

resident_end:

install:
        cld
        mov si, 81h
        call skip
        call number
        test ax, ax
        jz .usage
        mov [target], ax
        call skip
        mov al, [si]
        cmp al, 13
        je .open
        and al, 0DFh
        mov di, hows
        mov cx, 4
        repne scasb
        jne .usage
        mov [how], al
.open:  mov dx, mavo
        call read_marker
        jc .cannot
        mov al, 21h
        mov dx, int21
        mov di, old21
        call hook_vector
        mov dx, (resident_end - $$ + 100h + 15) / 16
        jmp stay_resident

.usage: mov dx, usage
        jmp .fail
.cannot:
        mov dx, cannot
.fail:  mov ah, 09h
        int 21h
        mov ax, 4C01h
        int 21h

hows:   db 'KBFZ'
mavo:   db 'C:\MAVO.COM', 0
usage:  db 'usage: BREAKER N [K|B|F|Z]', 13, 10, '$'
cannot: db 'BREAKER: cannot read C:\MAVO.COM', 13, 10, '$'

%include "DOSLIB.INC"
