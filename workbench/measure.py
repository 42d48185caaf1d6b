"""Measurements for bench/ and the checks of a batch file's run: a batch
file on a fresh drive C:, and the figures that the helper programs
write."""

import os
import re
import shutil
import tempfile

from .drive import prepare_drive, read_file, write_batch
from .machines import run


def batch_problems(result, drive):
    """What went wrong with a run of a batch file that writes END.TXT as its
    last line: the machine did not end, the batch file stopped early, or the
    interpreter ran no command after it. An empty list when all is well."""
    problems = []
    if result.status != 'ended':
        problems.append(result.message)
    if read_file(drive, 'END.TXT') is None:
        problems.append('the batch file did not run to its end')
    if not result.alive:
        problems.append('the interpreter did not run a command after the batch file')
    return problems


# Measurements for bench/: a batch file on a fresh drive C:, and the
# figures that the helper programs write.

def run_batch(dos, mavo, helpers, lines, names, timeout=60.0, ems=True, setup=None):
    """Runs the batch lines (after `@echo off`) from C:\\BENCH.BAT on a fresh
    drive with MAVO.COM and the helpers, in the setup (a Setup or None);
    returns the Result and the texts of the files named (None for a file the
    run did not leave)."""
    work = tempfile.mkdtemp(prefix='mavo-bench-')
    try:
        drive = os.path.join(work, 'c')
        prepare_drive(drive, mavo, helpers)
        write_batch(os.path.join(drive, 'BENCH.BAT'), ['@echo off'] + list(lines))
        result = run(dos, drive, ['call BENCH.BAT'], timeout=timeout, ems=ems, setup=setup)
        texts = {}
        for name in names:
            data = read_file(drive, name)
            texts[name] = None if data is None else data.decode('cp437').strip()
        return result, texts
    finally:
        shutil.rmtree(work, ignore_errors=True)


def measure_kept(dos, mavo, helpers, setup=None):
    """The paragraphs of MAVO's memory block at the moment it ends, as
    MEMKEPT.COM reads them off the memory control block chain; None when
    the measurement failed. In a loadhigh setup MEMKEPT is loaded high (LH),
    so that DOS places MAVO, its child, as it places a program loaded
    high."""
    line = ('LH ' if setup and setup.loadhigh else '') + 'MEMKEPT say x > NUL'
    _, texts = run_batch(dos, mavo, helpers, [line], ['MEMKEPT.TXT'], setup=setup)
    text = texts['MEMKEPT.TXT']
    return int(text) if text and text.isdigit() else None


def measure_child_memory(dos, mavo, helpers, setup=None):
    """MEMFREE.COM's reports started directly by the batch file and through
    `MAVO sendkey`: two (own block, largest free block, prefix segment)
    triples in paragraphs, None for a run that failed. In a loadhigh setup
    both are loaded high (LH MEMFREE, LH MAVO): LH's strategy, upper memory
    first, holds for the programs that MAVO starts, so that the child lands
    in upper memory like a program loaded high."""
    high = 'LH ' if setup and setup.loadhigh else ''
    _, texts = run_batch(dos, mavo, helpers, [high + 'MEMFREE > DIRECT.TXT', 'MAVO sendkey x MEMFREE > VIA.TXT'],
                         ['DIRECT.TXT', 'VIA.TXT'], setup=setup)
    results = []
    for name in ('DIRECT.TXT', 'VIA.TXT'):
        match = re.fullmatch(r'own (\d+) free (\d+) at (\d+)', texts[name] or '')
        results.append(tuple(int(g) for g in match.groups()) if match else None)
    return results


def measure_places(dos, mavo, helpers, setup=None):
    """Where the setup puts things, as WHERE.COM reads them: a dict of
    shell (the interpreter's prefix segment), env (its environment's
    segment), env_bytes (that block's size), mavo (the prefix segment of a
    MAVO that runs `sendkey`, loaded high in a loadhigh setup) and umb_free
    (the largest free upper memory block, paragraphs, while no program of
    the batch file runs); None for a value the run did not give."""
    _, texts = run_batch(dos, mavo, helpers, ['WHERE S > S.TXT', 'MAVO sendkey x WHERE M > M.TXT'],
                         ['S.TXT', 'M.TXT'], setup=setup)
    found = {}
    for name in ('S.TXT', 'M.TXT'):
        for line in (texts[name] or '').splitlines():
            match = re.fullmatch(r'set ([SM][A-Z]+)=([0-9A-F]+)', line.strip())
            if match:
                found[match.group(1)] = match.group(2)

    def number(key, base):
        return int(found[key], base) if key in found else None
    return {'shell': number('SPARENT', 16), 'env': number('SPENV', 16), 'env_bytes': number('SPENVB', 10),
            'mavo': number('MPARENT', 16), 'umb_free': number('SUMBFREE', 10)}
