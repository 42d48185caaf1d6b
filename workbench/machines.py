"""Runs DOS command lines on a drive C: in an emulated machine and gives back
what the machine left: the files of C:, the 80x25 text screen, and how the
run ended. The end-to-end cases (run_cases.py), tools/dosrun and bench/ all
drive their machines through this module.

Two machines:

  'dosbox'   DOSBox, headless; the folder is mounted as C: and PATH is
             Z:\\;C:\\.
  'freedos'  FreeDOS under QEMU: a copy of the FreeDOS boot floppy starts
             the machine, the folder's files are copied onto a FAT16 hard
             disk image that FreeDOS makes C:, PATH is A:\\;C:\\, and after
             the run the disk's files are copied back into the folder.

The whole interface:

  result = machines.run('dosbox' or 'freedos', folder, ['call RUN.BAT'],
                        timeout=30, ems=True, drive_d=False, screen=True,
                        saved_screen=None, screen_mark=None, presses=(),
                        drive_b=None, setup=None)

  folder    a host folder that becomes drive C: (fill it with
            prepare_drive(): MAVO.COM, the helpers and EL.BAT). After the
            run it holds what C: held at the end of the run.
  commands  command lines, run one after another from C:\\.
  timeout   seconds before the machine is stopped.
  ems       expanded memory on (DOSBox's own; Jemm386 on FreeDOS) or off.
  drive_d   an empty drive D: (a mounted folder; a second hard disk).
  screen    dump the text screen (B800:0000, 4000 bytes of character and
            attribute) right after the last command, with SCREEN.COM from
            C:\\. On FreeDOS a machine stopped at its timeout, or stopped
            by a reset, still gives the screen of that moment (QEMU's
            monitor saves it).
  saved_screen  DOSBox has no monitor to read a stopped machine's screen
            from: a file name on C: where the commands' own helper
            (TIMEUP.COM) saves the screen when the time is up. A run that
            times out waits up to SAVED_SCREEN_GRACE seconds for it and
            gives it as the screen; the file is not left in the folder.
            FreeDOS needs no such helper and ignores it.
  screen_mark  bytes that the commands' helper (TIMEUP.COM) put into
            video memory right behind the screen. At the timeout DOSBox
            is halted and its own memory searched for them: the 4000
            bytes before them are the screen of that moment, whatever
            DOS was doing. Where that fails (the mark was overwritten,
            the memory cannot be read), saved_screen serves.
  presses   keys pressed from outside the machine (FreeDOS only: QEMU's
            monitor command `sendkey`), a list of Press (parse_press()
            makes one from `KEY after SECONDS` or `KEY when TEXT`), done in
            order: each waits for its own moment after the one before it
            was pressed (the first after the machine started). `after`
            counts host seconds; `when` fires once the screen shows TEXT
            more often than it did when the press before it was made, so
            that a second press for the same question waits for the
            question to come again. TEXT may be several texts joined by
            ` + `, all of which must be shown: a question asked again
            on a cleared screen looks as before, and only a text of its
            own beside it (a step's number that the batch file echoes)
            tells the new one from the old. The screen is read every
            PRESS_POLL seconds. KEY is a QEMU key name: `a`, `ret`, `spc`,
            `esc`, `ctrl-c`, `ctrl-pause` (the BIOS's own Ctrl-Break), or
            `none`: no key, only the moment, for a press that waits some
            seconds after a text (`none when Ready`, then `a after 1`).
  drive_b   None (no drive B:) or 'empty': a floppy drive B: with no disk
            in it, so DOS meets a critical error when it reads B: (FreeDOS
            only).
  setup     None, or a Setup from parse_setup('umb,env=256', config_file,
            shell): the machine configured as users' PCs are (upper
            memory, no expanded memory, a small environment, MAVO loaded
            high, a CONFIG.SYS of one's own, another command interpreter
            than FreeCOM: SHELLS; see "Setups" below). DOSBox runs noems
            only; setup_problem() says why not the others.

  result.status   'ended' (the commands ran and the machine ended),
                  'timeout' (stopped at the timeout), 'reset' (the machine
                  reset itself: a crash; FreeDOS only) or 'error' (the
                  emulator could not run; see result.message).
  result.message  one line saying what went wrong, '' when status is 'ended'
  result.alive    the command interpreter still ran a command after the
                  commands (C:\\ALIVE.TXT, removed from the folder again)
  result.screen   the 4000 screen bytes, or None
  result.elapsed  seconds the machine ran
  result.output   the emulator's own text output (for reports)
  result.pressed  (Press, seconds after the start) of each press made, in
                  order; the presses missing from it were never made
  result.boots    how many times the machine was booted (2 when the
                  first boot hung in the kernel's disk start-up)

freedos_image() finds the FreeDOS boot floppy (MAVO_FREEDOS_IMAGE, or
../shared/freedos/BOOT144.IMG beside the repository) and says why it cannot
be used when it cannot; check(dos) and available(dos) say whether a
machine can run here. run_batch(), measure_kept() and
measure_child_memory() are the measurements that bench/ prints.
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
EL_BAT = os.path.join(TOP, 'tests', 'dos', 'EL.BAT')
SCREEN_BYTES = 80 * 25 * 2
DOSES = ('dosbox', 'freedos')
# The DOSes' names as reports give them.
NAMES = {'dosbox': 'DOSBox', 'freedos': 'FreeDOS'}
DOS_NAME = re.compile(r'^[A-Za-z0-9_$~!#%&\-{}()@\'^`]{1,8}(\.[A-Za-z0-9_$~!#%&\-{}()@\'^`]{1,3})?$')


class Result:
    def __init__(self, status, message='', alive=False, screen=None, elapsed=0.0, output='',
                 pressed=(), boots=1):
        self.status = status
        self.message = message
        self.alive = alive
        self.screen = screen
        self.elapsed = elapsed
        self.output = output
        self.pressed = list(pressed)
        self.boots = boots

    def __repr__(self):
        return 'Result(%r, %r, alive=%r, screen=%s, elapsed=%.1f)' % (
            self.status, self.message, self.alive,
            None if self.screen is None else '%d bytes' % len(self.screen), self.elapsed)


# Keys pressed from outside the machine

class Press:
    """One key press through QEMU's monitor: key is a QEMU key name;
    after (seconds) or when (a screen text) says when it is made."""

    def __init__(self, key, after=None, when=None):
        self.key = key
        self.after = after
        self.when = when

    def __str__(self):
        return '%s %s' % (self.key, 'after %g' % self.after if self.when is None else 'when ' + self.when)

    def seen(self, text):
        """How often the screen text shows the press's texts, all of them:
        the count of the rarest."""
        return min(text.count(part) for part in self.when.split(WHEN_AND))

    __repr__ = __str__


NO_DOSBOX_PRESS = ('DOSBox cannot have keys pressed from outside (it has no monitor): '
                   'presses are for FreeDOS under QEMU only')
NO_DOSBOX_DRIVE_B = ('DOSBox cannot give an empty floppy drive B: (a drive there is a mounted '
                     'folder or image): drive B: is for FreeDOS under QEMU only')
PRESS_KEY = re.compile(r'^[a-z0-9_]+(-[a-z0-9_]+)*$')
# What joins texts that a `when` press waits for together.
WHEN_AND = ' + '
# How often the screen is read for a `when` press, in seconds.
PRESS_POLL = 0.2


def parse_press(text):
    """A Press from `KEY after SECONDS` or `KEY when TEXT` (TEXT runs to
    the end, blanks included, and is code page 437; ` + ` joins texts
    that must all be shown); raises ValueError
    saying what is wrong."""
    key, _, rest = text.strip().partition(' ')
    kind, _, value = rest.strip().partition(' ')
    if not PRESS_KEY.match(key):
        raise ValueError('%r is no QEMU key name (such as a, ret, spc, ctrl-pause)' % key)
    if kind == 'after':
        try:
            seconds = float(value)
        except ValueError:
            seconds = -1.0
        if not seconds >= 0:
            raise ValueError('after wants seconds: %r' % text)
        return Press(key, after=seconds)
    if kind == 'when' and value.strip():
        if not all(part.strip() for part in value.strip().split(WHEN_AND)):
            raise ValueError('each text joined by %r must have characters: %r' % (WHEN_AND.strip(), text))
        try:
            value.strip().encode('cp437')
        except UnicodeEncodeError:
            raise ValueError('the text has characters outside code page 437: %r' % text)
        return Press(key, when=value.strip())
    raise ValueError('a press is KEY after SECONDS or KEY when TEXT: %r' % text)


def screen_text(screen):
    """The characters of a text screen (the even bytes, code page 437) as
    one string of 25 lines of 80 joined by line ends: what a `when` press
    looks for. A text on the screen is found only within one line."""
    chars = bytes(screen[0::2]).decode('cp437')
    return '\n'.join(chars[r * 80:(r + 1) * 80] for r in range(len(chars) // 80))


# Preparing a drive C:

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


def _take_file(drive, name):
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
def _closing_commands(screen):
    return (['@SCREEN.COM'] if screen else []) + ['@echo alive> C:\\ALIVE.TXT']


# DOSBox

# The DOSBox program to start; None takes `dosbox` from PATH.
DOSBOX_PROGRAM = None


def dosbox_program():
    return DOSBOX_PROGRAM or shutil.which('dosbox')


def _dosbox_conf(ems, cycles=None):
    return '\n'.join([
        '[sdl]', 'output=surface', '',
        '[cpu]', 'cycles=%s' % (cycles or 'max'), '',
        '[mixer]', 'nosound=true', '',
        '[midi]', 'mpu401=none', 'mididevice=none', '',
        '[sblaster]', 'sbtype=none', '',
        '[gus]', 'gus=false', '',
        '[speaker]', 'pcspeaker=false', 'tandy=off', '',
        '[joystick]', 'joysticktype=none', '',
        '[dos]', 'ems=%s' % ('true' if ems else 'false'), '',
        '[autoexec]', ''])


# How long after its timeout a DOSBox run may take to save its screen.
SAVED_SCREEN_GRACE = 5.0


def _await_saved_screen(process, drive, name):
    """Waits for the screen file a helper saves at the timeout; returns its
    bytes, or None when it did not come (or the machine ended first)."""
    deadline = time.monotonic() + SAVED_SCREEN_GRACE
    while time.monotonic() < deadline and process.poll() is None:
        path = find_on_drive(drive, name)
        if path is not None and os.path.getsize(path) == SCREEN_BYTES:
            return _take_file(drive, name)
        time.sleep(0.05)
    return None


def _peek_screen(pid, mark):
    """The text screen read out of a halted emulator's memory: the
    SCREEN_BYTES in front of the mark, found in its writable anonymous
    mappings (its emulated video memory among them); None when it cannot
    be read or the mark is not there once."""
    found = []
    try:
        with open('/proc/%d/maps' % pid) as f:
            maps = f.read().splitlines()
        memory = open('/proc/%d/mem' % pid, 'rb', buffering=0)
    except OSError:
        return None
    with memory:
        for line in maps:
            fields = line.split()
            if not fields[1].startswith('rw') or (len(fields) > 5 and fields[5].startswith('/')):
                continue
            start, end = (int(x, 16) for x in fields[0].split('-'))
            if end - start > 1 << 30:
                continue
            try:
                memory.seek(start)
                data = memory.read(end - start)
            except (OSError, OverflowError, ValueError):
                continue
            at = data.find(mark)
            while at != -1:
                if at >= SCREEN_BYTES:
                    found.append(data[at - SCREEN_BYTES:at])
                at = data.find(mark, at + 1)
    return found[0] if len(found) == 1 else None


def _run_dosbox(drive, commands, timeout, ems, drive_d, screen, window, saved_screen=None,
                screen_mark=None, cycles=None):
    program = dosbox_program()
    if not program:
        return Result('error', 'dosbox is not installed (tools/install-deps installs it)')
    work = tempfile.mkdtemp(prefix='mavo-dosbox-')
    started = time.monotonic()
    try:
        conf = os.path.join(work, 'dosbox.conf')
        home = os.path.join(work, 'home')
        os.makedirs(home)
        env = dict(os.environ, HOME=home)
        if not window:
            env.update(SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy')
        lines = ['set PATH=Z:\\;C:\\', 'mount c "%s"' % os.path.abspath(drive), 'c:']
        if drive_d:
            os.makedirs(os.path.join(work, 'd'))
            lines.insert(1, 'mount d "%s"' % os.path.join(work, 'd'))
        lines += commands
        if not window:
            lines += _closing_commands(screen) + ['exit']
        # The lines go into the configuration's autoexec section, which
        # takes any number of them: DOSBox runs only the first 11 of its -c
        # options and drops the rest without a word (with them the closing
        # `exit`, and the run then hangs at the prompt).
        with open(conf, 'w') as f:
            f.write(_dosbox_conf(ems, cycles) + ''.join(line + '\n' for line in lines))
        args = [program, '-conf', conf]
        if window:
            code = subprocess.call(args, env=env)
            return Result('ended' if code == 0 else 'error',
                          '' if code == 0 else 'DOSBox ended with exit code %d' % code,
                          elapsed=time.monotonic() - started)
        process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        try:
            output, _ = process.communicate(timeout=timeout)
            status, message = 'ended', ''
            if process.returncode != 0:
                status, message = 'error', 'DOSBox ended with exit code %d' % process.returncode
        except subprocess.TimeoutExpired:
            late = None
            if screen_mark:
                os.kill(process.pid, signal.SIGSTOP)
                late = _peek_screen(process.pid, screen_mark)
                os.kill(process.pid, signal.SIGCONT)
            if late is None and saved_screen:
                late = _await_saved_screen(process, drive, saved_screen)
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
                output, _ = process.communicate()
                status, message = 'timeout', 'DOSBox did not end within %g s and was stopped' % timeout
            else:
                # It ended while the screen was awaited: slow, not hung.
                output, _ = process.communicate()
                status, message = 'ended', ''
                if process.returncode != 0:
                    status, message = 'error', 'DOSBox ended with exit code %d' % process.returncode
        elapsed = time.monotonic() - started
        alive = _take_file(drive, 'ALIVE.TXT') is not None
        shown = _take_file(drive, 'SCREEN.BIN') if screen else None
        if status == 'timeout' and (saved_screen or screen_mark):
            shown = late
        if saved_screen:
            _take_file(drive, saved_screen)
        return Result(status, message, alive, shown, elapsed, output.decode(errors='replace'))
    finally:
        shutil.rmtree(work, ignore_errors=True)


# FreeDOS under QEMU

FLOPPY_BYTES = 1474560
# The hard disks: 32 cylinders of 16 heads and 63 sectors, one FAT16
# partition (type 06h) from sector 2048 to the end. QEMU takes the geometry
# from the partition entry's CHS values, and FreeDOS, finding them real,
# does not complain.
DISK_HEADS, DISK_SECTORS, DISK_CYLINDERS = 16, 63, 32
DISK_START = 2048
# The exit helper, A:\QEMUEND.COM: mov dx,0F4h; mov al,2Ah; out dx,al;
# jmp $. QEMU's isa-debug-exit device at port F4h then ends with status
# 2Ah * 2 + 1, which no other ending gives (QEMU's own errors give 1). A
# reset (-no-reboot) stops the machine instead (-action shutdown=pause), so
# that the screen of the crash can still be saved.
EXIT_PROGRAM = bytes.fromhex('baf400b02aeeebfe')
EXIT_STATUS = 0x2A * 2 + 1
# Only short names on the disks, in capitals, as DOS itself makes them.
MTOOLS_ENV = {'MTOOLS_NO_VFAT': '1', 'MTOOLS_SKIP_CHECK': '1'}

_image_checked = {}


def qemu_program():
    return shutil.which('qemu-system-i386')


def freedos_image():
    """(path, problem, fatal) of the FreeDOS boot floppy: the file that
    MAVO_FREEDOS_IMAGE names, else ../shared/freedos/BOOT144.IMG beside the
    repository. problem is '' for a usable image, else one line naming the
    file and what is wrong with it; fatal tells a missing or damaged image
    that was asked for (a failure) from no image at all (the FreeDOS lane
    simply does not run)."""
    named = os.environ.get('MAVO_FREEDOS_IMAGE')
    path = os.path.abspath(named or os.path.join(TOP, '..', 'shared', 'freedos', 'BOOT144.IMG'))
    if path in _image_checked:
        return (path,) + _image_checked[path]
    if not os.path.exists(path):
        if named:
            verdict = ('the FreeDOS image %s (MAVO_FREEDOS_IMAGE) does not exist' % path, True)
        else:
            verdict = ('no FreeDOS image: MAVO_FREEDOS_IMAGE is not set and %s does not exist' % path, False)
    else:
        verdict = (_damage(path), True)
    _image_checked[path] = verdict
    return (path,) + verdict


# What a run takes from the floppy, each with what it is there for. The
# run writes CONFIG.SYS and AUTOEXEC.BAT itself (see _freedos_config()).
IMAGE_FILES = (
    ('KERNEL.SYS', 'the FreeDOS kernel, started by the boot sector'),
    ('COMMAND.COM', 'FreeCOM, the command interpreter: SHELL=A:\\COMMAND.COM'),
    ('HIMEMX.EXE', 'the XMS manager that every run loads: DEVICE=A:\\HIMEMX.EXE'),
    ('JEMM386.EXE', 'the EMS manager that expanded memory and upper memory need: DEVICE=A:\\JEMM386.EXE'),
)


def _damage(path):
    """'' for a boot floppy that holds what the FreeDOS machine needs, else
    one line saying what is wrong with it."""
    if not shutil.which('mdir'):
        return ''   # the caller says that mtools is missing
    size = os.path.getsize(path)
    if size != FLOPPY_BYTES:
        return 'the FreeDOS image %s is damaged: %d bytes, not the %d of a 1.44 MB floppy' % (
            path, size, FLOPPY_BYTES)
    listing = subprocess.run(['mdir', '-b', '-i', path, '::'], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, env=dict(os.environ, **MTOOLS_ENV))
    names = {line.strip().upper().lstrip(':/\\') for line in listing.stdout.decode(errors='replace').splitlines()}
    if listing.returncode != 0:
        said = listing.stdout.decode(errors='replace').strip().splitlines()
        return 'the FreeDOS image %s is damaged: mtools finds no FAT file system on it (%s)' % (
            path, said[-1] if said else 'no message')
    lacking = ['%s (%s)' % (name, role) for name, role in IMAGE_FILES if name not in names]
    if lacking:
        return 'the FreeDOS image %s lacks %s' % (path, '; '.join(lacking))
    with open(path, 'rb') as f:
        boot = f.read(512)
    if boot[510:512] != b'\x55\xaa':
        return 'the FreeDOS image %s has no boot sector (FreeDOS\'s SYS writes one that starts KERNEL.SYS)' % path
    return ''


def _mtools(*args, **kwargs):
    result = subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            env=dict(os.environ, **MTOOLS_ENV), **kwargs)
    if result.returncode != 0:
        raise RuntimeError('%s failed: %s' % (' '.join(args), result.stdout.decode(errors='replace').strip()))
    return result.stdout.decode(errors='replace')


def _chs(lba):
    cylinder = lba // (DISK_HEADS * DISK_SECTORS)
    head = lba // DISK_SECTORS % DISK_HEADS
    sector = lba % DISK_SECTORS + 1
    return bytes([head, sector | (cylinder >> 2 & 0xC0), cylinder & 0xFF])


def _make_disk(path, label):
    """An empty hard disk image: a partition table with one FAT16
    partition, formatted."""
    total = DISK_CYLINDERS * DISK_HEADS * DISK_SECTORS
    mbr = bytearray(512)
    mbr[0x1BE:0x1CE] = (b'\x00' + _chs(DISK_START) + b'\x06' + _chs(total - 1)
                        + (DISK_START).to_bytes(4, 'little') + (total - DISK_START).to_bytes(4, 'little'))
    mbr[510:512] = b'\x55\xaa'
    with open(path, 'wb') as f:
        f.write(mbr)
        f.truncate(total * 512)
    # Two sectors a cluster keep the partition above FAT12's cluster count.
    _mtools('mformat', '-i', _partition(path), '-T', str(total - DISK_START), '-h', str(DISK_HEADS),
            '-s', str(DISK_SECTORS), '-H', str(DISK_START), '-c', '2', '-v', label, '::')


def _partition(path):
    return '%s@@%d' % (path, DISK_START * 512)


def _fill_disk(image, folder):
    names = sorted(os.listdir(folder))
    if names:
        _mtools('mcopy', '-s', '-m', '-i', _partition(image), *[os.path.join(folder, n) for n in names], '::')


def _read_disk(image, folder):
    """Makes the folder hold what the disk holds."""
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.remove(path)
    if _mtools('mdir', '-b', '-i', _partition(image), '::').strip():
        _mtools('mcopy', '-s', '-m', '-n', '-i', _partition(image), '::*', folder)


# Setups: the configurations that batch files meet on users' machines, for
# FreeDOS (and the part of them that DOSBox can express).
#
#   umb       DOS=HIGH,UMB; HIMEMX and JEMM386, which makes the upper memory
#             blocks; SHELLHIGH puts the interpreter and its environment in
#             an upper memory block
#   noems     no expanded memory: no JEMM386 (HIMEMX stays: FreeCOM's /C
#             needs XMS); with umb or loadhigh JEMM386 NOEMS still makes the
#             upper memory blocks, without expanded memory
#   env=N     the interpreter's environment of N bytes (/E:N)
#   loadhigh  DOS=HIGH,UMB and the upper memory blocks, and every batch line
#             whose command is MAVO (in the batch files on C:, and the
#             command lines given) gets LH in front, so that FreeCOM's
#             LOADHIGH loads MAVO into upper memory. LH leaves the errorlevel
#             as the command before it left it, whatever the program
#             returned (FreeCOM shows "Undefined error N." for a code N
#             other than 0); with Setup.exit_codes a line `@C:\\EXITREC.COM` goes
#             behind each such line and gives the batch file MAVO's own exit
#             code again (EXITREC.COM, resident from the start, records it).
#   config    (--config FILE) the user's own CONFIG.SYS, as it is; the
#             floppy's drivers are on A:
#
# FreeCOM takes /E from 256 to 32767 bytes.
SETUP_WORDS = ('umb', 'noems', 'env=N', 'loadhigh')
ENV_RANGE = (256, 32767)
# The master environment without a setup: 1088 bytes, as large as DOSBox's,
# so that a case that fills it holds on both.
DEFAULT_ENV = 1088
LOADHIGH_LINE = re.compile(r'^(\s*@?\s*)((?:[A-Za-z]:)?(?:[^\s\\<>|]*\\)*MAVO(?:\.COM)?(?=[\s<>|]|$))',
                           re.IGNORECASE)


class Setup:
    """A machine's setup: umb, noems, loadhigh (bools), env (bytes or None)
    and config (the text of a CONFIG.SYS of one's own, or None). name is
    the setup as written (`umb,env=256`, `config`), '' for none.
    exit_codes (loadhigh): MAVO's exit code reaches the batch file behind
    LH (see the loadhigh setup above)."""

    def __init__(self, umb=False, noems=False, env=None, loadhigh=False, config=None, config_name=None,
                 exit_codes=False, shell=None):
        self.umb, self.noems, self.env, self.loadhigh = umb, noems, env, loadhigh
        self.config, self.config_name = config, config_name
        self.exit_codes = exit_codes
        self.shell = shell

    @property
    def name(self):
        words = [w for w, on in (('umb', self.umb), ('noems', self.noems)) if on]
        words += ['env=%d' % self.env] if self.env is not None else []
        words += ['loadhigh'] if self.loadhigh else []
        words += ['config'] if self.config is not None else []
        words += ['shell=%s' % self.shell] if self.shell else []
        return ','.join(words)

    @property
    def upper(self):
        """Whether the setup makes upper memory blocks."""
        return self.umb or self.loadhigh

    def __str__(self):
        return self.name or 'default'

    __repr__ = __str__


def parse_setup(text, config_file=None, shell=None):
    """The Setup of `NAME[,NAME...]` (None or '' for none), of a
    CONFIG.SYS file of one's own (its host path, or None) and of a shell
    (a name of SHELLS, or None for FreeCOM); raises ValueError with one
    line saying what does not make sense."""
    setup = Setup()
    if shell is not None:
        if shell not in SHELLS:
            raise ValueError('no such shell: %r (shells: %s)' % (shell, ', '.join(sorted(SHELLS))))
        if config_file is not None:
            raise ValueError('--shell changes CONFIG.SYS, and --config gives CONFIG.SYS as it is: '
                             'write the SHELL line into %s instead' % config_file)
        setup.shell = shell
    seen = set()
    for word in [w.strip() for w in (text or '').split(',')] if text else []:
        key, sep, value = word.partition('=')
        key = key.lower()
        if key in seen:
            raise ValueError('the setup %r names %s twice' % (text, key))
        seen.add(key)
        if key == 'env' and sep:
            if not value.isdigit() or not ENV_RANGE[0] <= int(value) <= ENV_RANGE[1]:
                raise ValueError('env=N wants a number of bytes from %d to %d (FreeCOM\'s /E), not %r'
                                 % (ENV_RANGE + (value,)))
            setup.env = int(value)
        elif key in ('umb', 'noems', 'loadhigh') and not sep:
            setattr(setup, key, True)
        else:
            raise ValueError('no such setup: %r (setups: %s, joined by commas)' % (word, ', '.join(SETUP_WORDS)))
    if config_file is not None:
        taken = [w for w, on in (('umb', setup.umb), ('noems', setup.noems), ('env=N', setup.env is not None))
                 if on]
        if taken:
            raise ValueError('%s would change CONFIG.SYS, and --config gives CONFIG.SYS as it is: '
                             'write it into %s instead' % (' and '.join(taken), config_file))
        try:
            with open(config_file, 'rb') as f:
                setup.config = f.read()
        except OSError as error:
            raise ValueError('--config: %s' % error)
        setup.config_name = config_file
    return setup


CONFIG_PROGRAM = re.compile(r'^\s*[0-9?]*\s*(DEVICE|DEVICEHIGH|INSTALL|INSTALLHIGH|SHELL|SHELLHIGH)\s*=\s*([^\s/]+)',
                            re.IGNORECASE)


def config_problem(setup):
    """'' when every program that the setup's own CONFIG.SYS loads from the
    floppy (A:\\NAME, or a name without a drive: the boot drive) is on
    it and its SHELL line (if any) has /P, else one line naming the first
    line that fails. Names on other drives are not looked at. Without a
    SHELL line the kernel starts A:\\COMMAND.COM /P with 256 bytes of
    environment (measured)."""
    if setup is None or setup.config is None:
        return ''
    image = freedos_image()[0]
    listing = subprocess.run(['mdir', '-b', '-i', image, '::'], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, env=dict(os.environ, **MTOOLS_ENV))
    names = {line.strip().upper().lstrip(':/\\') for line in listing.stdout.decode(errors='replace').splitlines()}
    for number, line in enumerate(setup.config.decode('cp437').splitlines(), 1):
        match = CONFIG_PROGRAM.match(line)
        if not match:
            continue
        if match.group(1).upper().startswith('SHELL') and not re.search(r'(?i)/P\b', line):
            return ('%s line %d: %s has no /P: the interpreter then runs no AUTOEXEC.BAT, and the '
                    'batch file would never start' % (setup.config_name, number, match.group(1).upper()))
        path = match.group(2).upper()
        if path.startswith('A:'):
            path = path[2:]
        elif re.match(r'^[A-Z]:', path):
            continue
        name = path.lstrip('\\')
        if '\\' in name or name not in names:
            return ('%s line %d: %s names %s, which is not on the floppy (it holds %s)'
                    % (setup.config_name, number, match.group(1).upper(), match.group(2),
                       ', '.join(sorted(n for n in names if n))))
    return ''


# Command interpreters other than the floppy's FreeCOM, for --shell: the
# file on ../shared/dosprogs/DOSPROGS.IMG, the name it gets on the floppy,
# and the SHELL= line's options behind the interpreter's name (%d: the
# environment's size in bytes).
SHELLS = {'4dos': ('4DOS751/4DOS.COM', '4DOS.COM', 'A:\\ /E:%d /P')}


def dosprogs_image():
    """The image of real DOS programs (MAVO_DOSPROGS_IMAGE, or
    ../shared/dosprogs/DOSPROGS.IMG beside the repository)."""
    return os.environ.get('MAVO_DOSPROGS_IMAGE') or os.path.join(
        os.path.dirname(TOP), 'shared', 'dosprogs', 'DOSPROGS.IMG')


def shell_problem(setup, dos):
    """'' when the DOS can run the setup's shell, else one line why not."""
    if setup is None or not setup.shell:
        return ''
    if dos != 'freedos':
        return 'DOSBox\'s shell is built in and cannot be replaced: --shell %s needs --dos freedos' % setup.shell
    if not os.path.isfile(dosprogs_image()):
        return ('no image of DOS programs for --shell %s: MAVO_DOSPROGS_IMAGE is not set and %s does not exist'
                % (setup.shell, dosprogs_image()))
    return ''


def setup_problem(setup, dos):
    """'' when the DOS can run the setup, else one line saying why not.
    DOSBox's own DOS has no CONFIG.SYS, its shell is built in (no
    SHELLHIGH, no /E: its environment is 1088 bytes), and its LH loads a
    program low (only the program's copy of the environment goes into upper
    memory): of the setups it expresses noems alone, as [dos] ems=false."""
    if shell_problem(setup, dos):
        return shell_problem(setup, dos)
    if setup is None or dos != 'dosbox':
        return ''
    lacking = [w for w, on in (('umb', setup.umb), ('env=N', setup.env is not None),
                               ('loadhigh', setup.loadhigh), ('--config', setup.config is not None)) if on]
    if not lacking:
        return ''
    why = {'umb': 'its shell is built in and cannot be loaded into upper memory',
           'env=N': 'its built-in shell\'s environment is 1088 bytes and takes no /E',
           'loadhigh': 'its LH loads a program into conventional memory (only its copy of the '
                       'environment goes high)',
           '--config': 'it reads no CONFIG.SYS'}
    return 'DOSBox cannot run the setup %s: %s (give --dos freedos)' % (
        lacking[0], why[lacking[0]])


def _freedos_config(ems, setup=None):
    """CONFIG.SYS of the floppy: the shipped one, with no wait for F5/F8 at
    boot, the EMS manager only when expanded memory is wanted, and the
    interpreter's environment as large as DOSBox's; or what the setup makes
    of it (see Setup), or the setup's own CONFIG.SYS lines."""
    setup = setup or Setup()
    if setup.config is not None:
        return setup.config.decode('cp437').splitlines()
    ems = ems and not setup.noems
    lines = ['SWITCHES=/F /N', 'DOS=HIGH,UMB' if setup.upper else 'DOS=HIGH', 'FILES=20', 'BUFFERS=20',
             'DEVICE=A:\\HIMEMX.EXE']
    if setup.upper:
        # JEMM386 makes the upper memory blocks; NOEMS keeps them without
        # expanded memory.
        lines.append('DEVICE=A:\\JEMM386.EXE' + ('' if ems else ' NOEMS'))
    elif ems:
        lines.append('DEVICE=A:\\JEMM386.EXE')
    env = setup.env if setup.env is not None else DEFAULT_ENV
    if setup.shell:
        _, name, options = SHELLS[setup.shell]
        lines.append('SHELL=A:\\%s %s' % (name, options % env))
    else:
        lines.append('%s=A:\\COMMAND.COM /E:%d /P' % ('SHELLHIGH' if setup.umb else 'SHELL', env))
    return lines


def load_high(data, exit_codes=False):
    """Batch text (bytes) with LH in front of every line whose command is
    MAVO (MAVO, MAVO.COM, or either with a path), and whether any line was
    changed; with exit_codes each such line gets `@C:\\EXITREC.COM` behind
    it (see Setup)."""
    lines = data.split(b'\n')
    changed = False
    out = []
    for line in lines:
        text = line.decode('cp437')
        match = LOADHIGH_LINE.match(text)
        if not match:
            out.append(line)
            continue
        out.append((match.group(1) + 'LH ' + text[match.end(1):]).encode('cp437'))
        if exit_codes:
            out.append(b'@C:\\EXITREC.COM' + (b'\r' if line.endswith(b'\r') else b''))
        changed = True
    return b'\n'.join(out), changed


def _load_drive_high(drive, exit_codes):
    """Puts LH in front of MAVO's lines in every batch file on the drive
    (see load_high()); returns {host path: (original bytes, rewritten
    bytes)} for giving the originals back after the run."""
    rewritten = {}
    for folder, _, files in os.walk(drive):
        for name in files:
            if not name.upper().endswith('.BAT') or name.upper() == 'EL.BAT':
                continue
            path = os.path.join(folder, name)
            with open(path, 'rb') as f:
                original = f.read()
            data, changed = load_high(original, exit_codes)
            if changed:
                with open(path, 'wb') as f:
                    f.write(data)
                rewritten[os.path.relpath(path, drive)] = (original, data)
    return rewritten


def _give_back(drive, rewritten):
    """Puts the originals of the rewritten batch files back where the run
    left them unchanged."""
    for relative, (original, data) in rewritten.items():
        path = os.path.join(drive, relative)
        if os.path.isfile(path):
            with open(path, 'rb') as f:
                if f.read() != data:
                    continue
            with open(path, 'wb') as f:
                f.write(original)


class _Monitor:
    """A connection to QEMU's human monitor, to watch whether the machine
    stopped at a reset and to save the screen of a machine that did not
    end by itself."""

    def __init__(self, path, process):
        self.sock = None
        self.buffer = b''
        deadline = time.monotonic() + 5
        while process.poll() is None and time.monotonic() < deadline:
            try:
                sock = socket.socket(socket.AF_UNIX)
                sock.settimeout(5)
                sock.connect(path)
                self.sock = sock
                self._answer()
                return
            except OSError:
                sock.close()
                time.sleep(0.05)

    def _answer(self):
        while not self.buffer.endswith(b'(qemu) '):
            chunk = self.sock.recv(4096)
            if not chunk:
                raise OSError('the monitor closed')
            self.buffer += chunk
        answer, self.buffer = self.buffer, b''
        return answer.decode(errors='replace')

    def command(self, line):
        """The monitor's answer to the command line; '' when there is no
        monitor (any more)."""
        if self.sock is None:
            return ''
        try:
            self.sock.sendall(line.encode() + b'\n')
            return self._answer()
        except OSError:
            self.close()
            return ''

    def save_screen_and_quit(self, path):
        self.command('pmemsave 0xb8000 %d "%s"' % (SCREEN_BYTES, path))
        if self.sock is not None:
            try:
                self.sock.sendall(b'quit\n')
                # QEMU drops what is unread when the connection closes; read
                # until it closes the connection itself by ending.
                while self.sock.recv(4096):
                    pass
            except OSError:
                pass
        self.close()

    def close(self):
        if self.sock is not None:
            self.sock.close()
            self.sock = None


def _run_freedos(drive, commands, timeout, ems, drive_d, screen, presses=(), drive_b=None, icount=False,
                 setup=None):
    qemu = qemu_program()
    why_not = available('freedos')
    if why_not:
        return Result('error', why_not)
    image = freedos_image()[0]
    work = tempfile.mkdtemp(prefix='mavo-qemu-')
    try:
        floppy = os.path.join(work, 'a.img')
        shutil.copyfile(image, floppy)
        rewritten = {}
        if setup is not None and setup.loadhigh:
            commands = [load_high(line.encode('cp437'), setup.exit_codes)[0].decode('cp437')
                        for line in commands]
            rewritten = _load_drive_high(drive, setup.exit_codes)
            if setup.exit_codes:
                # The recorder, in upper memory, so that conventional memory
                # is laid out as without it.
                commands = ['@LH C:\\EXITREC.COM I'] + commands
        write_batch(os.path.join(work, 'AUTOEXEC.BAT'),
                    # PATH goes after COMSPEC, as in DOSBox, so that the
                    # environment starts the same way on both.
                    ['@echo off', 'C:', 'cd \\', 'set PATH=', 'set PATH=A:\\;C:\\', '@echo on'] + list(commands)
                    + _closing_commands(screen) + ['@A:\\QEMUEND.COM'])
        write_batch(os.path.join(work, 'CONFIG.SYS'), _freedos_config(ems, setup))
        with open(os.path.join(work, 'QEMUEND.COM'), 'wb') as f:
            f.write(EXIT_PROGRAM)
        _mtools('mcopy', '-o', '-i', floppy, *[os.path.join(work, n) for n in
                                               ('AUTOEXEC.BAT', 'CONFIG.SYS', 'QEMUEND.COM')], '::')
        if setup is not None and setup.shell:
            source, name, _ = SHELLS[setup.shell]
            _mtools('mcopy', '-o', '-i', dosprogs_image(), '::' + source, os.path.join(work, name))
            _mtools('mcopy', '-o', '-i', floppy, os.path.join(work, name), '::')
        disk_c = os.path.join(work, 'c.img')
        _make_disk(disk_c, 'MAVO')
        _fill_disk(disk_c, drive)
        args = [qemu, '-display', 'none', '-m', '16', '-no-reboot', '-nic', 'none', '-boot', 'a',
                '-accel', 'tcg', '-drive', 'file=%s,format=raw,if=floppy' % floppy,
                '-drive', 'file=%s,format=raw,if=ide,index=0' % disk_c]
        disk_d = os.path.join(work, 'd.img')
        if drive_d:
            _make_disk(disk_d, 'MAVO D')
        else:
            # A second disk with an empty partition table gives no drive
            # letter; with one hard disk alone the kernel hangs in its disk
            # start-up in a few boots of a hundred.
            with open(disk_d, 'wb') as f:
                f.write(bytes(510) + b'\x55\xaa')
                f.truncate(1 << 20)
        args += ['-drive', 'file=%s,format=raw,if=ide,index=1' % disk_d]
        if drive_b == 'empty':
            # A second floppy drive with no disk in it: reading B: is a
            # critical error.
            args += ['-drive', 'if=floppy,index=1']
        if icount:
            # Guest time from the instructions run (2**7 ns each, about 7.8
            # million a second) instead of the host's clock: timings read in
            # the machine are then the same from run to run.
            args += ['-icount', 'shift=7,align=off']
        monitor = os.path.join(work, 'monitor')
        args += ['-device', 'isa-debug-exit,iobase=0xf4,iosize=0x04', '-action', 'shutdown=pause',
                 '-monitor', 'unix:%s,server=on,wait=off' % monitor]
        started = time.monotonic()
        boots = 1
        while True:
            ran = _boot(args, monitor, work, timeout, list(presses))
            # With the empty drive B: attached the kernel now and then stops
            # for good in its disk start-up (" - InitDisk" the last line on
            # the screen): that boot is tried once more, on a fresh disk C:,
            # so that a case does not fail for the emulator's sake.
            if ran['hung'] and boots == 1:
                boots += 1
                if os.path.exists(monitor):
                    os.remove(monitor)
                _make_disk(disk_c, 'MAVO')
                _fill_disk(disk_c, drive)
                if drive_d:
                    _make_disk(disk_d, 'MAVO D')
                continue
            break
        elapsed = time.monotonic() - started
        _read_disk(disk_c, drive)
        _give_back(drive, rewritten)
        alive = _take_file(drive, 'ALIVE.TXT') is not None
        dumped = _take_file(drive, 'SCREEN.BIN') if screen else None
        return Result(ran['status'], ran['message'], alive, dumped if dumped is not None else ran['shown'],
                      elapsed, ran['output'], ran['pressed'], boots)
    finally:
        shutil.rmtree(work, ignore_errors=True)


# Seconds that the kernel's " - InitDisk" may stay the screen's last line,
# unchanged, before the boot counts as hung (a boot passes it in well under
# a second).
BOOT_HANG = 8.0
# Seconds after which a boot that has shown neither is no longer watched.
BOOT_WATCH = 30.0


def _last_line(text):
    lines = [line.rstrip() for line in text.split('\n') if line.strip()]
    return lines[-1] if lines else ''


def _boot(args, monitor, work, timeout, presses):
    """Boots the machine once and watches it until it ends, resets, times
    out or hangs at boot, making the presses on the way. Returns a dict:
    status, message, shown (the screen saved from outside, or None),
    output, pressed, hung."""
    booted = time.monotonic()
    process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, start_new_session=True)
    shown = None
    monitor_link = None
    pressed = []
    hung = False
    peek = os.path.join(work, 'peek.bin')
    # When the press waited for began its wait, and how often the screen
    # showed its text then: the machine starts with none on its screen
    # (a first question can be shown before the screen is first read).
    last_press = booted
    baseline = 0
    # The boot screen seen last, and since when it is unchanged.
    boot_screen, boot_since, in_boot = None, booted, True
    try:
        monitor_link = _Monitor(monitor, process)
        # A reset stops the machine (see the -action below) rather than
        # ending QEMU, so that its screen can still be saved.
        status = None
        while status is None:
            try:
                process.wait(PRESS_POLL if presses or in_boot else 0.25)
            except subprocess.TimeoutExpired:
                pass
            now = time.monotonic()
            if process.poll() is not None:
                if process.returncode == EXIT_STATUS:
                    status, message = 'ended', ''
                else:
                    status, message = 'error', 'QEMU ended with exit code %d' % process.returncode
                continue
            if now - booted > timeout:
                status, message = 'timeout', 'FreeDOS did not end within %g s and was stopped' % timeout
                continue
            if 'shutdown' in monitor_link.command('info status'):
                status, message = 'reset', 'the machine reset (a crash, or a program rebooted it)'
                continue
            text = None
            if in_boot or (presses and presses[0].when is not None):
                text = _peek_text(monitor_link, peek)
            if in_boot and text is not None:
                if 'InitDisk' not in _last_line(text):
                    # Past it, or the interpreter has started.
                    in_boot = ('InitDisk' not in text and 'FreeCom' not in text
                               and now - booted < BOOT_WATCH)
                elif text != boot_screen:
                    boot_screen, boot_since = text, now
                elif now - boot_since > BOOT_HANG:
                    hung = True
                    status, message = 'timeout', 'the kernel hung at boot (" - InitDisk")'
                    continue
            if presses:
                press = presses[0]
                if press.when is None:
                    due = now - last_press >= press.after
                elif text is None:
                    due = False
                else:
                    seen = press.seen(text)
                    if baseline is None or seen < baseline:
                        baseline = seen
                    due = seen > baseline
                if due:
                    answer = '' if press.key == 'none' else monitor_link.command('sendkey %s' % press.key)
                    if answer.strip().splitlines()[1:-1]:
                        status, message = 'error', 'QEMU refused the key %s: %s' % (
                            press.key, ' '.join(answer.strip().splitlines()[1:-1]))
                        continue
                    presses.pop(0)
                    last_press = time.monotonic()
                    pressed.append((press, last_press - booted))
                    baseline = None if not presses or presses[0].when is None else (
                        presses[0].seen(_peek_text(monitor_link, peek) or ''))
        if process.poll() is None:
            saved = os.path.join(work, 'screen.bin')
            monitor_link.save_screen_and_quit(saved)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                pass
            if os.path.exists(saved):
                with open(saved, 'rb') as f:
                    shown = f.read()
                os.remove(saved)
    finally:
        if monitor_link:
            monitor_link.close()
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
        output = process.communicate()[0]
    return dict(status=status, message=message, shown=shown, output=output.decode(errors='replace'),
                pressed=pressed, hung=hung)


