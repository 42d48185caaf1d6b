; LEAVE N FILE TAIL...  runs FILE (a full name such as C:\MAVO.COM) with the
; command tail TAIL while the largest free block of memory is exactly N
; paragraphs: every block that function 48h can reach is first allocated, and
; the largest one is then cut into a filler of one paragraph, a hole for the
; child's copy of the environment (which DOS allocates first, first fit), a
; one-paragraph filler, the N paragraphs and a filler behind them, so that a
; child that writes past its block hits a control block that is in use. The
; hole and the N paragraphs are freed again; the child, a .COM, gets the N
; paragraphs. After the child the fillers are freed.
;
; Before filling and after freeing, a snapshot goes to C:\BEFORE.BIN and
; C:\AFTER.BIN: a header of four words (number of blocks, how the walk of the
; chain ended: 0 at a 'Z' block, 1 at a block that is neither 'M' nor 'Z',
; 2 past 200 blocks; the segment of the environment of this program's parent,
; the interpreter; its size in bytes from its control block, at most 4096),
; then per block of the chain its segment, type byte, a zero byte, owner and
; size in paragraphs (four words), then the bytes of that environment.
;
; C:\LEAVE.TXT gets one line: "exit C T at S" (the child's return code and
; termination type from function 4Dh, the segment of the N paragraphs),
; "refused E" (function 4Bh failed with error E: DOS did not load the child),
; or "short L" (the largest block, L paragraphs, cannot be cut as above; the
; child did not run). The exit code is the child's return code, 255 when
; DOS refused to load it, 254 when it did not run for want of memory.
        org 100h
        cpu 386
MAX_BLOCKS equ 200
MAX_FILLERS equ 64
MAX_ENV equ 4096
start:
        mov sp, stack_top
        mov bx, program_end
        call keep_program

        mov si, 81h             ; N
        call skip
        call number
        mov [want], ax
        mov di, path            ; FILE, and the rest of the line as the child's tail
        mov bx, tail
        call take_program

        mov dx, before_name
        call snapshot

        ; The hole for the child's environment: this program's environment
        ; block, which DOS copies with the program's name behind it, and
        ; room for the longest name.
        mov ax, [2Ch]
        dec ax
        mov es, ax
        mov ax, [es:3]
        add ax, 10
        mov [hole], ax

        ; Every block that can be had is allocated, the largest first.
        xor bp, bp
.fill:  cmp bp, MAX_FILLERS
        jae .filled
        mov bx, 0FFFFh
        mov ah, 48h
        int 21h
        test bx, bx
        jz .filled
        mov ah, 48h
        int 21h
        jc .filled
        mov di, bp
        shl di, 1
        mov [fillers + di], ax
        mov [filler_sizes + di], bx
        inc bp
        jmp .fill
.filled:
        mov [filler_count], bp

        ; The first filler is the largest: 1 + (1 + hole) + (1 + 1) +
        ; (1 + N) + (1 + at least 1) paragraphs are needed from it.
        mov ax, [want]
        add ax, [hole]
        jc .short
        add ax, 6
        jc .short
        cmp bp, 0
        je .short
        cmp [filler_sizes], ax
        jb .short

        mov es, [fillers]       ; the filler of one paragraph
        mov bx, 1
        mov ah, 4Ah
        int 21h
        mov bx, [hole]          ; the hole, freed below
        mov ah, 48h
        int 21h
        jc .short
        mov [hole_seg], ax
        mov bx, 1               ; keeps the hole apart from the N paragraphs
        mov ah, 48h
        int 21h
        jc .short
        mov [separator], ax
        mov bx, [want]          ; the N paragraphs, freed below
        mov ah, 48h
        int 21h
        jc .short
        mov [left_seg], ax
        mov bx, 0FFFFh          ; the rest behind them
        mov ah, 48h
        int 21h
        test bx, bx
        jz .no_rest
        mov ah, 48h
        int 21h
        jc .no_rest
        mov [rest], ax
.no_rest:
        mov es, [hole_seg]
        mov ah, 49h
        int 21h
        mov es, [left_seg]
        mov ah, 49h
        int 21h

        mov bx, parameters
        mov dx, path
        call run_program
        jc .refused
        mov ah, 4Dh
        int 21h
        mov [child_code], ax
        mov di, text            ; "exit C T at S"
        mov si, exit_text
        call copy_text
        movzx eax, byte [child_code]
        call decimal
        mov al, ' '
        stosb
        movzx eax, byte [child_code + 1]
        call decimal
        mov si, at_text
        call copy_text
        movzx eax, word [left_seg]
        call decimal
        mov al, [child_code]
        mov [exit_code], al
        jmp .report
