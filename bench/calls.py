#!/usr/bin/env python3
"""The cost of one call of each MAVO action, as a batch file pays it, on
FreeDOS under QEMU and on DOSBox, next to an empty program, an empty program
of MAVO.COM's size and helpers that make only the DOS calls an action's
outcome needs. A benchmark: it prints figures and checks none of them.

How a row is timed: the machine boots afresh for each row (so that no row
sees what another left: environment, screen, disk buffers), runs the
row's command line 5 times untimed, reads the clock (CLOCK.COM), runs the
line CALLS times and reads the clock again. On FreeDOS the calls come from
batch `for` loops of 25 (`for %%i in (0 1 ... 24) do LINE`, CALLS / 25 such
lines), which spare FreeCOM reading a batch line for each call; DOSBox's
interpreter has no `for` in batch files, so there the line is repeated
CALLS times (its interpreter costs no time on DOSBox's clock either way).
A row "clock alone" reads the clock twice in a row; its time (one start of CLOCK.COM and
the `>>` redirection) is taken off every row. CLOCK.COM reads the BIOS
tick count and the timer's counter 0 together, so a reading is good to
about a microsecond of the machine's time.

The machines' time:

  FreeDOS  QEMU with -icount shift=7,align=off: the machine's clock moves
           2**7 ns for each instruction run (about 7.8 million a second, a
           fast 386), whatever the host does, so the figures stand for
           instructions: DOS's, FreeCOM's, the BIOS's and the program's.
           Over four runs a row's figure moved by 0.5 ms a call at most,
           most rows by less than 0.2 ms; the padded program's (a 10 KB
           read from the disk each call) the most, so disk reads seem to
           depend a little on the host after all.
  DOSBox   cycles=fixed 7800: DOSBox's clock moves one millisecond for each
           7800 instructions its processor runs. DOSBox's DOS, its command
           interpreter and most of its BIOS are DOSBox's own code outside
           the emulated processor and take (almost) no time on that clock:
           a program start costs about nothing, and a row gives about the
           instructions the program runs itself (MAVO's own code), at the
           same 7.8 million a second.

The columns:

  ms/call     the machine's milliseconds for one call: the row's time
              (less the clock's own) divided by CALLS
  -empty      ms/call less the empty program's (EMPTY.COM, one byte that
              returns): what the call costs above starting any program
  padded      ms/call of the padded program (EMPTY.COM padded with zeros
              to MAVO.COM's size, PADDED.COM) run with the same command
              tail and redirection as the MAVO row (`PADDED say x`):
              loading MAVO.COM and doing nothing. The same tail, because
              FreeCOM's own work on a tail depends on its text (up to
              about 1 ms a call)
  /padded     ms/call divided by that padded program's; for the rows
              without a tail, by PADDED.COM's alone
  goal        for an action that waits for nothing: 1.15 times that padded
              program, plus what the DOS calls that its outcome needs cost
              (each the CALLS.COM row less CALLS.COM with no calls): none
              for SAY, LOCATE, BOX, COLOR, CALC, GETSTRING and GETKEY
              (its key fed from IN.TXT); for STATUS with a word one name
              search and the calls of its value, for "all" one name search
              and every value's calls, for "clear" 15 name searches; none
              for HOLD 0 either. No goal for
              SENDKEY, which runs a program. A figure to compare with, not
              a check.
  k instr     (DOSBox, in place of the last three) -empty in thousands
              of instructions of DOSBox's processor: the program's own
              code, the BIOS code that runs in the emulated processor
              and the few instructions of each DOS call's entry

Rows of CALLS.COM (tests/dos/helpers/CALLS.ASM) make DOS calls and nothing
else: the letters of the row's name, which it reads from the environment
variable CALLS (set before the row), so that its command line is the same
in every row; `calls (none)` makes none. `name search` is one search for a
name that is not there, as MAVO searches a STATUS word: find first for the
name, then for name\\*.*. Drive C: holds only what the rows run (MAVO.COM,
EMPTY.COM, PADDED.COM, CLOCK.COM, CALLS.COM, IN.TXT, the batch file and the
clock's T.TXT): the files that `status filesize` and CALLS f*.* go through,
and the directory that every search reads; in a fuller directory each
search costs more (--files N adds N empty files to it).

  bench/calls.py [--build DIR] [--mavo FILE] [--dos dosbox|freedos]
                 [--calls N] [--only TEXT] [-j JOBS] [--files N]
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOP)
from workbench import machines  # noqa: E402

# The timer's input clock, in counts a second; a BIOS tick is 65536 of them.
PIT_HZ = 1193182
# DOSBox's processor: instructions a millisecond of its clock.
DOSBOX_PER_MS = 7800
DOSBOX_CYCLES = 'fixed %d' % DOSBOX_PER_MS
WARM_UP = 5
# The helpers on the drive, beside MAVO.COM, PADDED.COM, IN.TXT and the
# batch file.
HELPERS = ('EMPTY.COM', 'CLOCK.COM', 'CALLS.COM')
PER_LINE = 25
GOAL_RATIO = 1.15

STATUS_WORDS = ('dir', 'disk', 'diskspace', 'dom', 'dow', 'emmfree', 'emmstatus', 'filesize',
                'hour', 'minute', 'month', 'second', 'year')
# The DOS calls each STATUS value needs, as CALLS.COM letters.
VALUE_CALLS = {'dir': 'w', 'disk': 'k', 'diskspace': 's', 'dom': 'd', 'dow': 'd', 'emmfree': 'm',
               'emmstatus': 'e', 'filesize': 'f*.*', 'hour': 't', 'minute': 't', 'month': 'd',
               'second': 't', 'year': 'd'}


def name_search(name):
    return 'f%s f%s\\*.*' % (name, name)


class Row:
    """A line to time. kind: 'base' (the empty and padded programs, the
    clock), 'mavo', 'padded' (PADDED.COM with a MAVO row's command tail)
    or 'calls'. setup: batch lines run before the row's untimed calls.
    needs: the labels of the CALLS rows whose cost the goal adds (None: no
    goal, the action waits or runs a program)."""

    def __init__(self, label, line, kind, needs=None, setup=()):
        self.label = label
        self.line = line
        self.kind = kind
        self.needs = needs
        self.setup = list(setup)

    @property
    def padded(self):
        """The label of the padded program run with this MAVO row's tail."""
        return 'PADDED ' + self.line.split(' ', 1)[1]


def calls_row(label, letters):
    return Row(label, 'CALLS', 'calls', setup=['set CALLS=' + letters])


def rows():
    base = [Row('clock alone', None, 'base'),
            Row('empty program', 'EMPTY', 'base'),
            Row('padded program', 'PADDED', 'base')]
    mavo = [Row('say x', 'MAVO say x', 'mavo', []),
            Row('locate 1 1', 'MAVO locate 1 1', 'mavo', []),
            Row('box 1 1 5 20 1', 'MAVO box 1 1 5 20 1', 'mavo', []),
            Row('color white on blue', 'MAVO color white on blue', 'mavo', []),
            Row('calc 1 + 1', 'MAVO calc 1 + 1', 'mavo', []),
            Row('getstring S p < IN.TXT', 'MAVO getstring S p < IN.TXT', 'mavo', []),
            # The key fed from the file: its first byte, the list's key.
            Row('getkey K t < IN.TXT', 'MAVO getkey K t < IN.TXT', 'mavo', []),
            Row('hold 0', 'MAVO hold 0', 'mavo', []),
            Row('sendkey x EMPTY', 'MAVO sendkey x EMPTY', 'mavo')]
    for word in STATUS_WORDS:
        mavo.append(Row('status ' + word, 'MAVO status ' + word, 'mavo',
                        ['name search', 'calls ' + VALUE_CALLS[word]]))
    mavo.append(Row('status all', 'MAVO status all', 'mavo', ['name search', 'calls dtkwsemf*.*']))
    # "clear" takes the names of files and directories named like its
    # words: each of the 15 is searched.
    mavo.append(Row('status clear', 'MAVO status clear', 'mavo', ['name search'] * 15))
    padded = [Row(row.padded, row.padded, 'padded') for row in mavo]
    calls = [calls_row('calls (none)', '-')]
    for letters in ('d', 't', 'k', 'w', 's', 'e', 'm', 'f*.*', 'dtkwsemf*.*'):
        calls.append(calls_row('calls ' + letters, letters))
    calls.append(calls_row('name search', name_search('dow')))
    return base + mavo + padded + calls


def batch_lines(dos, row, calls):
    """The batch file of a row: on FreeDOS the calls come from `for`
    loops of PER_LINE, on DOSBox (whose interpreter has no `for` in batch
    files) from repeated lines."""
    def repeat(count):
        if not row.line:
            return []
        if dos == 'dosbox':
            return [row.line] * count
        loops = ['for %%%%i in (%s) do %s' % (' '.join(str(i) for i in range(PER_LINE)), row.line)] * (count // PER_LINE)
        rest = count % PER_LINE
        if rest:
            loops.append('for %%%%i in (%s) do %s' % (' '.join(str(i) for i in range(rest)), row.line))
        return loops
    return row.setup + repeat(WARM_UP) + ['CLOCK >> C:\\T.TXT'] + repeat(calls) + ['CLOCK >> C:\\T.TXT']


READING = re.compile(r'^(\d+) (\d+) (\d+) (\d+)$')


def counts(text):
    """A CLOCK.COM reading as timer counts since midnight; None for a line
    that is no reading."""
    match = READING.match(text.strip())
    if not match:
        return None
    ticks, count, status, request = (int(x) for x in match.groups())
    count = count or 65536
    mode = status >> 1 & 7
    if mode in (3, 7):
        # Square wave: the counter runs down by two in each half of the
        # tick; the output is high in the first half.
        elapsed = (65536 - count) // 2 + (0 if status & 0x80 else 32768)
    elif mode in (2, 6):
        elapsed = 65536 - count
    else:
        return None
    # A tick that came while interrupts were off is still pending: it
    # belongs to the reading when the counter has just started again.
    if request & 1 and elapsed < 32768:
        ticks += 1
    return ticks * 65536 + elapsed


def time_row(dos, mavo, helpers, row, calls, files=0):
    """Seconds of the machine's time for the row's calls and the clock
    reading, or a text saying why there is none."""
    work = tempfile.mkdtemp(prefix='mavo-calls-')
    try:
        # Only what the rows run: the figures of STATUS's searches grow
        # with the entries of the directory searched.
        drive = os.path.join(work, 'c')
        os.makedirs(drive)
        shutil.copy(mavo, os.path.join(drive, 'MAVO.COM'))
        for name in HELPERS:
            shutil.copy(os.path.join(helpers, name), os.path.join(drive, name))
        # The padded program: EMPTY.COM's one byte, then zeros up to the
        # size of the MAVO.COM measured.
        with open(os.path.join(helpers, 'EMPTY.COM'), 'rb') as f:
            empty = f.read()
        with open(os.path.join(drive, 'PADDED.COM'), 'wb') as f:
            f.write(empty + bytes(max(0, os.path.getsize(mavo) - len(empty))))
        with open(os.path.join(drive, 'IN.TXT'), 'wb') as f:
            f.write(b'typed\r\n')
        for number in range(files):
            open(os.path.join(drive, 'FILL%04d.DAT' % number), 'wb').close()
        machines.write_batch(os.path.join(drive, 'BENCH.BAT'), ['@echo off'] + batch_lines(dos, row, calls))
        try:
            result = machines.run(dos, drive, ['call BENCH.BAT'], timeout=60 + calls * 2.0,
                                  icount=dos == 'freedos', cycles=DOSBOX_CYCLES if dos == 'dosbox' else None)
        except (OSError, RuntimeError) as error:
            return str(error)
        if result.status != 'ended':
            return result.message or result.status
        text = (machines.read_file(drive, 'T.TXT') or b'').decode('cp437')
        readings = [counts(line) for line in text.splitlines() if line.strip()]
        if len(readings) != 2 or None in readings:
            return 'the clock readings are missing or unreadable: %r' % text
        start, end = readings
        if end < start:
            return 'the clock went back (%r)' % text
        return (end - start) / PIT_HZ
    finally:
        shutil.rmtree(work, ignore_errors=True)


def measure(dos, mavo, helpers, chosen, calls, jobs, files=0):
    """{label: seconds or a text saying why not} for the rows chosen (and
    the rows their figures need)."""
    if dos == 'dosbox':
        # Its table has no padded column.
        chosen = [row for row in chosen if row.kind != 'padded']
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {row.label: pool.submit(time_row, dos, mavo, helpers, row, calls, files) for row in chosen}
        return {label: future.result() for label, future in futures.items()}


def ms_per_call(raw, label, calls):
    """A row's milliseconds a call, the clock's own time taken off; None
    when the row or the clock could not be measured."""
    clock = raw.get('clock alone')
    value = raw.get(label)
    if not isinstance(value, float) or not isinstance(clock, float):
        return None
    return (value - clock) / calls * 1000


def table(dos, raw, chosen, calls, before=None):
    """The table's lines for one DOS; with before (the rows measured with
    another MAVO.COM) each figure of a MAVO row reads "before -> after"."""
    if before is not None:
        return paired_table(dos, before, raw, chosen, calls)
    dosbox = dos == 'dosbox'
    lines = ['%s, %d calls a row from %s (ms of the machine\'s time%s):' % (
                 machines.NAMES[dos], calls, 'repeated batch lines' if dosbox else 'batch for loops',
                 '; DOSBox\'s DOS and interpreter take none of it' if dosbox else ''),
             '  %-26s %8s %8s %8s %8s %8s' % ('call', 'ms/call', '-empty', 'padded', '/padded', 'goal')
             if not dosbox else '  %-26s %8s %8s %8s' % ('call', 'ms/call', '-empty', 'k instr')]
    for row in chosen:
        if row.kind == 'padded':
            continue
        if row.label == 'clock alone':
            value = raw[row.label]
            lines.append('  %-26s %8s     (taken off every row)' % (
                row.label, '%.2f' % (value * 1000) if isinstance(value, float) else '?'))
            if not isinstance(value, float):
                lines.append('    not measured: %s' % value)
            continue
        got = figures(dos, raw, row, calls)
        ms = got['ms']
        if ms is None:
            lines.append('  %-26s not measured: %s' % (row.label, raw.get(row.label)))
            continue
        above = '%8.2f' % got['above'] if got['above'] is not None else '%8s' % '?'
        if dosbox:
            # A program start costs next to nothing on DOSBox's clock, so a
            # ratio to it says nothing: the instructions above the empty
            # program instead, in thousands.
            instructions = '%8.1f' % got['instr'] if got['instr'] is not None else ''
            lines.append('  %-26s %8.2f %s %s' % (row.label, ms, above, instructions))
            continue
        shown = '%8.2f' % got['padded'] if got['padded'] else '%8s' % ''
        ratio = '%8.3f' % got['ratio'] if got['ratio'] is not None else '%8s' % '?'
        goal = '%8.2f' % got['goal'] if got['goal'] is not None else ''
        lines.append('  %-26s %8.2f %s %s %s %s' % (row.label, ms, above, shown, ratio, goal))
    return lines


def figures(dos, raw, row, calls):
    """The figures of one row: ms/call, -empty and, on FreeDOS, the padded
    program's ms/call, the ratio to it and the goal; on DOSBox the thousands
    of instructions. None where a figure could not be had."""
    def per_call(label):
        return ms_per_call(raw, label, calls)
    ms = per_call(row.label)
    empty, none = per_call('empty program'), per_call('calls (none)')
    above = ms - empty if ms is not None and empty is not None else None
    if dos == 'dosbox':
        return {'ms': ms, 'above': above, 'instr': above * DOSBOX_PER_MS / 1000 if above is not None else None}
    padded = per_call(row.padded if row.kind == 'mavo' else 'padded program')
    goal = None
    if row.needs is not None and padded is not None and (none is not None or not row.needs):
        parts = [per_call(need) for need in row.needs]
        if None not in parts:
            goal = GOAL_RATIO * padded + sum(max(0.0, p - none) for p in parts)
    return {'ms': ms, 'above': above, 'padded': padded if row.kind == 'mavo' else None,
            'ratio': ms / padded if ms is not None and padded else None, 'goal': goal}


def paired_table(dos, before, after, chosen, calls):
    """The table with each figure of a MAVO row as "before -> after"; the
    rows without MAVO (the clock, the empty and CALLS.COM rows) once."""
    dosbox = dos == 'dosbox'
    columns = ('ms', 'above', 'instr') if dosbox else ('ms', 'above', 'padded', 'ratio', 'goal')
    names = {'ms': 'ms/call', 'above': '-empty', 'instr': 'k instr', 'padded': 'padded', 'ratio': '/padded',
             'goal': 'goal'}
    shape = {'ratio': '%.3f', 'instr': '%.1f'}
    width = 16
    lines = ['%s, %d calls a row from %s (ms of the machine\'s time%s), before -> after:' % (
                 machines.NAMES[dos], calls, 'repeated batch lines' if dosbox else 'batch for loops',
                 '; DOSBox\'s DOS and interpreter take none of it' if dosbox else ''),
             '  %-26s' % 'call' + ''.join(' %*s' % (width, names[c]) for c in columns)]
    for row in chosen:
        if row.kind == 'padded' or row.label == 'clock alone':
            continue
        if row.kind != 'mavo' and row.label != 'padded program':
            # The same program in both runs.
            got = figures(dos, after, row, calls)
            cells = ['' if got.get(c) is None else shape.get(c, '%.2f') % got[c] for c in columns]
        else:
            old, new = figures(dos, before, row, calls), figures(dos, after, row, calls)
            cells = []
            for c in columns:
                if old.get(c) is None and new.get(c) is None:
                    cells.append('')
                    continue
                text = lambda v: '?' if v is None else shape.get(c, '%.2f') % v  # noqa: E731
                cells.append('%s -> %s' % (text(old.get(c)), text(new.get(c))))
        lines.append('  %-26s' % row.label + ''.join(' %*s' % (width, cell) for cell in cells))
    return lines


def select(all_rows, only):
    """The rows whose label contains ONLY (all rows for None), with the
    base rows and the CALLS rows their goal needs."""
    if not only:
        return all_rows
    wanted = {row.label for row in all_rows if only.lower() in row.label.lower() and row.kind != 'padded'}
    for row in all_rows:
        if row.label in wanted and row.kind == 'mavo':
            wanted.add(row.padded)
        if row.label in wanted and row.needs:
            wanted.update(row.needs)
            wanted.add('calls (none)')
    return [row for row in all_rows if row.kind == 'base' and row.label in (
        'clock alone', 'empty program', 'padded program') or row.label in wanted]


def run(doses, mavo, helpers, calls=100, only=None, jobs=4, files=0, out=sys.stdout, before=None):
    """Prints the table for each DOS that can run here (and why not for
    the others); returns the number of rows that could not be measured.
    With before (another MAVO.COM) the rows that run MAVO or depend on its
    size are timed with that one too, and each figure reads "before ->
    after"."""
    chosen = select(rows(), only)
    missing = 0
    for dos in doses:
        why_not = machines.available(dos)
        if why_not:
            out.write('%s not measured: %s\n' % (machines.NAMES[dos], why_not))
            continue
        started = time.monotonic()
        raw = measure(dos, mavo, helpers, chosen, calls, jobs, files)
        timed = len(raw)
        missing += sum(not isinstance(v, float) for v in raw.values())
        old = None
        if before:
            again = [row for row in chosen if row.kind in ('mavo', 'padded') or row.label == 'padded program']
            old = dict(raw)
            old.update(measure(dos, before, helpers, again, calls, jobs, files))
            timed += len(again)
            missing += sum(not isinstance(old[row.label], float) for row in again if row.label in old)
        for line in table(dos, raw, chosen, calls, old):
            out.write(line + '\n')
        out.write('  (%d rows timed, %.0f s of wall time)\n' % (timed, time.monotonic() - started))
        out.flush()
    return missing


def add_options(parser):
    parser.add_argument('--calls', type=int, default=100,
                        help='calls a row (default: %(default)s)')
    parser.add_argument('--only', metavar='TEXT',
                        help='only the rows whose name contains TEXT (with the rows their figures need)')
    parser.add_argument('-j', '--jobs', type=int, default=4,
                        help='machines run at once (default: %(default)s); the figures do not depend on it')
    parser.add_argument('--files', type=int, default=0, metavar='N',
                        help='N empty files more in the directory that STATUS searches (default: %(default)s)')


def run_options(doses, mavo, helpers, options, before=None):
    """run() with the options that add_options() gave the parser."""
    return run(doses, mavo, helpers, options.calls, options.only, options.jobs, options.files, before=before)


class OneLineParser(argparse.ArgumentParser):
    """Says what is wrong with the options in one line, status 2."""

    def error(self, message):
        self.exit(2, '%s: %s (%s --help shows the options)\n' % (self.prog, message, self.prog))


def main():
    parser = OneLineParser(prog='bench/calls.py', description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', default=os.path.join(TOP, 'build'),
                        help='build folder whose dos/helpers are used (default: %(default)s)')
    parser.add_argument('--mavo', help='the MAVO.COM to measure (default: the build folder\'s)')
    parser.add_argument('--dos', choices=machines.DOSES, action='append',
                        help='measure on this DOS only (may be repeated; default: both)')
    add_options(parser)
    options = parser.parse_args()
    if options.calls <= 0 or options.files < 0:
        parser.error('--calls must be positive, --files not negative')
    dos_dir = os.path.join(os.path.abspath(options.build), 'dos')
    mavo = os.path.abspath(options.mavo or os.path.join(dos_dir, 'MAVO.COM'))
    missing = run_options(options.dos or machines.DOSES, mavo, os.path.join(dos_dir, 'helpers'), options)
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
