// Entry code of MAVO.COM. DOS starts a .COM with CS = DS = ES = SS = the
// program segment prefix and sets only SP; the compiled code needs the upper
// half of ESP clear, a zeroed BSS and its own stack inside the image's
// segment.
#include "front/program.h"

extern "C" [[noreturn]] void MavoEntry() { RunProgramMain(); }

asm(R"(
    .section .entry, "ax"
    .code16
    .globl _start
_start:
    cld
    movl $_stack_top, %esp
    movw $_bss_start, %di
    movw $_bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll MavoEntry
    .code16gcc
    .text
)");
