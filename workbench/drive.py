"""Drive C: on the host: the folder that a machine mounts or copies as its
drive C:, filled with MAVO.COM, the helpers and EL.BAT, and the batch
files and other files read from it; the build of the programs that go on
it."""

import os
import re
import shutil
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EL_BAT = os.path.join(TOP, 'tests', 'dos', 'EL.BAT')
DOS_NAME = re.compile(r'^[A-Za-z0-9_$~!#%&\-{}()@\'^`]{1,8}(\.[A-Za-z0-9_$~!#%&\-{}()@\'^`]{1,3})?$')


def crlf(data):
    """Text bytes with CRLF line ends and a final line end, as DOS wants a
    batch file."""
    data = data.replace(b'\r\n', b'\n').replace(b'\n', b'\r\n')
    return data if data.endswith(b'\r\n') else data + b'\r\n'


def write_batch(path, lines):
    """Writes a batch file from text lines (code page 437) with CRLF ends."""
    with open(path, 'wb') as f:
        f.write(crlf('\n'.join(lines).encode('cp437')))


def prepare_drive(drive, mavo, helpers, el_bat=EL_BAT, extra_dir=None):
    """Fills the folder with MAVO.COM, the helper programs (*.COM of the
    helpers folder), EL.BAT and, optionally, a folder's contents; a name of
    the folder that would replace one of the first raises ValueError."""
    os.makedirs(drive, exist_ok=True)
    shutil.copy(mavo, os.path.join(drive, 'MAVO.COM'))
    for name in sorted(os.listdir(helpers)):
        if name.upper().endswith('.COM'):
            shutil.copy(os.path.join(helpers, name), os.path.join(drive, name.upper()))
    shutil.copy(el_bat, os.path.join(drive, 'EL.BAT'))
    if extra_dir:
        taken = {n.upper() for n in os.listdir(drive)}
        for name in os.listdir(extra_dir):
            if name.upper() in taken:
                raise ValueError('%s would replace the driver\'s %s' % (name, name.upper()))
        shutil.copytree(extra_dir, drive, dirs_exist_ok=True)


def find_on_drive(drive, relative):
    """The host path of a DOS path on the drive, looked up without regard to
    letter case, or None."""
    path = drive
    for part in relative.replace('\\', os.sep).split(os.sep):
        try:
            entries = os.listdir(path)
        except OSError:
            return None
        match = [e for e in entries if e.upper() == part.upper()]
        if not match:
            return None
        path = os.path.join(path, match[0])
    return path


def read_file(drive, relative):
    """The bytes of a DOS path on the drive, or None."""
    path = find_on_drive(drive, relative)
    if path is None or not os.path.isfile(path):
        return None
    with open(path, 'rb') as f:
        return f.read()


def build_programs(top, build_dir):
    """Brings MAVO.COM and the helpers in build_dir up to date (configuring
    the folder first if it is new); ends the script with the build's output
    when that fails."""
    steps = [['cmake', '--build', build_dir, '--target', 'mavo_com', 'mavo_dos_helpers']]
    if not os.path.exists(os.path.join(build_dir, 'CMakeCache.txt')):
        steps.insert(0, ['cmake', '-S', top, '-B', build_dir, '-G', 'Ninja'])
    for step in steps:
        result = subprocess.run(step, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if result.returncode != 0:
            sys.stderr.write(result.stdout.decode(errors='replace'))
            sys.exit('building MAVO.COM failed (%s)' % ' '.join(step))


def take_file(drive, name):
    """Reads and removes a file the machine run left on C:; None if absent."""
    path = find_on_drive(drive, name)
    if path is None:
        return None
    with open(path, 'rb') as f:
        data = f.read()
    os.remove(path)
    return data


# The command lines that follow the caller's: the screen dump, then a mark
# that the interpreter still runs commands. `@` keeps them off the screen.
def closing_commands(screen):
    return (['@SCREEN.COM'] if screen else []) + ['@echo alive> C:\\ALIVE.TXT']
