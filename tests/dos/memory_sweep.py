#!/usr/bin/env python3
"""Runs MAVO with too little, just enough and a little more memory than it
needs, and checks that it either works or refuses cleanly, and leaves the
machine as it found it.

MAVO's need in paragraphs is (_program_end + 15) >> 4, read from mavo.elf.
For each N of a sweep across it (need-48 .. need+12 in steps of 4 by
default) LEAVE.COM makes N paragraphs the largest free block and runs
`MAVO calc 2 + 3` and `MAVO sendkey ab KEYS R 2` there; one machine start
per DOS runs the whole sweep from one batch file, each run leaving its own
files. A run passes when:

  - with N >= need MAVO worked: exit code 0 and RESULT=5 reached the batch
    file (calc), or KEYS got the keys a and b (sendkey);
  - with N < need MAVO refused: exit code 1 and exactly the line
    `MAVO needs NN KB of free memory.` (NN the need in KB, rounded up) as
    its only output, RESULT not set, KEYS never run; or DOS refused to load
    MAVO at all (MAVO never ran);
  - the memory control block chain after the run (LEAVE's fillers freed)
    is the one before it, adjacent free blocks taken as one, and both walks
    end at a 'Z' block;
  - the interpreter's environment block holds the same bytes as before:
    where calc worked, the RESULT=5 entry is the only new entry, and the
    bytes behind the entries are the old ones or zeros;
  - the batch file ran to its end and the machine ended by itself (no
    FreeDOS PANIC, reset or timeout).

A first run of LEAVE with MEMFREE.COM checks that the child really gets N
paragraphs.

  memory_sweep.py --mavo MAVO.COM [--elf mavo.elf] --helpers DIR
                  [--dos dosbox|freedos|both] [--below 48] [--above 12]
                  [--step 4] [--keep]

Exit status 0 when every run passed, 1 when one failed, 77 when no DOS
could run here.
"""

import argparse
import os
import re
import shutil
import struct
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, TOP)
from workbench import dosbox, machines, measure  # noqa: E402
from workbench.machines import NAMES  # noqa: E402
from workbench.symbols import symbol_values  # noqa: E402

# The keys fed to KEYS R 2 and what KEYS writes for them: each key code
# read (a word: the character, no scan code), then "ok".
SENDKEY_OUTPUT = b'a\x00b\x00ok\r\n'
PROGRAMS = {
    'calc': 'calc 2 + 3',
    'sendkey': 'sendkey ab KEYS R 2',
}


def need_paragraphs(elf):
    return (symbol_values(elf)['_program_end'] + 15) >> 4


class Snapshot:
    """What LEAVE.COM wrote to BEFORE.BIN or AFTER.BIN."""

    def __init__(self, data):
        count, self.walk_end, self.env_seg, env_bytes = struct.unpack_from('<4H', data)
        self.blocks = [struct.unpack_from('<HBxHH', data, 8 + 8 * i) for i in range(count)]
        self.env = data[8 + 8 * count:8 + 8 * count + env_bytes]
        if len(self.env) != env_bytes:
            raise ValueError('the snapshot is cut short')

    def merged(self):
        """The chain as (segment, type, owner, size), adjacent free blocks
        taken as one (DOS joins them when it next searches the chain)."""
        chain = []
        for segment, kind, owner, size in self.blocks:
            last = chain[-1] if chain else None
            if (last and owner == 0 and last[2] == 0 and last[0] + last[3] + 1 == segment):
                chain[-1] = (last[0], kind, 0, last[3] + 1 + size)
            else:
                chain.append((segment, kind, owner, size))
        return chain

    def walk_problem(self):
        if self.walk_end == 1:
            segment, kind = self.blocks[-1][:2]
            return 'the chain breaks at %04Xh: type byte %02Xh' % (segment, kind)
        if self.walk_end == 2:
            return 'the chain does not end within %d blocks' % len(self.blocks)
        return ''


def show_chain(chain):
    return ' '.join('%04X:%s:%04X:%d' % (s, chr(k) if 32 < k < 127 else '%02Xh' % k, o, n)
                    for s, k, o, n in chain)


def env_entries(env):
    """The entries of an environment block and the offset behind the NUL
    that ends them."""
    entries = []
    at = 0
    while at < len(env) and env[at] != 0:
        end = env.find(b'\0', at)
        if end < 0:
            return entries, None
        entries.append(env[at:end])
        at = end + 1
    return entries, (at + 1 if at < len(env) else None)


