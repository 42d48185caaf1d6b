#!/usr/bin/env python3
"""What platform/dos/code16/as makes of compiled code (tests/compile/
call_width.cpp, compiled with MAVO.COM's flags, given after the options):
16-bit calls and returns for the routines whose arguments come in
registers, 32-bit ones kept for those that read from the stack (a fourth
argument, an aggregate by value, variable arguments) and for their calls,
a refusal when such a routine's address is taken, and memory operands
through EBX, ESI, EDI and EBP in their 16-bit form, `lea` left 32-bit.

  check_call_width.py AS SOURCE -- COMPILER FLAGS...
"""

import os
import re
import subprocess
import sys
import tempfile


def assemble_text(compiler, source, definitions):
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, 'call_width.s')
        subprocess.run(compiler + definitions + ['-fno-lto', '-S', '-o', out, source], check=True)
        with open(out) as f:
            return f.read()


def run_check(assembler, text):
    with tempfile.NamedTemporaryFile('w', suffix='.s', delete=False) as f:
        f.write(text)
        name = f.name
    try:
        done = subprocess.run([assembler, '--check', name], capture_output=True, text=True)
    finally:
        os.unlink(name)
    return done.returncode, done.stdout, done.stderr


def routine(text, name):
    """The lines of the routine whose (mangled) name starts with name."""
    m = re.search(r'^(_Z\d+%s\w*):$(.*?)\.cfi_endproc' % name, text, re.M | re.S)
    if not m:
        sys.exit('no routine %s in the output' % name)
    return m.group(1), m.group(2)


def main(argv):
    assembler, source = argv[0], argv[1]
    compiler = argv[argv.index('--') + 1:]
    failures = []
    code, out, err = run_check(assembler, assemble_text(compiler, source, []))
    if code != 0:
        failures.append('the fixture was refused:\n' + err)
    if '.code16gcc' in out:
        failures.append('.code16gcc is left in the output')
    for name, wide in (('InRegisters', False), ('FourthOnStack', True), ('AggregateOnStack', True),
                       ('Variadic', True)):
        mangled, body = routine(out, name)
        returns = re.findall(r'^\s*(ret\w*)\b', body, re.M)
        calls = re.findall(r'^\s*(call\w*)\s+%s\s*$' % re.escape(mangled), out, re.M)
        named = re.search(r'^%s: 32-bit calls' % re.escape(mangled), err, re.M) is not None
        want = 'retl' if wide else 'ret'
        if not returns or any(r != want for r in returns):
            failures.append('%s returns with %s, not %s' % (name, ', '.join(returns) or 'nothing', want))
        want = 'calll' if wide else 'call'
        if not calls or any(c != want for c in calls):
            failures.append('%s is called with %s, not %s' % (name, ', '.join(calls) or 'nothing', want))
        if named != wide:
            failures.append('%s is %snamed as keeping 32-bit calls' % (name, '' if named else 'not '))
    wide_operand = re.compile(r'\(%e(bx|si|di|bp)\b')
    narrow_operand = re.compile(r'\(%(bx|si|di|bp)\b')
    accesses = [line.strip() for line in out.splitlines()
                if re.match(r'\s+[a-z]', line) and not line.strip().startswith('lea')]
    left_wide = [a for a in accesses if wide_operand.search(a)]
    if left_wide:
        failures.append('memory operands left in their 32-bit form: ' + '; '.join(left_wide))
    _, body = routine(out, 'Walk')
    if not narrow_operand.search(body):
        failures.append('Walk addresses nothing through a 16-bit register')
    _, body = routine(out, 'After')
    if not re.search(r'^\s*lea\w*\s+\S*\(%e(bx|bp|si|di)\b', body, re.M):
        failures.append('After computes no address from EBX, EBP, ESI or EDI in its 32-bit form')
    code, out, err = run_check(assembler, assemble_text(compiler, source, ['-DMAVO_WIDE_ADDRESS_TAKEN']))
    if code == 0 or 'FourthOnStack' not in err:
        failures.append('the address of a routine with stack arguments was taken, and nothing was refused')
    for f in failures:
        print('FAIL: ' + f)
    if not failures:
        print('ok: 16-bit calls where the arguments come in registers, 32-bit ones kept where they do not; '
              'memory operands through EBX, ESI, EDI and EBP in 16-bit form, lea in 32-bit form')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
