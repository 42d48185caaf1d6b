#!/usr/bin/env python3
"""Shows that SCRAMBLE.COM, the resident helper of the scramble lane,
changes the registers of one program's DOS and BIOS calls and no one
else's: on each DOS the same batch file runs on a fresh machine

  bare     without SCRAMBLE,
  mavo     after `SCRAMBLE 1234` (the marker is C:\\MAVO.COM, which the
           batch file never runs; a second batch file that runs MAVO shows
           that MAVO's calls are the ones scrambled),
  probe    after `SCRAMBLE 1234 C:\\SCRPROBE.COM`, twice, and once after
           `SCRAMBLE 99 C:\\SCRPROBE.COM`.

bare and mavo must leave the same files: the helpers, FreeCOM's or
DOSBox's own commands and SCRPROBE's register report are not touched by a
scrambler keyed to another program. In the probe runs SCRPROBE's calls must
come back with every part that the function does not return changed, the
parts it returns and the carry, zero and interrupt flags as in the mavo
run (same memory layout), the direction flag set, DS as it was and ES as the function
left it; the same seed must give the same values, another seed others.

Exit status 0 when all holds, 1 when not, 77 when the DOS cannot run here.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, TOP)
from workbench import dosbox, machines  # noqa: E402

BATCH = r"""@echo off
SCRPROBE > PROBE.TXT
NAMES > NAMES.TXT
FCBS one.txt two > FCBS.TXT
TAIL a  b
NOW X > NOW.TXT
STUFF abc~
KEYS R 4 > KEYSR.TXT
STUFF xy
KEYS P 2 > KEYSP.TXT
ver > VER.TXT
echo hello> ECHO.TXT
copy ECHO.TXT COPY.TXT > COPYMSG.TXT
type COPY.TXT > TYPE.TXT
for %%i in (a b c) do echo %%i>> FOR.TXT
if exist COPY.TXT echo yes> IF.TXT
md SUB
cd SUB
echo in sub> INSUB.TXT
cd ..
set A=1
set > SET.TXT
dir /b > DIR.TXT
SCRAMBLE ? > COUNT.TXT
"""

# MAVO's own calls are scrambled: the resident copy counts them.
MAVO_BATCH = r"""@echo off
MAVO calc 2 + 3
SCRAMBLE ? > COUNT.TXT
"""
# SCRPROBE's calls that come back: its list and the write of its report.
PROBE_CALLS = 28

# What each of SCRPROBE's calls returns, in its order: the register parts
# that SCRAMBLE must keep ('all' for a function it does not know, which
# keeps AX to BP), and whether the values it returns change from run to
# run (the time) and so are not compared.
CALLS = [
    ('21 1900', 'AL'), ('21 1900', 'AL'), ('21 3000', 'AX BX CX'), ('21 0B00', 'AL'),
    ('21 0E02', 'AL'), ('21 2A00', 'AL CX DX'), ('21 2C00', 'CX DX'), ('21 3600', 'AX BX CX DX'),
    ('21 4400', 'AX DX'), ('21 4700', 'AX'), ('21 4800', 'AX BX'), ('21 1A00', ''),
    ('21 4E00', 'AX'), ('21 5100', 'BX'), ('21 6200', 'BX'), ('21 3513', 'BX'), ('21 5200', 'BX'),
    ('21 5400', 'all'), ('10 0300', 'AX CX DX'), ('10 0F00', 'AX BH'), ('16 0100', 'AX'),
    ('16 0200', 'AX'), ('16 1100', 'AX'), ('2F 1A00', 'AX'), ('2F 4300', 'all'),
    ('67 4000', 'AH'), ('67 4200', 'AH BX DX'),
]
TIME = {'21 2C00'}          # the time: its values differ between runs
# Between a run without SCRAMBLE and one with it resident, the memory
# layout differs (the prefix segment, the largest free block), and so does
# the cursor: the shell's line that installs SCRAMBLE leaves a line end.
LAYOUT = {'21 4800', '21 5100', '21 6200', '10 0300'}

# The bytes of a part among SCRPROBE's M bits (pushad order).
BYTES = {'AL': (28,), 'AH': (29,), 'BL': (16,), 'BH': (17,), 'CL': (24,), 'CH': (25,),
         'DL': (20,), 'DH': (21,), 'SI': (4, 5), 'DI': (0, 1), 'BP': (8, 9)}
UPPER = {'EAX': (30, 31), 'EBX': (18, 19), 'ECX': (26, 27), 'EDX': (22, 23), 'ESI': (6, 7),
         'EDI': (2, 3), 'EBP': (10, 11)}
WORDS = {'AX': ('AL', 'AH'), 'BX': ('BL', 'BH'), 'CX': ('CL', 'CH'), 'DX': ('DL', 'DH')}
LOW = ['AL', 'AH', 'BL', 'BH', 'CL', 'CH', 'DL', 'DH', 'SI', 'DI', 'BP']
LINE = re.compile(r'^([0-9A-F]{2} [0-9A-F]{4}) M=([0-9A-F]{8}) S=([0-9A-F]) F=([0-9A-F]{4}) '
                  r'R=((?:[0-9A-F]{4} ){6}[0-9A-F]{4})$')
FLAGS = {0x0001: 'carry', 0x0040: 'zero', 0x0400: 'direction', 0x0200: 'interrupt'}


def kept_parts(returned):
    if returned == 'all':
        return set(LOW)
    parts = set()
    for word in returned.split():
        parts.update(WORDS.get(word, (word,)))
    return parts


def parse_probe(text):
    """The report as a list of dicts; raises ValueError when a line is not
    SCRPROBE's."""
    calls = []
    for line in text.splitlines():
        match = LINE.match(line)
        if not match:
            raise ValueError('not a SCRPROBE line: %r' % line)
        call, mask, segments, flags, words = match.groups()
        ax, bx, cx, dx, si, di, bp = (int(w, 16) for w in words.split())
        values = {'AL': ax & 255, 'AH': ax >> 8, 'BL': bx & 255, 'BH': bx >> 8, 'CL': cx & 255,
                  'CH': cx >> 8, 'DL': dx & 255, 'DH': dx >> 8, 'SI': si, 'DI': di, 'BP': bp}
        calls.append(dict(call=call, mask=int(mask, 16), segments=int(segments, 16), flags=int(flags, 16),
                          values=values, line=line))
    return calls


