#!/usr/bin/env python3
"""Checks that MAVO.COM's entry code up to the processor check is 8086 code.

The entry tests the processor before anything else runs, so that an 8086,
80186 or 80286 prints its one line instead of running into 386 code. Every
instruction from _start up to cpu_checked (symbols of the linked ELF file) is
disassembled as 16-bit code with ndisasm (with the jump at 0100h that leads
there), and each must be one that an 8086
executes: no operand-size, address-size or FS/GS prefix, no 0Fh opcode, none
of the opcodes that the 80186 added (PUSHA, PUSH immediate, IMUL immediate,
shifts by an immediate count, ENTER, LEAVE, INS, OUTS, BOUND), and no
opcode-group member that the 8086 lacks. A jump or call from there must stay
inside that code or lead to cpu_checked, where the 386 code begins.

The check itself is then run, instruction by instruction, on a model of
FLAGS as each processor keeps it (bits 12 to 15 always set on an 8086 and
80186, always clear on an 80286 in real mode, bit 15 always clear on a 386)
and from several flags DOS may start the program with: only the 386 may
reach cpu_checked, the others the refusal's int 21h, and each with the
flags it started with and its stack as it found it.

Usage: check_entry_8086.py MAVO.ELF MAVO.COM [--ndisasm PATH] [--nm PATH]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from workbench.symbols import symbol_values  # noqa: E402

ORIGIN = 0x100
PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}
NOT_8086 = ({0x0F, 0xC0, 0xC1, 0xC8, 0xC9, 0xD6, 0xF1} | set(range(0x60, 0x70)))
# Opcodes with a ModRM byte whose reg field picks the operation or the
# segment register: the members an 8086 has (no FS and GS).
GROUP_MEMBERS = {
    0x8C: {0, 1, 2, 3}, 0x8E: {0, 1, 2, 3},
    0x8F: {0}, 0xC6: {0}, 0xC7: {0},
    0xD0: {0, 1, 2, 3, 4, 5, 7}, 0xD1: {0, 1, 2, 3, 4, 5, 7},
    0xD2: {0, 1, 2, 3, 4, 5, 7}, 0xD3: {0, 1, 2, 3, 4, 5, 7},
    0xFE: {0, 1}, 0xFF: {0, 1, 2, 3, 4, 5, 6},
}
BRANCH = re.compile(r'^(j\w+|call|loop\w*)\s+(?:short\s+|near\s+)?(0x[0-9a-f]+)$')


def disassemble(code, ndisasm):
    with tempfile.NamedTemporaryFile(suffix='.bin', delete=False) as f:
        f.write(code)
        path = f.name
    try:
        out = subprocess.run([ndisasm, '-b', '16', '-o', hex(ORIGIN), path],
                             check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(path)
    lines = []
    for line in out.splitlines():
        address, hexbytes, text = line.split(None, 2)
        lines.append((int(address, 16), bytes.fromhex(hexbytes), text.strip()))
    return lines


def problem(address, raw, text, start, end):
    at = 0
    while at < len(raw) and raw[at] in PREFIXES:
        at += 1
    if at == len(raw):
        return 'a prefix without an instruction'
    opcode = raw[at]
    if opcode in (0x66, 0x67):
        return 'an operand- or address-size prefix (386)'
    if opcode in (0x64, 0x65):
        return 'an FS or GS prefix (386)'
    if opcode in NOT_8086:
        return 'opcode %02Xh is not an 8086 instruction' % opcode
    if opcode in GROUP_MEMBERS:
        if at + 1 >= len(raw):
            return 'opcode %02Xh without its ModRM byte' % opcode
        reg = (raw[at + 1] >> 3) & 7
        if reg not in GROUP_MEMBERS[opcode]:
            return 'opcode %02Xh /%d is not an 8086 instruction' % (opcode, reg)
    branch = BRANCH.match(text)
    if branch:
        target = int(branch.group(2), 16)
        if not (start <= target <= end or address == ORIGIN):
            return 'leads to %04Xh, outside the checked code' % target
    elif opcode in (0xEA, 0x9A) or (opcode == 0xFF and (raw[at + 1] >> 3) & 7 in (2, 3, 4, 5)):
        return 'a far or indirect jump or call leaves the checked code'
    return None


# What POPF leaves in FLAGS on each processor (bit 1 always set).
MODELS = {
    '8086': lambda value: (value | 0xF002) & 0xFFD7,
    '80286': lambda value: (value | 0x0002) & 0x0FD7,
    '80386': lambda value: (value | 0x0002) & 0x7FD7,
}
STARTING_FLAGS = (0x0002, 0x0202, 0x0746, 0x3202, 0x7282)
REGISTERS16 = ('ax', 'bx', 'cx', 'dx', 'sp', 'bp', 'si', 'di')
CONDITIONS = {
    'jz': lambda f: f['z'], 'je': lambda f: f['z'], 'jnz': lambda f: not f['z'], 'jne': lambda f: not f['z'],
    'jg': lambda f: not f['z'] and f['s'] == f['o'], 'jng': lambda f: f['z'] or f['s'] != f['o'],
    'jle': lambda f: f['z'] or f['s'] != f['o'], 'jnle': lambda f: not f['z'] and f['s'] == f['o'],
    'js': lambda f: f['s'], 'jns': lambda f: not f['s'], 'jc': lambda f: f['c'], 'jnc': lambda f: not f['c'],
}


def run_check(lines, end, model, flags):
    """Runs the disassembled check: 'accepted' at cpu_checked, 'refused' at
    its int 21h, with whether the flags and the stack are as they were."""
    code = {address: text for address, _, text in lines}
    order = [address for address, _, _ in lines]
    regs = dict.fromkeys(REGISTERS16, 0)
    stack = []
    state = {'z': False, 's': False, 'o': False, 'c': False}
    flags = MODELS[model](flags)
    started = flags

    def get(name):
        if name in regs:
            return regs[name]
        if name in ('ah', 'al'):
            return regs['ax'] >> 8 if name == 'ah' else regs['ax'] & 0xFF
        return int(name, 16)

    def put8(name, value):
        if name == 'ah':
            regs['ax'] = (regs['ax'] & 0x00FF) | (value << 8)
        else:
            regs['ax'] = (regs['ax'] & 0xFF00) | value

    def logic(value):
        state.update(z=value == 0, s=bool(value & 0x80), o=False, c=False)

    at = order[1] if order[0] == 0x100 else order[0]
    for _ in range(200):
        if at == end:
            return 'accepted', flags == started and not stack
        text = code.get(at)
        if text is None:
            return 'left the checked code at %04Xh' % at, False
        nxt = order[order.index(at) + 1] if order.index(at) + 1 < len(order) else end
        op, _, rest = text.partition(' ')
        args = [a.strip() for a in rest.split(',')] if rest else []
        if op == 'pushf':
            stack.append(flags)
        elif op == 'popf':
            flags = MODELS[model](stack.pop())
        elif op == 'push':
            stack.append(get(args[0]))
        elif op == 'pop':
            regs[args[0]] = stack.pop()
        elif op == 'mov' and args[0] in regs:
            regs[args[0]] = get(args[1])
        elif op == 'mov' and args[0] in ('ah', 'al'):
            put8(args[0], get(args[1]))
        elif op in ('and', 'or', 'test', 'cmp') and args[0] in ('ah', 'al'):
            a, b = get(args[0]), get(args[1])
            if op == 'cmp':
                r = (a - b) & 0xFF
                state.update(z=r == 0, s=bool(r & 0x80), c=a < b,
                             o=bool(((a ^ b) & (a ^ r)) & 0x80))
            else:
                r = a & b if op in ('and', 'test') else a | b
                logic(r)
                if op != 'test':
                    put8(args[0], r)
        elif op in CONDITIONS or op == 'jmp':
            target = int(args[0].split()[-1], 16)
            if op == 'jmp' or CONDITIONS[op](state):
                nxt = target
        elif op == 'int':
            return 'refused', flags == started and not stack
        else:
            return 'an instruction the model does not know: %s' % text, False
        at = nxt
    return 'no end', False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('elf')
    parser.add_argument('com')
    parser.add_argument('--ndisasm', default='ndisasm')
    parser.add_argument('--nm', default='nm')
    options = parser.parse_args()

    table = symbol_values(options.elf, options.nm)
    for name in ('_start', 'cpu_checked'):
        if name not in table:
            print('FAIL: %s has no symbol %s' % (options.elf, name))
            return 1
    start, end = table['_start'], table['cpu_checked']
    with open(options.com, 'rb') as f:
        image = f.read()
    if not ORIGIN <= start < end <= ORIGIN + len(image):
        print('FAIL: _start (%04Xh) and cpu_checked (%04Xh) do not enclose entry code' % (start, end))
        return 1

    failures = []
    # DOS starts a .COM at 0100h: there, or behind a jump from there, lies
    # _start.
    first = disassemble(image[:3], options.ndisasm)[0]
    lines = []
    if start != ORIGIN:
        if not re.match(r'^jmp (short |near )?0x%x$' % start, first[2]):
            failures.append('0100h does not jump to _start (%04Xh): %s' % (start, first[2]))
        lines.append(first)
    lines += [(a + start - ORIGIN, raw, text)
              for a, raw, text in disassemble(image[start - ORIGIN:end - ORIGIN], options.ndisasm)]
    for i, (a, raw, text) in enumerate(lines):
        branch = BRANCH.match(text)
        if branch and i > 0 and start != ORIGIN:
            # ndisasm numbered the second part from 0100h.
            target = int(branch.group(2), 16) + start - ORIGIN
            lines[i] = (a, raw, '%s 0x%x' % (branch.group(1), target))
    for address, raw, text in lines:
        why = problem(address, raw, text, start, end)
        if why:
            failures.append('%04X  %-14s %-28s %s' % (address, raw.hex().upper(), text, why))
    last_address, last_raw, _ = lines[-1]
    if last_address + len(last_raw) != end:
        failures.append('the last instruction does not end at cpu_checked (%04Xh)' % end)

    # The older processor's way out: DOS function 09h prints the text at DX
    # up to its '$'.
    message = b'MAVO needs an 80386 or later processor.\n\r'
    pointers = [int(text.split(',')[1], 16) for _, _, text in lines if re.match(r'^mov dx,0x[0-9a-f]+$', text)]
    if len(pointers) != 1:
        failures.append('no single "mov dx,message" before cpu_checked')
    else:
        at = pointers[0] - ORIGIN
        dollar = image.find(b'$', at)
        if dollar < 0 or image[at:dollar] != message:
            failures.append('DX points at %r, not at the line %r and its "$"'
                            % (image[at:at + len(message) + 1], message))

    for model in MODELS:
        for flags in STARTING_FLAGS:
            outcome, kept = run_check(lines, end, model, flags)
            wanted = 'accepted' if model == '80386' else 'refused'
            if outcome != wanted or not kept:
                failures.append('an %s started with flags %04Xh: %s, %s' % (
                    model, flags, outcome, 'flags and stack as they were' if kept else 'flags or stack changed'))

    if failures:
        print('FAIL: the entry code up to the processor check:')
        for line in failures:
            print('  ' + line)
        return 1
    print('ok: %d instructions from _start to cpu_checked (%04Xh-%04Xh) are 8086 code, and only the model '
          'of a 386 goes on past them' % (len(lines), start, end))
    return 0


if __name__ == '__main__':
    sys.exit(main())
