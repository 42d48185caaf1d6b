// Entry code of MAVO.COM. DOS starts a .COM with CS = DS = ES = SS = the
// program segment prefix and sets only SP; the compiled code needs the upper
// half of ESP clear, a zeroed BSS and its own stack inside the image's
// segment.
//
// The compiled code is 386 code. So the entry first tells an 8086, 80186 or
// 80286 from a 386 with instructions that every one of them executes: on an
// 8086 or 80186 bits 12 to 15 of FLAGS always read as set, on an 80286 in
// real mode they always read as clear, and on a 386 bit 15 always reads as
// clear and bits 12 to 14 can be set. So with bits 12 to 14 set, only a 386
// reads back bits 12 to 15 as a positive nonzero nibble. The flags DOS
// started the program with are back before the program goes on. An older processor gets one line and exit code 1, and nothing
// else happens. The jump at 100h (the resident part comes first) and
// everything from _start up to cpu_checked is 8086 code, which the build's
// tests check.
//
// Then, still on the stack DOS set up inside the block it gave (a .COM gets
// the largest free block, however small it is, and one loaded high an upper
// memory block), the entry compares that block with what the program keeps:
// the prefix, image, data and stack, up to _program_end. The word at 02h of
// the prefix is the first segment past the block. Too little, and the
// program says how much it needs, in KB, and ends with exit code 1 before
// the stack moves and the data is cleared, so nothing past the block is
// written. The need's two digits are worked out by the linker. The two
// messages come first in the entry's section, so that the entry code ends
// where MavoEntry begins and goes on into it without a jump.
#include "platform/platform.h"

extern "C" [[noreturn]] MAVO_ASM_INTERFACE void MavoEntry() { RunProgramMain(); }

asm(R"(
    .section .resident.start, "ax"
    .code16
    .arch i8086,nojumps
    jmp _start
    .arch i386
    .section .entry, "ax"
    .code16
cpu_message:
    .ascii "MAVO needs an 80386 or later processor.\n\r$"
memory_message:
    .ascii "MAVO needs "
    .word _program_kb_digits
    .ascii " KB of free memory.\r\n$"
    .arch i8086,nojumps
    .globl _start, cpu_checked, entry_end
_start:
    pushfw
    pushfw
    popw %ax
    orb $0x70, %ah
    pushw %ax
    popfw
    pushfw
    popw %ax
    popfw
    andb $0xF0, %ah
    jg cpu_checked
    movw $cpu_message, %dx
refuse:
    movb $0x09, %ah
    int $0x21
    movw $0x4C01, %ax
    int $0x21
cpu_checked:
    movw %ds:2, %ax
    movw %cs, %dx
    subw %dx, %ax
    movw $memory_message, %dx
    cmpw $_program_paragraphs, %ax
    jb refuse
    .arch i386
    cld
    movl $_stack_top, %esp
    # The BSS is cleared four bytes a step: a step costs the same for a
    # dword as for a byte (the linker script keeps the BSS in whole dwords).
    movw $_bss_start, %di
    movw $_bss_dwords, %cx
    xorl %eax, %eax
    rep stosl
    # MavoEntry, which never returns, follows right behind: the linker
    # script places it there and fails the link when it does not.
entry_end:
    .code16
    .text
)");