def env_problem(before, after, result_set):
    """'' when the interpreter's environment after the run is the one
    before (with RESULT=5 added when result_set), else what differs."""
    if len(before) != len(after):
        return 'the environment block changed size: %d -> %d bytes' % (len(before), len(after))
    if not result_set:
        if before == after:
            return ''
        first = next(i for i in range(len(before)) if before[i] != after[i])
        return 'the environment changed from byte %d on: %r -> %r' % (
            first, before[first:first + 40], after[first:first + 40])
    old, old_end = env_entries(before)
    new, new_end = env_entries(after)
    if old_end is None or new_end is None:
        return 'an environment entry list has no end: %r' % after[:80]
    wanted = [e for e in old if not e.upper().startswith(b'RESULT=')] + [b'RESULT=5']
    others = [e for e in new if not e.upper().startswith(b'RESULT=')]
    results = [e for e in new if e.upper().startswith(b'RESULT=')]
    if others != wanted[:-1] or results != [b'RESULT=5']:
        return 'the environment entries changed: %r -> %r' % (old, new)
    for i in range(new_end, len(after)):
        if after[i] != before[i] and after[i] != 0:
            return 'the bytes behind the entries changed at %d: %r -> %r' % (
                i, before[i:i + 24], after[i:i + 24])
    return ''


def sweep_values(need, below, above, step):
    # One paragraph short of the need and the need itself always, where an
    # off-by-one in MAVO's check would show.
    return sorted(set(range(need - below, need + above + 1, step)) | {need - 1, need})


def build_batch(need, runs):
    lines = ['@echo off', 'LEAVE %d C:\\MEMFREE.COM > MEMFREE.TXT' % need,
             'ren LEAVE.TXT L00.TXT', 'ren BEFORE.BIN B00.BIN', 'ren AFTER.BIN A00.BIN']
    for index, (program, n) in enumerate(runs, 1):
        lines += ['set RESULT=',
                  'LEAVE %d C:\\MAVO.COM %s > O%02d.TXT' % (n, PROGRAMS[program], index),
                  'echo [%%RESULT%%]> R%02d.TXT' % index,
                  'ren LEAVE.TXT L%02d.TXT' % index,
                  'ren BEFORE.BIN B%02d.BIN' % index,
                  'ren AFTER.BIN A%02d.BIN' % index]
    lines.append('echo end> END.TXT')
    return lines


def check_run(drive, index, program, n, need, refusal):
    """(outcome, problems) of one run: outcome is 'worked', 'refused',
    'not loaded' or '?'."""
    problems = []
    report = (machines.read_file(drive, 'L%02d.TXT' % index) or b'').decode('ascii', 'replace').strip()
    output = machines.read_file(drive, 'O%02d.TXT' % index)
    result = (machines.read_file(drive, 'R%02d.TXT' % index) or b'').strip()
    outcome = '?'
    exited = re.fullmatch(r'exit (\d+) (\d+) at (\d+)', report)
    refused_load = re.fullmatch(r'refused (\d+)', report)
    if not report:
        problems.append('no LEAVE.TXT: the run never came back to LEAVE')
    elif refused_load:
        outcome = 'not loaded'
        if output:
            problems.append('DOS refused to load MAVO (error %s) but there is output %r'
                            % (refused_load.group(1), output[:80]))
    elif not exited:
        problems.append('LEAVE could not set up the memory: %s' % report)
    else:
        code, kind = int(exited.group(1)), int(exited.group(2))
        if kind != 0:
            problems.append('MAVO ended with termination type %d (0: normal)' % kind)
        if n >= need:
            outcome = 'worked' if code == 0 else '?'
            if code != 0:
                problems.append('MAVO had %d paragraphs, needs %d, and ended with code %d, output %r'
                                % (n, need, code, output))
            if program == 'calc' and (output or result != b'[5]'):
                problems.append('calc: output %r, RESULT %r (wanted no output, RESULT=5)' % (output, result))
            if program == 'sendkey' and output != SENDKEY_OUTPUT:
                problems.append('sendkey: KEYS wrote %r, wanted %r' % (output, SENDKEY_OUTPUT))
        else:
            outcome = 'refused' if code == 1 and output == refusal else '?'
            if code != 1 or output != refusal:
                problems.append('MAVO had %d paragraphs, needs %d: exit code %d and output %r, wanted 1 and %r'
                                % (n, need, code, output, refusal))
        if program == 'calc' and outcome != 'worked' and result != b'[]':
            problems.append('RESULT is %r after a refusal' % result)
    before, after = (machines.read_file(drive, '%s%02d.BIN' % (p, index)) for p in 'BA')
    if before is None or after is None:
        problems.append('no memory snapshot %s' % ('before' if before is None else 'after'))
        return outcome, problems
    before, after = Snapshot(before), Snapshot(after)
    for when, snap in (('before', before), ('after', after)):
        if snap.walk_problem():
            problems.append('%s the run: %s' % (when, snap.walk_problem()))
    if before.merged() != after.merged():
        problems.append('the memory chain changed:')
        problems.append('  before %s' % show_chain(before.merged()))
        problems.append('  after  %s' % show_chain(after.merged()))
    if before.env_seg != after.env_seg:
        problems.append('the interpreter\'s environment moved: %04Xh -> %04Xh' % (before.env_seg, after.env_seg))
    else:
        said = env_problem(before.env, after.env, program == 'calc' and outcome == 'worked')
        if said:
            problems.append(said)
    return outcome, problems