def _peek_text(monitor_link, path):
    """The text of the screen the running machine shows, read through the
    monitor; None when it cannot be read."""
    monitor_link.command('pmemsave 0xb8000 %d "%s"' % (SCREEN_BYTES, path))
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError:
        return None
    return screen_text(data) if len(data) == SCREEN_BYTES else None


def check(dos):
    """Whether the machine can run here: ('ready', ''), ('absent', why)
    when something it needs is not installed or there is no FreeDOS image
    at all, or ('broken', what) when the FreeDOS image asked for is missing
    or damaged."""
    if dos == 'dosbox':
        if dosbox_program():
            return 'ready', ''
        return 'absent', 'dosbox is not installed (tools/install-deps installs it)'
    if dos == 'freedos':
        lacking = sorted({package for program, package in (('qemu-system-i386', 'qemu-system-x86'),
                                                           ('mcopy', 'mtools'), ('mformat', 'mtools'))
                          if not shutil.which(program)})
        if lacking:
            return 'absent', '%s not installed (tools/install-deps installs %s)' % (
                ' and '.join(lacking), 'them' if len(lacking) > 1 else 'it')
        _, problem, fatal = freedos_image()
        return ('broken' if fatal else 'absent', problem) if problem else ('ready', '')
    raise ValueError('no such DOS: %r' % dos)


