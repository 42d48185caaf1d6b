/* MAVO.COM: one 64 KB segment shared by the program segment prefix, code,
   data and stack. DOS loads the image at offset 100h.

   The resident part comes first, right behind the prefix: a jump to the
   entry code, then the code that stays while a child program runs. Its data
   (no bytes in the file) overlays the code that follows, which is done with
   when that data is written, and which is then given back to DOS with
   everything behind it. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .resident : {
    KEEP(*(.resident.start))
    *(.resident.text .resident.text.*)
  }
  _resident_code_end = .;
  .text : {
    KEEP(*(.entry))
    /* The entry code goes on into MavoEntry without a jump. */
    *(.text.MavoEntry)
    *(.text .text.*)
  }
  ASSERT(MavoEntry == entry_end, "MavoEntry does not follow the entry code")
  /* Sorted by alignment, the widest first: the tables of pointers need no
     fill in front of them. */
  .rodata : { *(SORT_BY_ALIGNMENT(.rodata) SORT_BY_ALIGNMENT(.rodata.*)) }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : {
    . = ALIGN(4);
    _bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(4);
    _bss_end = .;
  }
  _bss_size = _bss_end - _bss_start;
  /* The entry clears the BSS a dword at a time. */
  _bss_dwords = _bss_size >> 2;
  ASSERT((_bss_start & 3) == 0 && (_bss_size & 3) == 0, "the BSS is not whole dwords")
  /* Scratch memory (MAVO_SCRATCH): written before it is read, so left as
     DOS leaves it, not cleared at the start. */
  .noinit (NOLOAD) : { *(.noinit .noinit.*) }
  . = ALIGN(16);
  _stack_bottom = .;
  . += 1024;
  _stack_top = .;
  _program_end = .;
  _program_paragraphs = (_program_end + 15) >> 4;
  /* The need in KB, rounded up, as two decimal digits for the entry's
     message: the tens in the low byte, the units in the high byte. */
  _program_kb = (_program_end + 1023) >> 10;
  _program_kb_digits = (0x30 + _program_kb / 10) + ((0x30 + _program_kb % 10) << 8);
  ASSERT(_program_kb >= 10 && _program_kb < 100, "the need in KB is not two digits")
  ASSERT(_program_end <= 0x10000, "MAVO.COM does not fit its 64 KB segment")

  .resident_data _resident_code_end (NOLOAD) : {
    *(.resident.bss .resident.bss.*)
    . = ALIGN(4);
    /* The resident part runs on this stack: its own calls, DOS and what
       hooks int 21h (a resident program may push 256 bytes or more), the
       interpreter's Ctrl-C handling and hardware interrupts. Measured
       (tests/dos/stack_depth.py, which wants a margin of 64): 64 bytes in
       DOSBox and 74 on FreeDOS, 314 on both with a resident program that
       takes 256 bytes of its callers' stacks; the same under 4DOS, with
       FreeDOS's EDLIN, DEBUG, XCOPY, MORE, CHOICE and MEM as the child, and
       with a child whose keyboard hook calls on with interrupts enabled
       while a timer tick asks for a key (REENTER.COM). */
    _resident_stack_bottom = .;
    . += 400;
    _resident_stack_top = .;
    . = ALIGN(16);
  }
  _resident_end = ADDR(.resident_data) + SIZEOF(.resident_data);
  _resident_paragraphs = _resident_end >> 4;
  /* The resident data overlays only code, which is done with when the
     draft is copied into it: never the draft itself. */
  ASSERT(_resident_end <= _bss_start, "the resident data reaches the program's data")

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) *(.init_array*) *(.fini_array*) }
}
