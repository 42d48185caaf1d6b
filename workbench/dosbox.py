"""DOSBox, headless: the folder is mounted as C: and the command lines go
into the configuration's autoexec section."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from .drive import closing_commands, find_on_drive, take_file
from .result import Result
from .screenpng import SCREEN_BYTES

# The DOSBox program to start; None takes `dosbox` from PATH.
DOSBOX_PROGRAM = None


def dosbox_program():
    return DOSBOX_PROGRAM or shutil.which('dosbox')


def check():
    """('ready', '') when DOSBox can run here, else ('absent', why)."""
    if dosbox_program():
        return 'ready', ''
    return 'absent', 'dosbox is not installed (tools/install-deps installs it)'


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
            return take_file(drive, name)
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


def run_dosbox(drive, commands, timeout, ems, drive_d, screen, window, saved_screen=None,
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
            lines += closing_commands(screen) + ['exit']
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
        alive = take_file(drive, 'ALIVE.TXT') is not None
        shown = take_file(drive, 'SCREEN.BIN') if screen else None
        if status == 'timeout' and (saved_screen or screen_mark):
            shown = late
        if saved_screen:
            take_file(drive, saved_screen)
        return Result(status, message, alive, shown, elapsed, output.decode(errors='replace'))
    finally:
        shutil.rmtree(work, ignore_errors=True)
