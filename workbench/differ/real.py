"""Many differential programs in one boot of a real DOS (DOSBox, or FreeDOS
under QEMU), through the workbench's machines (workbench/machines.py).

run_many(dos, mavo, helpers, programs, ...) takes a list of (n, batch_files,
main) (batch_files: DOS path in capitals -> lines) and gives one outcome per
program, in order, as interp.SimRunner.run does: env, files, screen; or
None for a program whose outcome the boot did not leave (it did not end).
Program n runs from C:\\Dn with `call`, its batch files in C:\\B; after it
the driver saves its environment and screen in C:\\OUT, then removes every
variable the programs may set (CLEAN.BAT), so that the next starts as it
did.
"""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
from workbench import machines  # noqa: E402

# What a program may take in the slowest machine, on top of the boot.
SECONDS_PER_PROGRAM = {'dosbox': 2.0, 'freedos': 6.0}
BOOT_SECONDS = 60.0
# SETCLOCK's year, month, day, hour, minute and second: the clock of the
# end-to-end cases and of the simulated DOS (differ_simrun).
CLOCK = '2026 12 23 10 20 30'


def work_dir(n):
    return 'C:\\D%d' % n


def _write(drive, dos_path, lines):
    relative = dos_path[3:] if dos_path.upper().startswith('C:\\') else dos_path
    host = os.path.join(drive, *relative.split('\\'))
    os.makedirs(os.path.dirname(host), exist_ok=True)
    machines.write_batch(host, lines)


def driver_lines(programs):
    lines = ['@echo off', 'mkdir C:\\OUT']
    for n, _, main in programs:
        # Every program starts at the same moment, as on the simulated DOS.
        lines += ['mkdir D%d' % n, 'cd \\D%d' % n, 'SETCLOCK ' + CLOCK, 'call ' + main, 'cd \\',
                  'set > C:\\OUT\\%d.ENV' % n, 'SCREEN', 'copy C:\\SCREEN.BIN C:\\OUT\\%d.SCR > nul' % n,
                  'echo done> C:\\OUT\\%d.END' % n, 'call C:\\B\\CLEAN.BAT']
    return lines


def _files(folder):
    files = {}
    if folder is None:
        return files
    for root, _, names in os.walk(folder):
        for name in names:
            host = os.path.join(root, name)
            relative = os.path.relpath(host, folder).replace(os.sep, '\\').upper()
            with open(host, 'rb') as f:
                files[relative] = f.read()
    return files


def run_many(dos, mavo, helpers, programs, extra_files, clean_names, keep=None):
    """extra_files: DOS path -> lines of batch files every program shares
    (CODE.BAT). keep: a folder to copy the drive to afterwards."""
    work = tempfile.mkdtemp(prefix='mavo-differ-')
    try:
        drive = os.path.join(work, 'c')
        machines.prepare_drive(drive, mavo, helpers)
        for path, lines in extra_files.items():
            _write(drive, path, lines)
        _write(drive, 'C:\\B\\CLEAN.BAT', ['@echo off'] + ['set %s=' % name for name in clean_names])
        for _, batch_files, _ in programs:
            for path, lines in batch_files.items():
                _write(drive, path, lines)
        _write(drive, 'C:\\RUNALL.BAT', driver_lines(programs))
        timeout = BOOT_SECONDS + SECONDS_PER_PROGRAM[dos] * len(programs)
        result = machines.run(dos, drive, ['call C:\\RUNALL.BAT'], timeout=timeout)
        outcomes = []
        for n, _, _ in programs:
            if machines.read_file(drive, 'OUT\\%d.END' % n) is None:
                outcomes.append(None)
                continue
            env = machines.read_file(drive, 'OUT\\%d.ENV' % n) or b''
            screen = machines.read_file(drive, 'OUT\\%d.SCR' % n) or b''
            outcomes.append({
                'env': [line for line in env.decode('cp437').split('\r\n') if line],
                'files': _files(machines.find_on_drive(drive, 'D%d' % n)),
                'screen': screen,
                'faults': [],
            })
        if keep:
            shutil.copytree(drive, keep, dirs_exist_ok=True)
        return result, outcomes
    finally:
        shutil.rmtree(work, ignore_errors=True)