def changed(call, part):
    bits = BYTES.get(part) or UPPER[part]
    return any(call['mask'] >> b & 1 for b in bits)


def check_probe(scrambled, reference, where, problems):
    """The scrambled report against the unscrambled one of the same layout."""
    if [c['call'] for c in scrambled] != [c['call'] for c in reference] or \
            [c['call'] for c in scrambled] != [c for c, _ in CALLS]:
        problems.append('%s: the calls are not the expected ones' % where)
        return
    for got, want, (call, returned) in zip(scrambled, reference, CALLS):
        kept = kept_parts(returned)
        name = '%s: int %sh AX=%sh' % (where, call[:2], call[3:])
        lost = [p for p in LOW if p not in kept and not changed(got, p)]
        lost += [p for p in UPPER if not changed(got, p)]
        if lost:
            problems.append('%s: not changed: %s (%s)' % (name, ' '.join(lost), got['line']))
        if call not in TIME:
            differ = [p for p in sorted(kept) if got['values'][p] != want['values'][p]]
            if differ:
                problems.append('%s: returned %s differ from the unscrambled call: %s / %s'
                                % (name, ' '.join(differ), got['line'], want['line']))
        if not got['flags'] & 0x0400:
            problems.append('%s: the direction flag not set: %s' % (name, got['line']))
        for bit, flag in FLAGS.items():
            if bit != 0x0400 and got['flags'] & bit != want['flags'] & bit:
                problems.append('%s: the %s flag differs from the unscrambled call: %s / %s'
                                % (name, flag, got['line'], want['line']))
        if got['segments'] & 1:
            problems.append('%s: DS changed' % name)
        if got['segments'] & 2 != want['segments'] & 2:
            problems.append('%s: ES not as the function left it' % name)
        if got['segments'] & 12 != 12:
            problems.append('%s: FS and GS not both changed' % name)


def scrambled_values(calls):
    return [tuple(c['values'][p] for p in LOW if p not in kept_parts(returned)) + (c['mask'],)
            for c, (_, returned) in zip(calls, CALLS)]


def run(dos, helpers, mavo, preload, batch=BATCH):
    work = tempfile.mkdtemp(prefix='mavo-scramble-%s-' % dos)
    try:
        drive = os.path.join(work, 'c')
        machines.prepare_drive(drive, mavo, helpers)
        machines.write_batch(os.path.join(drive, 'RUN.BAT'), batch.splitlines())
        result = machines.run(dos, drive, ([preload] if preload else []) + ['call RUN.BAT'], timeout=60)
        files = {}
        for folder, _, found in os.walk(drive):
            for name in found:
                if name.upper().endswith(('.TXT', '.BIN')):
                    path = os.path.join(folder, name)
                    with open(path, 'rb') as f:
                        files[os.path.relpath(path, drive).upper()] = f.read()
        return result, files
    finally:
        shutil.rmtree(work, ignore_errors=True)


