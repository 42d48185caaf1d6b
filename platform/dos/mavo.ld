/* MAVO.COM: one 64 KB segment shared by the program segment prefix, code,
   data and stack. DOS loads the image at offset 100h. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.entry))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : {
    _bss_start = .;
    *(.bss .bss.*) *(COMMON)
    _bss_end = .;
  }
  . = ALIGN(16);
  _stack_bottom = .;
  . += 1024;
  _stack_top = .;
  _program_end = .;
  ASSERT(_program_end <= 0x10000, "MAVO.COM does not fit its 64 KB segment")

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) *(.init_array*) *(.fini_array*) }
}
