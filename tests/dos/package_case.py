#!/usr/bin/env python3
"""The package on a DOS machine: BIN/MAVO.COM and the example batch files of
MAVO.ZIP are unpacked onto drive C: as C:\\BIN\\MAVO.COM and C:\\EXAMPLES\\,
with no other MAVO.COM on the drive, and an example runs from its folder
with C:\\BIN on PATH, as a user would run it after installing the package.

  package_case.py --zip build/MAVO.ZIP --helpers build/dos/helpers --dos freedos

Exit status 0 when the example left the screen it should, 1 when not; a DOS
that cannot run here is reported on one line with exit status 77 (ctest
shows the test as skipped, not failed).
"""

import argparse
import os
import shutil
import sys
import tempfile
import zipfile

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, TOP)
from workbench import machines  # noqa: E402

# COUNT.BAT's lines on a cleared screen: the loop's three rounds, then the
# quotient, the remainder and the absolute value.
EXPECTED_ROWS = ['Round 1', 'Round 2', 'Round 3', '17 / 5 is 3', '17 m 5 is 2', '-17 a is 17']
RUN_BAT = ['@echo off', 'set PATH=C:\\BIN;%PATH%', 'cd \\EXAMPLES', 'cls', 'call COUNT.BAT',
           'call C:\\EL.BAT count', 'cd \\']


def unpack(archive, drive):
    """BIN/MAVO.COM and DOC/MAVO/EXAMPLES/* into C:\\BIN and C:\\EXAMPLES;
    returns the host path of the unpacked MAVO.COM."""
    for name in archive.namelist():
        if name == 'BIN/MAVO.COM':
            target = os.path.join(drive, 'BIN', 'MAVO.COM')
        elif name.startswith('DOC/MAVO/EXAMPLES/') and not name.endswith('/'):
            target = os.path.join(drive, 'EXAMPLES', name.rsplit('/', 1)[1])
        else:
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, 'wb') as f:
            f.write(archive.read(name))
    return os.path.join(drive, 'BIN', 'MAVO.COM')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--zip', required=True)
    parser.add_argument('--helpers', required=True)
    parser.add_argument('--dos', required=True)
    args = parser.parse_args()
    why_not = machines.available(args.dos)
    if why_not:
        print('package case on %s did not run: %s' % (args.dos, why_not))
        return 77
    work = tempfile.mkdtemp(prefix='mavo-package-')
    try:
        drive = os.path.join(work, 'c')
        os.makedirs(drive)
        with zipfile.ZipFile(args.zip) as archive:
            mavo = unpack(archive, drive)
        if not os.path.exists(os.path.join(drive, 'EXAMPLES', 'COUNT.BAT')):
            print('FAIL the package holds no BIN/MAVO.COM or no EXAMPLES/COUNT.BAT')
            return 1
        # The test machinery's own files; the program itself is only in BIN.
        machines.prepare_drive(drive, mavo, args.helpers)
        os.remove(os.path.join(drive, 'MAVO.COM'))
        machines.write_batch(os.path.join(drive, 'RUN.BAT'), RUN_BAT)
        result = machines.run(args.dos, drive, ['call RUN.BAT'], screen=True)
        problems = []
        if result.status != 'ended':
            problems.append('the run did not end: %s' % (result.message or result.status))
        if not result.alive:
            problems.append('the command interpreter no longer ran commands afterwards')
        if machines.read_file(drive, 'ERRLEVEL.TXT') is not None:
            problems.append('an exit code of 1 or more')
        rows = []
        if result.screen and len(result.screen) == machines.SCREEN_BYTES:
            text = bytes(result.screen[0::2]).decode('cp437')
            rows = [text[80 * r:80 * r + 80].rstrip() for r in range(25)]
        else:
            problems.append('no screen')
        if rows[:len(EXPECTED_ROWS)] != EXPECTED_ROWS:
            problems.append('the screen shows %r, want %r' % (rows[:len(EXPECTED_ROWS)], EXPECTED_ROWS))
        if problems:
            print('FAIL package on %s:\n    %s' % (args.dos, '\n    '.join(problems)))
            for number, row in enumerate(rows, 1):
                print('    %2d|%s' % (number, row))
            return 1
        print('ok package on %s: COUNT.BAT ran from C:\\EXAMPLES with C:\\BIN\\MAVO.COM' % args.dos)
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