def sweep(dos, options, need):
    """Runs the sweep on one DOS; returns the number of failed runs."""
    values = sweep_values(need, options.below, options.above, options.step)
    runs = [(program, n) for program in PROGRAMS for n in values]
    kb = (need * 16 + 1023) // 1024
    refusal = b'MAVO needs %d KB of free memory.\r\n' % kb
    work = tempfile.mkdtemp(prefix='mavo-sweep-')
    started = time.monotonic()
    failed = 0
    try:
        drive = os.path.join(work, 'c')
        machines.prepare_drive(drive, options.mavo, options.helpers)
        machines.write_batch(os.path.join(drive, 'SWEEP.BAT'), build_batch(need, runs))
        result = machines.run(dos, drive, ['call SWEEP.BAT'], timeout=options.timeout, screen=True)
        print('%s: MAVO needs %d paragraphs (%d KB); %d runs in %.1f s, the machine %s' % (
            NAMES[dos], need, kb, len(runs), time.monotonic() - started,
            'ended' if result.status == 'ended' else 'did not end: ' + result.message))
        general = measure.batch_problems(result, drive)
        memfree = (machines.read_file(drive, 'MEMFREE.TXT') or b'').decode('ascii', 'replace').strip()
        if not re.match(r'own %d free ' % need, memfree):
            general.append('LEAVE %d gave MEMFREE %r, not own %d' % (need, memfree, need))
        for index, (program, n) in enumerate(runs, 1):
            outcome, problems = check_run(drive, index, program, n, need, refusal)
            print('%s %-7s N=%d (need%+d): %s' % ('FAIL' if problems else 'ok  ', program, n, n - need, outcome))
            for line in problems:
                print('    ' + line)
            failed += bool(problems)
        for line in general:
            print('FAIL ' + line)
        if general and result.screen:
            print('    the screen at the end:')
            text = bytes(result.screen[::2]).decode('cp437')
            for row in range(25):
                line = text[row * 80:row * 80 + 80].rstrip()
                if line:
                    print('    | ' + line)
        failed += len(general)
    finally:
        if options.keep:
            print('kept: %s' % work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('--mavo', required=True, help='MAVO.COM to test')
    parser.add_argument('--elf', help='its mavo.elf (default: beside MAVO.COM)')
    parser.add_argument('--helpers', required=True, help='folder of the helper programs (*.COM)')
    parser.add_argument('--dos', choices=machines.DOSES + ('both',), default='both')
    parser.add_argument('--dosbox', default=shutil.which('dosbox') or 'dosbox', help='DOSBox program')
    parser.add_argument('--below', type=int, default=48, help='paragraphs below the need to start at')
    parser.add_argument('--above', type=int, default=12, help='paragraphs above the need to end at')
    parser.add_argument('--step', type=int, default=4)
    parser.add_argument('--timeout', type=float, default=90.0, help='seconds for the machine run (default 90)')
    parser.add_argument('--keep', action='store_true', help='keep the drive folder (and name it)')
    options = parser.parse_args()
    dosbox.DOSBOX_PROGRAM = options.dosbox
    elf = options.elf or os.path.join(os.path.dirname(os.path.abspath(options.mavo)), 'mavo.elf')
    need = need_paragraphs(elf)
    doses = machines.DOSES if options.dos == 'both' else (options.dos,)
    return machines.run_on_each(doses, lambda dos: sweep(dos, options, need))


if __name__ == '__main__':
    sys.exit(main())
