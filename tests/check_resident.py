#!/usr/bin/env python3
"""Checks that MAVO.COM's resident part and the rest of it keep apart.

While a SENDKEY child runs, only the prefix and the resident part are still
MAVO's: the code of the .resident section (from 100h up to
_resident_code_end) and its data (up to _resident_end). Every other byte of
the image may hold the child by then. So no instruction of the resident
section may

  - call or jump to an address outside the section (the jump at 100h to the
    entry code, which runs only at start-up, is the one exception),
  - call or jump through a register, which cannot be checked,
  - read or write memory at a fixed address past _resident_end (a
    displacement, with or without a base register, inside the image),
  - take the address of an object that lies past _resident_end.

And since the resident data overlays the code that follows the resident
code (it is written only once that code has been given back), no
instruction outside the resident section may

  - read or write the resident data at a fixed address,
  - call resident code that works on the resident data before the shrink:
    only the services listed in BEFORE_THE_SHRINK may be called from there
    (RemoveFeeder reads the feeder's data only once the feeder is the
    keyboard handler, which it can be only after the shrink; KeyToken
    reads only the text it is given, which GETKEY's list is).

The linked ELF file is disassembled with objdump as 16-bit code.

Usage: check_resident.py MAVO.ELF [--objdump PATH] [--nm PATH]
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from workbench.symbols import read_symbols  # noqa: E402

# Resident routines that code outside the resident part may call: they
# touch no resident data, or (RemoveFeeder) only once the feeder is in.
# dos_call and dos_call_bx, the ways into DOS, keep registers on the stack.
BEFORE_THE_SHRINK = {
    'dos_call',
    'dos_call_bx',
    'enter_resident',
    '_Z12RemoveFeederv',
    '_ZN8platform10FarAddressEPKv',
    '_ZN8platform18GetInterruptVectorEh',
    'get_vector',
    '_ZN8platform18SetInterruptVectorEhNS_10FarPointerE',
    '_ZN8platform9TerminateEh',
    '_ZN8platform18FeederEntryAddressEv',
    '_Z8KeyTokenPKcPS0_',
}
LINE = re.compile(r'^\s*([0-9a-f]+):\s+((?:[0-9a-f]{2} )+)\s*(.*)$')
BRANCH = re.compile(r'^(call|jmp|j[a-z]+|loop[a-z]*|jcxz|jecxz)[lw]?\s+(\*?)(.*)$')

def symbols(elf, nm):
    """{address: [(kind, name)]} of the ELF file's symbols."""
    table = {}
    for symbol in read_symbols(elf, nm):
        table.setdefault(symbol.value, []).append((symbol.kind, symbol.name))
    return table


def instructions(objdump, elf, section):
    """The section's disassembly as (address, text) pairs, symbol names left
    out of the text; a line that is no instruction gives an empty text."""
    out = subprocess.run([objdump, '-d', '-j', section, '-M', 'i8086', elf],
                         check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        match = LINE.match(line)
        if match:
            yield int(match.group(1), 16), re.sub(r'\s+<[^>]*>', '', match.group(3)).strip()


def find(table, name):
    for address, entries in table.items():
        for _, symbol in entries:
            if symbol == name:
                return address
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('elf')
    parser.add_argument('--objdump', default='objdump')
    parser.add_argument('--nm', default='nm')
    options = parser.parse_args()

    table = symbols(options.elf, options.nm)
    code_end = find(table, '_resident_code_end')
    resident_end = find(table, '_resident_end')
    program_end = find(table, '_program_end')
    if None in (code_end, resident_end, program_end):
        print('FAIL: %s lacks _resident_code_end, _resident_end or _program_end' % options.elf)
        return 1
    # Objects past the resident part, by address: their addresses must not
    # appear in resident code.
    outside = {}
    for address, entries in table.items():
        if resident_end <= address < program_end:
            for kind, name in entries:
                if kind in 'bBdDrRtT' and not name.startswith('_'):
                    outside.setdefault(address, name)

    failures = []
    count = 0
    for address, text in instructions(options.objdump, options.elf, '.resident'):
        if not text or text.startswith('(bad)'):
            if text:
                failures.append('%04X  %s: not an instruction' % (address, text))
            continue
        count += 1
        branch = BRANCH.match(text)
        if branch:
            indirect, operand = branch.group(2), branch.group(3)
            if indirect:
                # Through memory at a fixed address (the previous handler's
                # far pointer): the address itself is checked below.
                if not re.match(r'^%cs:0x[0-9a-f]+$|^0x[0-9a-f]+$', operand):
                    failures.append('%04X  %s: jumps or calls through a register' % (address, text))
            else:
                target = int(operand, 16)
                if not 0x100 <= target < code_end and address != 0x100:
                    failures.append('%04X  %s: leads to %04Xh, outside the resident code' % (address, text, target))
        if text.startswith(('ljmp ', 'lcall ')) and '*' not in text:
            failures.append('%04X  %s: a far jump or call' % (address, text))
        operands = text.split(None, 1)[1] if ' ' in text else ''
        for number in re.finditer(r'(\$?)(-?0x[0-9a-f]+)', operands):
            value = int(number.group(2), 16) & 0xFFFF
            if number.group(1):
                if value in outside:
                    failures.append('%04X  %s: takes the address of %s, outside the resident part'
                                    % (address, text, outside[value]))
            elif resident_end <= value < program_end:
                failures.append('%04X  %s: reaches %04Xh, outside the resident part' % (address, text, value))

    if count == 0:
        print('FAIL: no resident code found')
        return 1

    # The code outside: the resident data is not there yet, so it is neither
    # read nor written, and only the services that do not need it are called.
    names = {}
    for address, entries in table.items():
        for _, name in entries:
            names.setdefault(address, name)
    for address, text in instructions(options.objdump, options.elf, '.text'):
        branch = BRANCH.match(text)
        if branch and not branch.group(2):
            target = int(branch.group(3), 16)
            if 0x100 <= target < code_end:
                name = names.get(target, '%04Xh' % target)
                if name not in BEFORE_THE_SHRINK:
                    failures.append('%04X  %s: calls %s, which needs the resident data, before the shrink'
                                    % (address, text, name))
            continue
        operands = text.split(None, 1)[1] if ' ' in text else ''
        for number in re.finditer(r'(\$?)(-?0x[0-9a-f]+)', operands):
            value = int(number.group(2), 16) & 0xFFFF
            if not number.group(1) and code_end <= value < resident_end:
                failures.append('%04X  %s: reaches the resident data (%04Xh) before it exists'
                                % (address, text, value))
    if failures:
        print('FAIL: the resident part (%04Xh-%04Xh) and the code around it do not keep apart:'
              % (0x100, resident_end))
        for failure in failures:
            print('  ' + failure)
        return 1
    print('ok: %d resident instructions (code %04Xh-%04Xh, data up to %04Xh) stay inside the resident part,'
          ' and the code outside leaves its data alone' % (count, 0x100, code_end, resident_end))
    return 0


if __name__ == '__main__':
    sys.exit(main())
