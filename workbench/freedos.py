"""FreeDOS under QEMU: a copy of the FreeDOS boot floppy starts the machine,
the folder's files go onto a FAT16 hard disk that FreeDOS makes C:, and
after the run the disk's files are copied back into the folder."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from .drive import closing_commands, take_file, write_batch
from .images import dosprogs_image, fill_disk, freedos_image, make_disk, mtools, read_disk
from .monitor import Monitor, peek_text
from .presses import PRESS_POLL
from .result import Result
from .setups import SHELLS, freedos_config, give_back, load_drive_high, load_high

# The exit helper, A:\QEMUEND.COM: mov dx,0F4h; mov al,2Ah; out dx,al;
# jmp $. QEMU's isa-debug-exit device at port F4h then ends with status
# 2Ah * 2 + 1, which no other ending gives (QEMU's own errors give 1). A
# reset (-no-reboot) stops the machine instead (-action shutdown=pause), so
# that the screen of the crash can still be saved.
EXIT_PROGRAM = bytes.fromhex('baf400b02aeeebfe')
EXIT_STATUS = 0x2A * 2 + 1


def qemu_program():
    return shutil.which('qemu-system-i386')


def check():
    """('ready', '') when the FreeDOS machine can run here, ('absent', why)
    when something it needs is not installed or there is no FreeDOS image
    at all, ('broken', what) when the image asked for is missing or
    damaged."""
    lacking = sorted({package for program, package in (('qemu-system-i386', 'qemu-system-x86'),
                                                       ('mcopy', 'mtools'), ('mformat', 'mtools'))
                      if not shutil.which(program)})
    if lacking:
        return 'absent', '%s not installed (tools/install-deps installs %s)' % (
            ' and '.join(lacking), 'them' if len(lacking) > 1 else 'it')
    _, problem, fatal = freedos_image()
    return ('broken' if fatal else 'absent', problem) if problem else ('ready', '')


def run_freedos(drive, commands, timeout, ems, drive_d, screen, presses=(), drive_b=None, icount=False,
                setup=None):
    qemu = qemu_program()
    why_not = check()[1]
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
            rewritten = load_drive_high(drive, setup.exit_codes)
            if setup.exit_codes:
                # The recorder, in upper memory, so that conventional memory
                # is laid out as without it.
                commands = ['@LH C:\\EXITREC.COM I'] + commands
        write_batch(os.path.join(work, 'AUTOEXEC.BAT'),
                    # PATH goes after COMSPEC, as in DOSBox, so that the
                    # environment starts the same way on both.
                    ['@echo off', 'C:', 'cd \\', 'set PATH=', 'set PATH=A:\\;C:\\', '@echo on'] + list(commands)
                    + closing_commands(screen) + ['@A:\\QEMUEND.COM'])
        write_batch(os.path.join(work, 'CONFIG.SYS'), freedos_config(ems, setup))
        with open(os.path.join(work, 'QEMUEND.COM'), 'wb') as f:
            f.write(EXIT_PROGRAM)
        mtools('mcopy', '-o', '-i', floppy, *[os.path.join(work, n) for n in
                                              ('AUTOEXEC.BAT', 'CONFIG.SYS', 'QEMUEND.COM')], '::')
        if setup is not None and setup.shell:
            source, name, _ = SHELLS[setup.shell]
            mtools('mcopy', '-o', '-i', dosprogs_image(), '::' + source, os.path.join(work, name))
            mtools('mcopy', '-o', '-i', floppy, os.path.join(work, name), '::')
        disk_c = os.path.join(work, 'c.img')
        make_disk(disk_c, 'MAVO')
        fill_disk(disk_c, drive)
        args = [qemu, '-display', 'none', '-m', '16', '-no-reboot', '-nic', 'none', '-boot', 'a',
                '-accel', 'tcg', '-drive', 'file=%s,format=raw,if=floppy' % floppy,
                '-drive', 'file=%s,format=raw,if=ide,index=0' % disk_c]
        disk_d = os.path.join(work, 'd.img')
        if drive_d:
            make_disk(disk_d, 'MAVO D')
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
                make_disk(disk_c, 'MAVO')
                fill_disk(disk_c, drive)
                if drive_d:
                    make_disk(disk_d, 'MAVO D')
                continue
            break
        elapsed = time.monotonic() - started
        read_disk(disk_c, drive)
        give_back(drive, rewritten)
        alive = take_file(drive, 'ALIVE.TXT') is not None
        dumped = take_file(drive, 'SCREEN.BIN') if screen else None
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
        monitor_link = Monitor(monitor, process)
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
                text = peek_text(monitor_link, peek)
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
                        presses[0].seen(peek_text(monitor_link, peek) or ''))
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