.refused:
        mov di, text
        mov si, refused_text
        call copy_text
        movzx eax, ax
        call decimal
        mov byte [exit_code], 255
        jmp .report
.short: push cs
        pop es
        mov ax, [hole_seg]      ; what the cut had taken already
        call release
        mov ax, [left_seg]
        call release
        mov word [left_seg], 0
        mov di, text
        mov si, short_text
        call copy_text
        movzx eax, word [filler_sizes]
        call decimal
        mov byte [exit_code], 254
.report:
        mov word [di], 0A0Dh
        add di, 2
        mov [text_end], di

        ; Every filler back.
        mov si, fillers
        mov cx, [filler_count]
        jcxz .freed
.free:  lodsw
        call release
        loop .free
.freed: mov ax, [separator]
        call release
        mov ax, [rest]
        call release

        mov dx, after_name
        call snapshot
        mov dx, report_name
        mov si, text
        mov cx, [text_end]
        sub cx, si
        call save_file
        mov al, [exit_code]
        mov ah, 4Ch
        int 21h

; Frees the block at segment AX unless AX is 0; keeps CX and SI.
release:
        test ax, ax
        jz .none
        push cx
        push si
        mov es, ax
        mov ah, 49h
        int 21h
        pop si
        pop cx
.none:  push cs
        pop es
        ret

; Writes the snapshot of the chain and of the interpreter's environment to
; the file named at DX.
snapshot:
        push dx
        mov ah, 52h             ; list of lists: first control block at ES:BX-2
        int 21h
        mov ax, [es:bx - 2]
        mov di, records
        xor cx, cx
        mov word [walk_end], 2
.walk:  cmp cx, MAX_BLOCKS
        jae .walked
        mov es, ax
        mov [di], ax
        mov dl, [es:0]
        mov [di + 2], dl
        mov byte [di + 3], 0
        mov bx, [es:1]
        mov [di + 4], bx
        mov bx, [es:3]
        mov [di + 6], bx
        add di, 8
        inc cx
        cmp dl, 'Z'
        je .last
        cmp dl, 'M'
        jne .broken
        add ax, bx
        inc ax
        jmp .walk
.last:  mov word [walk_end], 0
        jmp .walked
.broken:
        mov word [walk_end], 1
.walked:
        mov [block_count], cx
        mov es, [16h]           ; the parent's environment
        mov ax, [es:2Ch]
        mov [env_seg], ax
        dec ax
        mov es, ax
        mov cx, [es:3]
        cmp cx, MAX_ENV / 16
        jbe .size
        mov cx, MAX_ENV / 16
.size:  shl cx, 4
        mov [env_bytes], cx
        push ds
        push cs
        pop es
        mov ax, [env_seg]
        mov ds, ax
        xor si, si
        rep movsb
        pop ds
        mov cx, di
        mov si, header
        sub cx, si
        pop dx
        jmp save_file

%include "DOSLIB.INC"

before_name: db 'C:\BEFORE.BIN', 0
after_name:  db 'C:\AFTER.BIN', 0
report_name: db 'C:\LEAVE.TXT', 0
exit_text:   db 'exit ', 0
at_text:     db ' at ', 0
refused_text: db 'refused ', 0
short_text:  db 'short ', 0
parameters:  dw 0               ; environment: a copy of this program's
             dw tail, 0
             dw fcb, 0
             dw fcb, 0
fcb:         db 0, '           '
             times 25 db 0
separator:   dw 0
rest:        dw 0
hole_seg:    dw 0
left_seg:    dw 0

        section .bss
want:        resw 1
hole:        resw 1
child_code:  resw 1
exit_code:   resb 1
             alignb 2
text_end:    resw 1
filler_count: resw 1
fillers:     resw MAX_FILLERS
filler_sizes: resw MAX_FILLERS
path:        resb 128
tail:        resb 130
text:        resb 40
header:
block_count: resw 1
walk_end:    resw 1
env_seg:     resw 1
env_bytes:   resw 1
records:     resb MAX_BLOCKS * 8 + MAX_ENV
             alignb 2
             resb 512
stack_top:
program_end:
