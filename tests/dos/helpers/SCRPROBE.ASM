; Makes a list of DOS and BIOS calls with every register set to a known
; value and writes, for each call, what came back changed: one line
;   II AAAA M=mmmmmmmm S=s F=ffff R=ax bx cx dx si di bp
; II the interrupt and AAAA the AX it was called with; M the bytes of the
; registers that changed, one bit a byte in pushad order (bit 0 DI low ...
; bit 31 the top byte of EAX; bits 12-15, ESP, always 0); S the segment
; registers that changed (1 DS, 2 ES, 4 FS, 8 GS); F the flags after the
; call (carry, zero, direction and interrupt: 0641h); R the low words of
; the registers after it. With SCRAMBLE keyed to this program a test sees
; which parts of which call were changed, and without it what DOS itself
; changes. The expanded-memory calls assume a manager is installed.
        cpu 386
        org 100h
        cld
        mov di, out
        mov [out_at], di
        mov si, calls
next_call:  cmp byte [si], 0
        je print_all
        mov [entry], si
        mov al, [si]
        mov bx, call21
        cmp al, 21h
        je .kind
        mov bx, call10
        cmp al, 10h
        je .kind
        mov bx, call16
        cmp al, 16h
        je .kind
        mov bx, call67
        cmp al, 67h
        je .kind
        mov bx, call2f
.kind:  test byte [si+1], 1      ; int 21h with the direction flag set
        jz .up
        mov bx, call_std
.up:    mov [target], bx
        mov ax, FS_IN
        mov fs, ax
        mov ax, GS_IN
        mov gs, ax
        push cs
        pop es
        cli
        mov [saved_sp], sp
        lea sp, [si+2]
        popad                       ; every register from the entry
        mov sp, [cs:saved_sp]
        sti
        jmp [cs:target]

call21: int 21h
        jmp after
call10: int 10h
        jmp after
call16: int 16h
        jmp after
call2f: int 2Fh
        jmp after
call67: int 67h
        jmp after
call_std:
        std
        int 21h
        jmp after

after:  pushf
        push gs
        push fs
        push es
        push ds
        pushad
        cld
        mov bp, sp      ; +0 the registers, +32 DS, +34 ES, +36 FS, +38 GS, +40 FLAGS
        push cs
        pop ds
        push cs
        pop es
        mov bx, [entry]
        ; the changed bytes
        xor edx, edx
        xor edi, edi
.byte:  mov al, [bp+di]
        cmp al, [bx+di+2]
        je .same
        bts edx, edi
.same:  inc di
        cmp di, 32
        jb .byte
        mov si, bx
        and edx, 0FFFF0FFFh        ; ESP is no register of the call
        ; the changed segment registers
        xor cx, cx
        mov ax, cs
        cmp [bp+32], ax
        je .ds
        or cl, 1
.ds:    cmp [bp+34], ax
        je .es
        or cl, 2
.es:    cmp word [bp+36], FS_IN
        je .fs
        or cl, 4
.fs:    cmp word [bp+38], GS_IN
        je .gs
        or cl, 8
.gs:    mov di, [out_at]
        mov al, [si]
        call hex2
        mov al, ' '
        stosb
        mov ax, [si+2+28]
        call hex4
        mov eax, ' M= '
        stosd
        dec di
        mov eax, edx
        ror eax, 16
        call hex4
        ror eax, 16
        call hex4
        mov eax, ' S= '
        stosd
        dec di
        mov al, cl
        call hex1
        mov eax, ' F= '
        stosd
        dec di
        mov ax, [bp+40]
        and ax, 0641h
        call hex4
        mov eax, ' R= '
        stosd
        dec di
        mov si, 28                  ; AX, BX, CX, DX, SI, DI, BP
        call reg
        mov si, 16
        call reg
        mov si, 24
        call reg
        mov si, 20
        call reg
        mov si, 4
        call reg
        mov si, 0
        call reg
        mov si, 8
        call reg
        dec di
        mov ax, 0A0Dh
        stosw
        mov [out_at], di
        add sp, 42
        mov si, [entry]
        add si, 34
        jmp next_call