def without_time(name, data):
    """NOW's date and time lines and the time call of the probe vary from
    run to run; the layout-bound probe values too (compared elsewhere)."""
    lines = data.split(b'\r\n')
    if name == 'NOW.TXT':
        lines = [l for l in lines if not re.match(rb'set X(YEAR|MONTH|DOM|DOW|HOUR|MINUTE|SECOND)=', l)]
    if name == 'PROBE.TXT':
        lines = [l[:l.index(b' R=')] if l[:7].decode() in TIME | LAYOUT else l for l in lines]
    return b'\r\n'.join(lines)


def check_dos(dos, helpers, mavo):
    problems = []
    runs = {'bare': None, 'mavo': '@SCRAMBLE 1234', 'probe': '@SCRAMBLE 1234 C:\\SCRPROBE.COM',
            'again': '@SCRAMBLE 1234 C:\\SCRPROBE.COM', 'other': '@SCRAMBLE 99 C:\\SCRPROBE.COM'}
    with concurrent.futures.ThreadPoolExecutor(len(runs)) as pool:
        futures = {k: pool.submit(run, dos, helpers, mavo, v) for k, v in runs.items()}
        calls = pool.submit(run, dos, helpers, mavo, runs['mavo'], MAVO_BATCH)
        results = {k: f.result() for k, f in futures.items()}
        results['calls'] = calls.result()
    for kind, (result, files) in results.items():
        if result.status != 'ended' or not result.alive:
            problems.append('%s run: %s (alive: %s)%s' % (
                kind, result.message or result.status, result.alive,
                '; MAVO calc itself fails with its calls scrambled (the scramble lane shows more)'
                if kind == 'calls' else ''))
        if 'PROBE.TXT' not in files and kind != 'calls':
            problems.append('%s run: no PROBE.TXT' % kind)
    if problems:
        return problems
    counts = {k: results[k][1].get('COUNT.TXT', b'').decode('ascii', 'replace').strip() for k in results}
    for kind, want in (('bare', 'not resident'), ('mavo', 'scrambled 0'), ('probe', 'scrambled %d' % PROBE_CALLS),
                       ('other', 'scrambled %d' % PROBE_CALLS)):
        if counts[kind] != want:
            problems.append('%s run: SCRAMBLE ? says %r, want %r' % (kind, counts[kind], want))
    if not re.fullmatch(r'scrambled [1-9][0-9]*', counts['calls']):
        problems.append('MAVO\'s calls were not scrambled: SCRAMBLE ? says %r' % counts['calls'])
    bare, mavo_run = results['bare'][1], results['mavo'][1]
    for name in sorted((set(bare) | set(mavo_run)) - {'COUNT.TXT'}):
        if name not in bare or name not in mavo_run:
            problems.append('%s left by one run only (bare: %s)' % (name, name in bare))
        elif without_time(name, bare[name]) != without_time(name, mavo_run[name]):
            lines = [(a, b) for a, b in zip(bare[name].split(b'\r\n'), mavo_run[name].split(b'\r\n'))
                     if without_time(name, a) != without_time(name, b)]
            problems.append('%s differs with SCRAMBLE keyed to MAVO.COM:%s' % (name, ''.join(
                '\n  bare: %r\n  with: %r' % pair for pair in lines[:6])))
    try:
        reports = {k: parse_probe(results[k][1]['PROBE.TXT'].decode('ascii')) for k in runs}
    except ValueError as error:
        return problems + [str(error)]
    check_probe(reports['probe'], reports['mavo'], 'seed 1234', problems)
    check_probe(reports['other'], reports['mavo'], 'seed 99', problems)
    if scrambled_values(reports['probe']) != scrambled_values(reports['again']):
        problems.append('the same seed gave other values:\n  %s\n  %s' % (
            '\n  '.join(c['line'] for c in reports['probe']), '\n  '.join(c['line'] for c in reports['again'])))
    same = sum(a == b for a, b in zip(scrambled_values(reports['probe']), scrambled_values(reports['other'])))
    if same > len(CALLS) // 2:
        problems.append('seeds 1234 and 99 gave the same values in %d of %d calls' % (same, len(CALLS)))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--helpers', required=True, help='folder of the helper programs (*.COM)')
    parser.add_argument('--mavo', required=True, help='MAVO.COM (only its first bytes matter here)')
    parser.add_argument('--dos', choices=machines.DOSES, required=True)
    parser.add_argument('--dosbox', help='DOSBox program')
    options = parser.parse_args()
    if options.dosbox:
        dosbox.DOSBOX_PROGRAM = options.dosbox
    state, why = machines.check(options.dos)
    if state != 'ready':
        print('skip: %s' % why)
        return 77 if state == 'absent' else 1
    problems = check_dos(options.dos, options.helpers, options.mavo)
    for problem in problems:
        print('FAIL ' + problem)
    print('scramble on %s: %s' % (options.dos, 'FAILED' if problems else 'all holds'))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
