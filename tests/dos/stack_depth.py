#!/usr/bin/env python3
"""Measures how deep MAVO's resident stack and the feeder's stack go while
SENDKEY runs, on DOSBox and FreeDOS, with and without HOG.COM (a resident
program whose int 21h and int 16h hooks take 256 bytes of their caller's
stack), and fails when a stack's depth plus a margin exceeds its size.

The two stacks are areas of MAVO's segment that nothing clears: they lie
over code loaded from MAVO.COM, so offset O holds byte O-100h of the file
until something writes it. STACKUSE.COM runs MAVO and, once MAVO has ended,
dumps the segment it ran in; the lowest offset of an area that no longer
holds the file's byte gives the depth (a write of the very byte that was
there goes unseen, so a depth can read a few bytes short). The areas come
from mavo.elf: the resident stack is [_resident_stack_bottom,
_resident_stack_top), the feeder's stack [feeder_stack, feeder_stack +
its size). HOG's fill (the word 4F48h, "HO") found below an area's bottom
is a stack that ran into what lies beneath it.

Besides the helpers' own readers, SENDKEY's children include REENTER.COM
(a keyboard hook that calls on with interrupts enabled, and a timer tick
that asks for a key through it) and the real programs of the case
sendkey_real (FreeDOS's EDLIN, DEBUG, XCOPY, MORE, CHOICE and MEM, copied
from the image of DOS programs; the cases are left out when there is no
image). --shell 4dos runs every case under 4DOS instead of FreeCOM
(FreeDOS only).

Each case runs in a machine start of its own (a MAVO that breaks the
machine spoils no other figure), once without HOG and once with HOG loaded
first. The cases are in CASES below.

  stack_depth.py --mavo MAVO.COM [--elf mavo.elf] --helpers DIR
                 [--dos dosbox|freedos|both] [--shell 4dos] [--margin 64] [--keep]

Exit status 0 when every stack fits with its margin, 1 otherwise, 77 when
no DOS could run here.
"""

import argparse
import concurrent.futures
import os
import shutil
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, TOP)
from workbench import dosbox, machines  # noqa: E402
from workbench.measure import batch_problems  # noqa: E402
import workbench.symbols  # noqa: E402
import run_cases as case_runner  # noqa: E402
from workbench.machines import NAMES  # noqa: E402
from memory_sweep import SENDKEY_OUTPUT  # noqa: E402

HEADER_BYTES = 16
HOG_FILL = b'HO' * 4
# An .EXE header that asks for 640 KB behind its image: DOS refuses to load
# it (insufficient memory), whatever its name says. (With FFFFh paragraphs
# FreeDOS's sum wraps round and it runs the image.)
UNLOADABLE = (b'MZ' + struct.pack('<13H', 0x40, 1, 0, 2, 0xA000, 0xA000, 0, 0x100, 0, 0, 0, 0x1C, 0)
              ).ljust(64, b'\0')


def pause_output(data):
    # KEYS P 1: checks without a key, the code the check saw, the code read.
    return data is not None and len(data) == 10 and data[2:6] == b'x\0x\0' and data[6:] == b'ok\r\n'


def keys_output(data):
    return data == SENDKEY_OUTPUT


def break_output(data):
    # A fed Ctrl-C with BREAK ON: DOS stops MAVO before the child reads it
    # (no output), or the child gets 0003h and the next key.
    return data == b'' or (data is not None and len(data) == 8 and data[:2] == b'\x03\0'
                           and data[4:] == b'ok\r\n')


# name, lines before, MAVO's command tail, whether the STACKUSE line is
# redirected to the output file, lines after, file holding the child's
# output, test of that output. A batch file run by SENDKEY gets a second
# FreeCOM, whose own redirections come out empty when the calling line is
# redirected: that case writes its file itself.
# Runs that cannot show MAVO's stacks, by DOS, HOG loaded and case, and why.
LEFT_OUT = {
    ('dosbox', True, 'batch'): "DOSBox's shell hangs after a COMMAND /C batch file with HOG loaded, "
                               "without MAVO too (HOG, then %COMSPEC% /C KB.BAT)",
}
# Cases left out under a shell (--shell), and why.
SHELL_LEFT_OUT = {
    ('4dos', 'break'): "4DOS asks whether to cancel the batch file after the Ctrl-C and empties the keyboard "
                       "first, so the key typed ahead for the question never answers it",
}