print_all: mov dx, out
        mov cx, [out_at]
        sub cx, dx
        jmp print_done

; The low word at [bp+si] in hex and a blank.
reg:    mov ax, [bp+si]
        call hex4
        mov al, ' '
        stosb
        ret

hex4:   push ax
        mov al, ah
        call hex2
        pop ax
hex2:   push ax
        shr al, 4
        call hex1
        pop ax
hex1:   push ax
        and al, 0Fh
        add al, '0'
        cmp al, '9'
        jbe .digit
        add al, 'A' - '9' - 1
.digit: stosb
        pop ax
        ret

%include "DOSLIB.INC"

FS_IN equ 0F5F5h
GS_IN equ 06A6Ah

; One call: the interrupt, 1 for the direction flag set, then the registers
; in pushad order, each with its own upper half.
%macro probe 8          ; int, options, AX, BX, CX, DX, SI, DI (BP: 0BABBh)
        db %1, %2
        dd 0D1D10000h + %8, 05E5E0000h + %7, 0B9B90000h + 0BABBh, 0
        dd 0B2B20000h + %4, 0D4D40000h + %6, 0C3C30000h + %5, 0A1A10000h + %3
%endmacro
BX_ equ 0B1B2h
CX_ equ 0C1C2h
DX_ equ 0D1D2h
SI_ equ 05152h
DI_ equ 0D5D6h

calls:  probe 21h, 0, 1900h, BX_, CX_, DX_, SI_, DI_
        probe 21h, 1, 1900h, BX_, CX_, DX_, SI_, DI_
        probe 21h, 0, 3000h, BX_, CX_, DX_, SI_, DI_
        probe 21h, 0, 0B00h, BX_, CX_, DX_, SI_, DI_
        probe 21h, 0, 0E02h, BX_, CX_, 0002h, SI_, DI_
        probe 21h, 0, 2A00h, BX_, CX_, DX_, SI_, DI_
        probe 21h, 0, 2C00h, BX_, CX_, DX_, SI_, DI_
        probe 21h, 0, 3600h, BX_, CX_, 0000h, SI_, DI_
        probe 21h, 0, 4400h, 0001h, CX_, DX_, SI_, DI_
        probe 21h, 0, 4700h, BX_, CX_, 0000h, path, DI_
        probe 21h, 0, 4800h, 0FFFFh, CX_, DX_, SI_, DI_
        probe 21h, 0, 1A00h, BX_, CX_, dta, SI_, DI_
        probe 21h, 0, 4E00h, BX_, 0000h, nofile, SI_, DI_
        probe 21h, 0, 5100h, BX_, CX_, DX_, SI_, DI_
        probe 21h, 0, 6200h, BX_, CX_, DX_, SI_, DI_
        probe 21h, 0, 3513h, BX_, CX_, DX_, SI_, DI_
        probe 21h, 0, 5200h, BX_, CX_, DX_, SI_, DI_
        probe 21h, 0, 5400h, BX_, CX_, DX_, SI_, DI_
        probe 10h, 0, 0300h, 0000h, CX_, DX_, SI_, DI_
        probe 10h, 0, 0F00h, BX_, CX_, DX_, SI_, DI_
        probe 16h, 0, 0100h, BX_, CX_, DX_, SI_, DI_
        probe 16h, 0, 0200h, BX_, CX_, DX_, SI_, DI_
        probe 16h, 0, 1100h, BX_, CX_, DX_, SI_, DI_
        probe 2Fh, 0, 1A00h, BX_, CX_, DX_, SI_, DI_
        probe 2Fh, 0, 4300h, BX_, CX_, DX_, SI_, DI_
        probe 67h, 0, 4000h, BX_, CX_, DX_, SI_, DI_
        probe 67h, 0, 4200h, BX_, CX_, DX_, SI_, DI_
        db 0

nofile: db 'C:\NO_SUCH.ZZZ', 0
entry:    dw 0
target:   dw 0
saved_sp: dw 0
out_at:   dw 0
path:   times 68 db 0
dta:    times 48 db 0
out:
