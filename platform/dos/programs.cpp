// Program execution and the keystroke feeder's interrupt 16h entry.
#include <stdint.h>

#include "platform/platform.h"
#include "platform/structures.h"

// DOS may lose every register but CS:IP across program execution, so the
// stack pointer is kept in memory and reloaded through CS (which equals the
// program's data and stack segment in a .COM).
extern "C" {
MAVO_RESIDENT_STATE uint32_t exec_saved_esp;
void feeder_entry();
void dos_entry();
void break_entry();
void critical_entry();
// The answers to a critical error that DOS allows (bits 3 to 5 of AH as
// the critical-error handler gets it), kept across the call of the handler
// in the prefix.
MAVO_RESIDENT_STATE uint8_t critical_allowed;
// The feeder's own stack: the main stack is in use by the suspended main
// flow while the child asks for keys. The caller's SS:ESP is kept beside it
// (ESP, then SS, as lss reads them). Only the feeder's compiled part runs
// on it, with interrupts off and no call out of the program: measured 16
// bytes deep on both DOSes, with and without a resident program that takes
// 256 bytes of its callers' stacks, under 4DOS too, and with REENTER.COM's
// tick asking for keys (tests/dos/stack_depth.py checks it with a margin
// of 64).
enum { kFeederStackBytes = 104 };
MAVO_RESIDENT_STATE uint8_t feeder_stack[kFeederStackBytes] __attribute__((aligned(4)));
MAVO_RESIDENT_STATE uint16_t feeder_saved_stack[3];
// The compiled part's result, read again once the caller's registers are
// back: the key code, then a byte with kFeederKey (1), kFeederPassOn (2)
// and kFeederOut (4).
MAVO_RESIDENT_STATE uint32_t feeder_result;
}
static_assert(kFeederStackBytes == 104, "the entry sets the stack pointer to the end of 104 bytes");
static_assert(kFeederKey == 0x10000 && kFeederPassOn == 0x20000 && kFeederOut == 0x40000,
              "the entry tests these bits");

namespace platform {

MAVO_RESIDENT bool ExecuteProgram(const char* path, const void* parameter_block) {
  // The carry flag that DOS returns is the result: nothing after the call
  // changes it. Every register is kept on the stack, so the statement loads
  // BX itself: the block's address known when the program is built is a
  // 16-bit move.
  bool carry;
  asm volatile(
      "pushal\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movl %%esp, exec_saved_esp\n\t"
      "movw %w2, %%bx\n\t"
      "movw $0x4B00, %%ax\n\t"
      "int $0x21\n\t"
      // Stack and data segment back before interrupts come on again.
      "cli\n\t"
      "movw %%cs, %%di\n\t"
      "movw %%di, %%ss\n\t"
      "movl %%cs:exec_saved_esp, %%esp\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "sti\n\t"
      "cld\n\t"
      "popal\n\t"
      : "=@ccc"(carry)
      : "d"(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(path))), "ri"(parameter_block)
      : "memory");
  return !carry;
}

MAVO_RESIDENT void PutFeederIn() {
  asm volatile("callw put_feeder_in" : : : "memory", "cc", "eax", "ecx", "edx", "esi");
}

MAVO_RESIDENT FarPointer FeederEntryAddress() {
  return FarAddress(reinterpret_cast<const void*>(&feeder_entry));
}

MAVO_RESIDENT FarPointer DosEntryAddress() { return FarAddress(reinterpret_cast<const void*>(&dos_entry)); }

MAVO_RESIDENT FarPointer BreakEntryAddress() { return FarAddress(reinterpret_cast<const void*>(&break_entry)); }

MAVO_RESIDENT FarPointer CriticalErrorEntryAddress() {
  return FarAddress(reinterpret_cast<const void*>(&critical_entry));
}

}  // namespace platform

