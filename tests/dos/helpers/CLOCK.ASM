; Writes what the clock says right now, to standard output, as four decimal
; numbers and CR LF: the BIOS tick count (0040:006Ch), then the count of the
; timer's counter 0, its status byte (output level in bit 7, mode in bits 1
; to 3) and the interrupt controller's request register, all read together
; with interrupts off. The counter gives the time since the last tick;
; a request still pending for line 0 (bit 0) means a tick that has not
; been counted yet. bench/calls.py turns them into a time.
        org 100h
        cpu 386
        cli
        mov al, 0C2h            ; read back: latch status and count of counter 0
        out 43h, al
        in al, 40h
        mov [status], al
        in al, 40h
        mov [count], al
        in al, 40h
        mov [count + 1], al
        mov al, 0Ah             ; next read of port 20h: the request register
        out 20h, al
        in al, 20h
        mov [request], al
        push ds
        xor ax, ax
        mov ds, ax
        mov eax, [46Ch]
        pop ds
        sti
        mov di, text
        call decimal
        mov al, ' '
        stosb
        movzx eax, word [count]
        call decimal
        mov al, ' '
        stosb
        movzx eax, byte [status]
        call decimal
        mov al, ' '
        stosb
        movzx eax, byte [request]
        call decimal
        mov dx, text
        jmp print_line_done

%include "DOSLIB.INC"

        section .bss
count:   resw 1
status:  resb 1
request: resb 1
text:    resb 48