CASES = [
    ('keys', [], 'sendkey ab KEYS R 2', True, [], None, keys_output),
    ('pause', [], 'sendkey "\\300x" KEYS P 1', True, [], None, pause_output),
    ('batch', [], 'sendkey ab KB', False, [], 'KBOUT.TXT', keys_output),
    # Two candidates that DOS will not load (current directory, then the
    # first PATH entry) before the one that runs.
    ('fallback', ['cd \\D1', 'set OLDPATH=%PATH%', 'set PATH=C:\\D2;%OLDPATH%'],
     'sendkey ab KEYS R 2', True, ['set PATH=%OLDPATH%', 'set OLDPATH=', 'cd \\'], None, keys_output),
    # Last: a machine that hangs here loses no other case. The n in the
    # keyboard answers the interpreter's question after a Ctrl-C.
    ('break', ['break on', 'STUFF n'], 'sendkey "\\3xy" KEYS R 2', True, ['break off'], None, break_output),
    ('breakwait', ['break on', 'STUFF n'], 'sendkey "\\3\\300nq" KEYS R 2', True, ['break off'], None,
     break_output),
]
# The real programs' cases: their programs and files come from the image
# of DOS programs and the case sendkey_real.
REAL_CASES = ('edlin', 'debug', 'xcopy', 'more', 'choice', 'mem')
REAL_FILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'cases', 'sendkey_real', 'files')


def real_file(name):
    with open(os.path.join(REAL_FILES, name), 'rb') as f:
        return f.read()


def file_is(expected):
    return lambda data: data == expected


def holds(text):
    return lambda data: data is not None and text in data


CASES += [
    ('reenter', [], 'sendkey "a\\300bcd" REENTER B 4 C:\\REN.BIN', False, [], 'REN.BIN', file_is(b'a\0b\0c\0d\0')),
    ('edlin', [], 'sendkey "i\\13first line\\13.\\13e\\13" EDLIN NEW.TXT', False, [], 'NEW.TXT',
     holds(b'first line')),
    ('debug', [], 'sendkey "n OUT.BIN\\13e 100 48 49 0D 0A\\13rcx\\13\\52\\13w\\13q\\13" DEBUG', False, [],
     'OUT.BIN', file_is(b'HI\r\n')),
    ('xcopy', [], 'sendkey "f\\13" XCOPY A.TXT B.TXT', False, [], 'B.TXT', file_is(real_file('A.TXT'))),
    ('more', [], 'sendkey "    " MORE < C:\\LONG.TXT', True, [], None,
     holds(real_file('LONG.TXT').rstrip(b'\r\n').split(b'\r\n')[-1])),
    ('choice', [], 'sendkey n CHOICE /C:YN Go', True, [], None, holds(b'Go')),
    ('mem', [], 'sendkey x MEM', True, [], None, holds(b'Largest executable')),
]
FILES = {
    'KB.BAT': b'@KEYS R 2 > C:\\KBOUT.TXT\r\n',
    'D1/KEYS.COM': UNLOADABLE,
    'D2/KEYS.COM': UNLOADABLE,
    'A.TXT': real_file('A.TXT'),
    'LONG.TXT': real_file('LONG.TXT'),
}


def stack_areas(symbols):
    """[(name, bottom, top)] of the two stacks."""
    feeder = symbols['feeder_stack']
    return [('feeder', feeder, feeder + symbols['feeder_stack size']),
            ('resident', symbols['_resident_stack_bottom'], symbols['_resident_stack_top'])]


def read_symbols(elf):
    """The ELF's symbols, {name: value}, with the feeder stack's size as
    'feeder_stack size'."""
    found = workbench.symbols.read_symbols(elf)
    symbols = {symbol.name: symbol.value for symbol in found}
    for symbol in found:
        if symbol.name == 'feeder_stack' and symbol.size is not None:
            symbols['feeder_stack size'] = symbol.size
    if 'feeder_stack size' not in symbols:
        sys.exit('%s gives no size for feeder_stack' % elf)
    return symbols


def build_batch(case, hog):
    """The batch file of one case; hog is the bytes HOG takes, 0 for no
    HOG."""
    name, before, tail, redirect, after, _, _ = case
    lines = ['@echo off'] + (['HOG %d' % hog] if hog else []) + before
    lines.append('C:\\STACKUSE C:\\MAVO.COM %s%s' % (tail, ' > C:\\OUT.TXT' if redirect else ''))
    return lines + after + ['echo end> C:\\END.TXT']


def depth(dump, image, bottom, top):
    """Bytes of [bottom, top) below top down to the lowest one that no
    longer holds the file's byte; None when the area is not in the image."""
    if bottom < 0x100 or top - 0x100 > len(image) or top > len(dump):
        return None
    for offset in range(bottom, top):
        if dump[offset] != image[offset - 0x100]:
            return top - offset
    return 0


def fill_below(dump, image, bottom, floor):
    """The lowest offset in [floor, bottom) where HOG's fill stands in place
    of the file's bytes, or None."""
    lowest = None
    at = dump.find(HOG_FILL, floor)
    while at != -1 and at < bottom:
        if dump[at:at + len(HOG_FILL)] != image[at - 0x100:at - 0x100 + len(HOG_FILL)]:
            lowest = at if lowest is None else lowest
            break
        at = dump.find(HOG_FILL, at + 1)
    return lowest


def measure(dos, hog, case, options, symbols, image):
    """({stack: depth}, problems) of one case in its own machine start."""
    name, _, _, _, _, out_file, check = case
    areas = stack_areas(symbols)
    work = tempfile.mkdtemp(prefix='mavo-stack-')
    problems = []
    depths = {}
    try:
        drive = os.path.join(work, 'c')
        machines.prepare_drive(drive, options.mavo, options.helpers)
        if name in REAL_CASES:
            case_runner.copy_dosprogs(drive)
        for file_name, data in FILES.items():
            path = os.path.join(drive, *file_name.split('/'))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(data)
        machines.write_batch(os.path.join(drive, 'STACKS.BAT'), build_batch(case, hog))
        result = machines.run(dos, drive, ['call STACKS.BAT'], timeout=options.timeout, screen=True,
                              setup=getattr(options, 'setup', None))
        problems += batch_problems(result, drive)
        data = machines.read_file(drive, 'STACKUSE.BIN')
        code_end = symbols['_resident_code_end']
        if data is None or len(data) < HEADER_BYTES:
            problems.append('no dump: STACKUSE did not come back')
        else:
            segment, code, error = struct.unpack_from('<3H', data)
            dump = data[HEADER_BYTES:]
            if error:
                problems.append('DOS did not run MAVO: error %d' % error)
            elif not segment:
                problems.append('MAVO never called DOS')
            elif dump[0x100:code_end] != image[:code_end - 0x100]:
                first = next(i for i in range(0x100, code_end) if dump[i] != image[i - 0x100])
                problems.append('the resident code is overwritten from %04Xh on%s' % (
                    first, ' (HOG\'s fill)' if dump.find(HOG_FILL, 0x100, code_end) >= 0 else ''))
            output = machines.read_file(drive, out_file or 'OUT.TXT')
            if not check(output):
                problems.append('the child\'s output: %r' % output)
            if segment and not error:
                for stack, bottom, top in areas:
                    used = depth(dump, image, bottom, top)
                    if used is None:
                        problems.append('the %s stack [%04Xh, %04Xh) is not over the file\'s bytes'
                                        % (stack, bottom, top))
                        continue
                    depths[stack] = used
                    if used + options.margin > top - bottom:
                        problems.append('the %s stack: %d bytes used%s of %d, more than %d with the margin of %d' % (
                            stack, used, ' (all)' if used == top - bottom else '', top - bottom,
                            top - bottom - options.margin, options.margin))
                    under = fill_below(dump, image, bottom, max(0x100, bottom - 512))
                    if under is not None:
                        problems.append('HOG\'s fill below the %s stack\'s bottom %04Xh, from %04Xh' % (
                            stack, bottom, under))
        if problems and result.screen:
            text = bytes(result.screen[::2]).decode('cp437')
            rows = [text[r * 80:r * 80 + 80].rstrip() for r in range(25)]
            problems.append('the screen at the end (last lines):')
            problems += ['| ' + row for row in [r for r in rows if r.strip()][-8:]]
    finally:
        if options.keep:
            print('kept: %s' % work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return depths, problems


def figures(dos, mavo, helpers, elf, case='keys', hog=0):
    """{stack: (bytes used, size)} of one case, for bench/; None when the
    measurement failed."""
    options = argparse.Namespace(mavo=mavo, helpers=helpers, margin=0, timeout=30.0, keep=False)
    symbols = read_symbols(elf)
    with open(mavo, 'rb') as f:
        image = f.read()
    depths, problems = measure(dos, hog, next(c for c in CASES if c[0] == case), options, symbols, image)
    if problems:
        return None
    return {stack: (depths[stack], top - bottom) for stack, bottom, top in stack_areas(symbols)}


def timed(function, *args):
    started = time.monotonic()
    return function(*args), time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('cases', nargs='*', help='cases to run (default: all): %s' % ', '.join(c[0] for c in CASES))
    parser.add_argument('--mavo', required=True, help='MAVO.COM to measure')
    parser.add_argument('--elf', help='its mavo.elf (default: beside MAVO.COM)')
    parser.add_argument('--helpers', required=True, help='folder of the helper programs (*.COM)')
    parser.add_argument('--dos', choices=machines.DOSES + ('both',), default='both')
    parser.add_argument('--dosbox', default=shutil.which('dosbox') or 'dosbox', help='DOSBox program')
    parser.add_argument('--shell', choices=sorted(machines.SHELLS), help='the command interpreter (FreeDOS only)')
    parser.add_argument('--margin', type=int, default=64, help='bytes each stack must have left (default 64)')
    parser.add_argument('--hog', choices=('both', 'on', 'off'), default='both', help='runs with HOG, without, or both')
    parser.add_argument('--hog-bytes', type=int, default=256, help='the stack HOG takes on each call (default 256)')
    parser.add_argument('--timeout', type=float, default=30.0, help='seconds for one machine start')
    parser.add_argument('-j', '--jobs', type=int, default=4, help='machines run at once (default 4)')
    parser.add_argument('--keep', action='store_true', help='keep the drive folders (and name them)')
    options = parser.parse_args()
    dosbox.DOSBOX_PROGRAM = options.dosbox
    options.setup = machines.parse_setup('', shell=options.shell) if options.shell else None
    real = os.path.isfile(machines.dosprogs_image())
    elf = options.elf or os.path.join(os.path.dirname(os.path.abspath(options.mavo)), 'mavo.elf')
    symbols = read_symbols(elf)
    with open(options.mavo, 'rb') as f:
        image = f.read()
    areas = stack_areas(symbols)
    print('stacks: %s' % ', '.join('%s [%04Xh, %04Xh) %d bytes' % (n, b, t, t - b) for n, b, t in areas))
    doses = machines.DOSES if options.dos == 'both' else (options.dos,)
    hogs = {'both': (0, options.hog_bytes), 'on': (options.hog_bytes,), 'off': (0,)}[options.hog]

    def run_cases(dos):
        failed = 0
        runs = [(hog, case) for hog in hogs for case in CASES if not options.cases or case[0] in options.cases]
        for hog, case in [r for r in runs if (dos, bool(r[0]), r[1][0]) in LEFT_OUT]:
            print('skip %-7s HOG %d  %-9s %s' % (NAMES[dos], hog, case[0], LEFT_OUT[(dos, True, case[0])]))
        runs = [r for r in runs if (dos, bool(r[0]), r[1][0]) not in LEFT_OUT]
        for hog, case in [r for r in runs if (options.shell, r[1][0]) in SHELL_LEFT_OUT]:
            print('skip %-7s HOG %d  %-9s %s' % (NAMES[dos], hog, case[0], SHELL_LEFT_OUT[(options.shell, case[0])]))
        runs = [r for r in runs if (options.shell, r[1][0]) not in SHELL_LEFT_OUT]
        if options.setup is not None and machines.setup_problem(options.setup, dos):
            print('skip %-7s %s' % (NAMES[dos], machines.setup_problem(options.setup, dos)))
            return 0
        if not real and any(r[1][0] in REAL_CASES for r in runs):
            print('skip %-7s %s: no image of DOS programs at %s'
                  % (NAMES[dos], ', '.join(REAL_CASES), machines.dosprogs_image()))
            runs = [r for r in runs if r[1][0] not in REAL_CASES]
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
            futures = [pool.submit(timed, measure, dos, hog, case, options, symbols, image) for hog, case in runs]
            for (hog, case), future in zip(runs, futures):
                (depths, problems), seconds = future.result()
                figures = '  '.join('%s %s/%d' % (stack, depths.get(stack, '?'), top - bottom)
                                    for stack, bottom, top in areas)
                print('%s %-7s %-8s %-9s %s  (%.1f s)' % ('FAIL' if problems else 'ok  ', NAMES[dos],
                                                         'HOG %d' % hog if hog else 'no HOG', case[0], figures, seconds))
                for line in problems:
                    print('      ' + line)
                sys.stdout.flush()
                failed += bool(problems)
        return failed

    if options.setup is not None and all(machines.setup_problem(options.setup, dos) for dos in doses):
        for dos in doses:
            print('skip %-7s %s' % (NAMES[dos], machines.setup_problem(options.setup, dos)))
        return 77
    return machines.run_on_each(doses, run_cases)


if __name__ == '__main__':
    sys.exit(main())