// The interrupt 16h entry. Interrupts go off first and stay off until the
// caller's flags come back on the way out: a handler in front of it may
// call it with interrupts enabled (a resident program that chains the
// keyboard with pushf and a far call after an sti), and a tick whose
// handler asks for a key would otherwise enter it again while it runs on
// the feeder's stack and holds the caller's stack pointer in
// feeder_saved_stack and its answer in feeder_result (REENTER.COM in the
// case sendkey_readers). The flags it was entered with are kept next, so
// that a request handed on reaches the previous handler as an int would
// bring it (interrupts off, every other flag the caller's): functions other
// than 00h, 01h, 10h and 11h go there before any other register changes.
// For the four, the caller's registers are saved on its own stack and the
// code runs on the feeder's stack with DS = ES = SS = CS (DS first, so that
// the caller's stack pointer is kept and read back through it). Once every
// register is the caller's again, AX takes the key code; a read returns
// through iret with the caller's flags, a check returns the entry flags
// with interrupts enabled (after the last read of feeder_result) and its
// zero flag (set: no key). When the compiled part hands the request on, the
// previous handler answers as if called directly.
asm(R"(
    .section .resident.text.feeder_entry, "ax"
    .code16
    .globl feeder_entry
feeder_entry:
    cli
    pushfw
    testb $0xEE, %ah
    jz 1f
    popfw
    ljmp *%cs:PreviousHandler
1:  pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movw %cs, %bx
    movw %bx, %ds
    movl %esp, feeder_saved_stack
    movw %ss, feeder_saved_stack+4
    movw %bx, %es
    movw %bx, %ss
    movl $feeder_stack+104, %esp
    cld
    movb %ah, %al
    callw FeederAnswer
    lssl feeder_saved_stack, %esp
    movl %eax, feeder_result
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    testb $4, %cs:feeder_result+2
    jz 6f
    call feeder_out
6:  testb $2, %cs:feeder_result+2
    jnz 5f
    testb $1, %ah
    movw %cs:feeder_result, %ax
    jnz 4f
    popfw
    iret
4:  popfw
    cmpb $0, %cs:feeder_result+2
    sti
    lret $2
5:  popfw
    ljmp *%cs:PreviousHandler

# Takes each hook out whose vector still points to it (interrupt 16h back
# to PreviousHandler, 21h back to PreviousDosHandler) and clears its bit in
# HooksIn, writing the vector table itself with interrupts off: it serves
# the interrupt entries, which DOS or the BIOS may have called, so DOS is
# not called. Keeps every register and the flags.
.macro take_out vector, entry, previous, bit
    cmpw $\entry, \vector*4
    jne 1f
    movw %cs, %ax
    cmpw %ax, \vector*4+2
    jne 1f
    movl %cs:\previous, %eax
    movl %eax, \vector*4
    andb $~\bit, %cs:HooksIn
1:
.endm
feeder_out:
    pushfw
    pushw %ds
    pushl %eax
    xorw %ax, %ax
    movw %ax, %ds
    cli
    take_out 0x16, feeder_entry, PreviousHandler, 1
    take_out 0x21, dos_entry, PreviousDosHandler, 2
    popl %eax
    popw %ds
    popfw
    ret

# Puts the entries into their vectors with DOS (function 25h, DS = CS as
# the compiled code has it): the Ctrl-C and critical-error entries, then
# DOS's, the keyboard's last. Called by PutFeederIn, whose statement names
# the registers it changes.
put_feeder_in:
    movw $hook_table, %si
1:  lodsw
    xchgw %ax, %dx
    lodsw
    callw dos_call
    cmpw $hook_table_end, %si
    jb 1b
    retw
hook_table:
    .word break_entry, 0x2523, critical_entry, 0x2524, dos_entry, 0x2521, feeder_entry, 0x2516
hook_table_end:

# The way in for the compiled code: nothing to take out
# before the feeder went in.
    .globl _ZN8platform13TakeFeederOutEv
_ZN8platform13TakeFeederOutEv:
    cmpb $0, HooksIn
    je 3f
    callw feeder_out
3:  retw

# Interrupt 21h while the feeder is in (platform.h names what it does). No
# DOS function reads the flags it is called with, so the dispatch may change
# them. The check goes through the keyboard vector, as a reader's own would,
# keeping the caller's flags (a handler in front of the feeder or behind it
# may give back the direction flag changed: REENTER.COM's hook clears it)
# and every register but DS and ES, which DOS itself needs kept there; the
# read of 06h goes to DOS through dos_pass_call, which keeps the
# caller's registers, since a resident program behind it may change what
# DOS does not return. The answers return with the flags they set and
# interrupts enabled, as the feeder's check does. 0Ch goes on as the read
# function in AL (01h, 06h, 07h, 08h, 0Ah) without the flush; any other AL
# gets AL = 0, as DOS gives it.
    .globl dos_entry
dos_entry:
    cmpb $0x0C, %ah
    je 12f
    cmpb $0x0B, %ah
    je 10f
    cmpb $0x06, %ah
    jne 9f
    cmpb $0xFF, %dl
    je 10f
9:  ljmp *%cs:PreviousDosHandler
10: pushfw
    pushal
    pushw %fs
    pushw %gs
    movb $0x01, %ah
    int $0x16
    popw %gs
    popw %fs
    popal
    jnz 11f
    popfw
    xorb %al, %al
    jmp 14f
11: popfw
    movb $0xFF, %al
    cmpb $0x0B, %ah
    je 14f
    movb $0x07, %ah
    callw dos_pass_call
    decb %ah
14: sti
    lret $2
12: cmpb $0x01, %al
    je 15f
    cmpb $0x06, %al
    jb 16f
    cmpb $0x08, %al
    jbe 15f
    cmpb $0x0A, %al
    jne 16f
15: movb %al, %ah
    jmp dos_entry
16: movb $0, %al
    iret

# Calls DOS behind the entry with the registers as they are; every register
# but AL comes back as it was, and the flags too: the entry returns to its
# caller with the flags it holds, and a resident program behind it may
# leave any (the direction flag set, for one).
dos_pass_call:
    pushfw
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    sti
    pushfw
    lcall *%cs:PreviousDosHandler
    movw %sp, %bp
    movb %al, 36(%bp)
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    popfw
    ret

# Interrupt 23h: DOS acts on a Ctrl-C or Ctrl-Break, while the program or
# its child makes a DOS call. The feeder goes out first, then the handler
# that DOS puts back when the program ends (the prefix's, the caller's)
# gets the request untouched and decides: if it ends the program, or the
# child, nothing of the feeder is left in. If it lets the call go on, the
# keys not yet fed are given up.
    .globl break_entry
break_entry:
    call feeder_out
    ljmp *%cs:0x0E

# Interrupt 24h: a critical error. The handler that DOS puts back when the
# program ends (the prefix's) asks the user and answers in AL: 0 Ignore,
# 1 Retry, 2 Abort, 3 Fail. DOS ends the program on Abort, and on an
# answer it does not allow for the error (it then fails the call or ends
# the program): the feeder goes out for every answer but an allowed
# Ignore, Retry or Fail.
    .globl critical_entry
critical_entry:
    movb %ah, %cs:critical_allowed
    pushfw
    lcall *%cs:0x12
    pushw %ax
    pushw %bx
    andb $3, %al
    movw $critical_answers, %bx
    xlatb %cs:(%bx)
    testb %al, %cs:critical_allowed
    popw %bx
    popw %ax
    jnz 8f
    call feeder_out
8:  iret
# The bit of AH that allows each answer: Ignore, Retry, none for Abort, Fail.
critical_answers:
    .byte 0x20, 0x10, 0x00, 0x08
    .code16
)");

