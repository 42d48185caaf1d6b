; Makes the DOS calls that the letters in the environment variable CALLS
; name, one after another, and nothing else (no output): the calls whose
; cost a MAVO action cannot avoid, to be timed on their own. The letters
; come from the environment, not the command line, so that every timing
; runs the same command line: the interpreter's work on a command tail
; depends on its text. Without the variable it makes no call.
;   d  get date (2Ah)              t  get time (2Ch)
;   k  get current disk (19h)      w  get current directory of drive 0 (47h)
;   s  get free space of drive 0 (36h)
;   e  expanded-memory status: interrupt 67h's vector (3567h), the manager's
;      name in its device header, int 67h function 40h
;   m  as e, then the unallocated page count (int 67h function 42h)
;   fPATTERN  a search for normal files (attribute 0) over PATTERN, which
;      runs to the next blank: set the transfer address (1Ah), find first
;      (4Eh), then set it again and find next (4Fh) until no more match
; Letters are separated by blanks or follow one another (`set CALLS=dtk`).
        org 100h
        cpu 386
        cld
        mov es, [2Ch]           ; the environment: NAME=VALUE texts, then NUL
        xor di, di
.entry: cmp byte [es:di], 0
        je .empty
        mov si, variable
        mov cx, variable_length
        repe cmpsb
        je .found
        dec di                  ; from the byte that differed (perhaps the NUL)
        xor al, al
        mov cx, 0FFFFh
        repne scasb
        jmp .entry
.found: mov si, letters         ; the value, ended by CR as a command tail is
.copy:  mov al, [es:di]
        inc di
        test al, al
        jz .none
        mov [si], al
        inc si
        cmp si, letters + letters_size - 1
        jb .copy
        jmp .none
.empty: mov si, letters
.none:  mov byte [si], 13
        push cs
        pop es
        mov si, letters
next:   lodsb
        cmp al, 13
        je done
        or al, 20h
        cmp al, 'd'
        je date
        cmp al, 't'
        je time
        cmp al, 'k'
        je disk
        cmp al, 'w'
        je directory
        cmp al, 's'
        je space
        cmp al, 'e'
        je ems
        cmp al, 'm'
        je ems_free
        cmp al, 'f'
        je find
        jmp next                ; blanks and anything else

date:   mov ah, 2Ah
        int 21h
        jmp next
time:   mov ah, 2Ch
        int 21h
        jmp next
disk:   mov ah, 19h
        int 21h
        jmp next
directory:
        push si
        mov ah, 47h
        xor dl, dl
        mov si, path
        int 21h
        pop si
        jmp next
space:  mov ah, 36h
        xor dl, dl
        int 21h
        jmp next

ems:    call ems_status
        jmp next
ems_free:
        call ems_status
        jne next
        mov ah, 42h
        int 67h
        jmp next
find:   mov di, pattern         ; the pattern up to a blank or CR, with a NUL
.copy:  lodsb
        cmp al, ' '
        je .end
        cmp al, 13
        je .end
        stosb
        jmp .copy
.end:   dec si
        mov byte [di], 0
        push si
        mov ah, 1Ah
        mov dx, area
        int 21h
        mov ah, 4Eh
        xor cx, cx
        mov dx, pattern
        int 21h
        jc .none
.more:  mov ah, 1Ah
        mov dx, area
        int 21h
        mov ah, 4Fh
        int 21h
        jnc .more
.none:  pop si
        jmp next

%include "DOSLIB.INC"
%include "EMS.INC"

variable: db 'CALLS='
variable_length equ $ - variable

        section .bss
letters_size equ 128
letters: resb letters_size
path:    resb 64
pattern: resb 128
area:    resb 128