def run_on_each(doses, work):
    """Calls work(dos), which returns its number of failures, for each DOS
    that can run here, and says so for each that cannot. The exit status
    for a test script: 1 when something failed or a FreeDOS image asked for
    is broken, 77 when no DOS could run, else 0."""
    failed = ran = 0
    for dos in doses:
        state, why = check(dos)
        if state != 'ready':
            print('%s %s: %s' % ('FAIL' if state == 'broken' else 'skip', NAMES[dos], why))
            failed += state == 'broken'
            continue
        ran += 1
        failed += work(dos)
    if failed:
        print('%d failed' % failed)
        return 1
    return 0 if ran else 77


def available(dos):
    """'' when the machine can run here, else one line saying why not."""
    return check(dos)[1]


def run(dos, drive, commands, timeout=30.0, ems=True, drive_d=False, screen=False, window=False,
        saved_screen=None, screen_mark=None, presses=(), drive_b=None, icount=False, cycles=None,
        setup=None):
    """Runs the command lines on the folder as drive C: (see the module's
    description). window (DOSBox only) opens a real DOSBox window that stays
    at the prompt after the commands; nothing is then dumped or timed out.
    icount (FreeDOS only) runs QEMU with instruction counting (-icount
    shift=7,align=off): guest time then follows the instructions run, for
    timings that repeat. cycles (DOSBox only) is DOSBox's [cpu] cycles
    setting, such as 'fixed 7800'; None keeps 'max'. setup is a Setup
    (parse_setup()) or None; DOSBox runs the setups it can express
    (setup_problem() says which not; the others raise ValueError)."""
    problem = setup_problem(setup, dos)
    if problem:
        raise ValueError(problem)
    if setup is not None and setup.noems:
        ems = False
    if drive_b not in (None, 'empty'):
        raise ValueError('drive_b is None or \'empty\', not %r' % drive_b)
    if dos == 'dosbox' and presses:
        raise ValueError(NO_DOSBOX_PRESS)
    if dos == 'dosbox' and drive_b:
        raise ValueError(NO_DOSBOX_DRIVE_B)
    if dos == 'dosbox':
        return _run_dosbox(drive, list(commands), None if window else timeout, ems, drive_d, screen, window,
                           saved_screen, screen_mark, cycles)
    if dos == 'freedos':
        if window:
            raise ValueError('a window is for DOSBox only')
        # QEMU's monitor saves the screen of a stopped machine itself, so
        # saved_screen and screen_mark are not needed there.
        return _run_freedos(drive, list(commands), timeout, ems, drive_d, screen, presses, drive_b, icount,
                            setup)
    raise ValueError('no such DOS: %r' % dos)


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