// The resident part's disk transfer area: the program's own prefix from 53h
// to 7Eh, the unused bytes and the two FCBs that DOS filled at the start and
// that nothing reads (the child's FCBs are the launch data's), so it costs
// the resident part nothing. The program's own area lies in the data that
// is given back, where the child is loaded, and DOS keeps using it while the
// resident part runs: a resident program that searches for files when a
// program is started (int 21h 4Bh) would write there. 44 bytes hold what a
// search writes, an extended FCB (11h, 12h) or a 4Eh record, and end before
// the command tail at 80h, which holds the keys (EXECDTA.COM in the case
// sendkey_programs shows a search landing in MAVO's own memory, and the
// keys cases show the tail intact).
constexpr uint16_t kResidentTransferArea = 0x53;
static_assert(kResidentTransferArea + 44 <= dos::kPrefixCommandTail, "the transfer area reaches into the command tail");

// The way into the resident part. The draft is copied into the resident
// data first (it overlays code that is done with), then the resident stack
// takes over from the main stack, and the resident transfer area from the
// program's; only then does DOS shrink the block to the prefix and the
// resident part, so nothing in the freed paragraphs (the main stack, the
// draft) is read after they are given back. A refused shrink changes
// nothing else: the run goes on the same way in the full block.
// EnterResident loads the copy's registers itself, each with a 16-bit move
// (its single caller gives addresses and a size known when the program is
// built), and jumps on into the resident part's enter_resident with the
// resident copy's address in DI, the draft's in SI and the size in CX.
namespace platform {

MAVO_RESIDENT void EnterResident(void* resident, const void* draft, uint16_t size) {
  asm volatile("movw %w0, %%di\n\tmovw %w1, %%si\n\tmovw %w2, %%cx\n\tjmp enter_resident"
               :
               : "ri"(resident), "ri"(draft), "ri"(size)
               : "memory", "ecx", "esi", "edi");
  __builtin_unreachable();
}

}  // namespace platform

asm(R"(
    .section .resident.text.enter, "ax"
    .code16
    .globl enter_resident
enter_resident:
    rep movsb
    movl $_resident_stack_top, %esp
    movw $0x53, %dx                 # kResidentTransferArea
    movb $0x1A, %ah
    int $0x21
    movw $_resident_paragraphs, %bx
    movb $0x4A, %ah
    int $0x21
    cld
    jmp ResidentRun
    .code16
    .text
)");
