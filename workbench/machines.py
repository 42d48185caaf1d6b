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
machine can run here. This module is the way in; the work is done in the
others of the package, each with its own job, and what the callers use of
them is named here as well:

  drive.py     drive C: on the host (prepare_drive(), write_batch(),
               read_file(), find_on_drive(), crlf(), build_programs())
  dosbox.py    the DOSBox machine (DOSBOX_PROGRAM: the program to start,
               None for dosbox from PATH)
  freedos.py   the FreeDOS machine under QEMU
  monitor.py   QEMU's monitor
  presses.py   keys pressed from outside (Press, parse_press())
  images.py    the FreeDOS boot floppy, the hard disk images (mtools) and
               the image of real DOS programs (dosprogs_image())
  setups.py    the setups and shells (Setup, parse_setup(), setup_problem())
  screenpng.py the text screen drawn as a PNG image
  cp437.py     code page 437
  measure.py   the measurements that bench/ prints (run_batch(),
               measure_kept(), measure_child_memory(), measure_places())
               and batch_problems()
  symbols.py   the symbols of MAVO's link (mavo.elf)
"""

from . import dosbox, freedos
from .dosbox import run_dosbox
from .drive import DOS_NAME, build_programs, crlf, find_on_drive, prepare_drive, read_file, write_batch
from .freedos import run_freedos
from .images import dosprogs_image, freedos_image
from .presses import NO_DOSBOX_PRESS, Press, parse_press
from .result import Result
from .screenpng import SCREEN_BYTES
from .setups import SETUP_WORDS, SHELLS, Setup, config_problem, parse_setup, setup_problem

__all__ = ['DOSES', 'NAMES', 'NO_DOSBOX_DRIVE_B', 'available', 'check', 'run', 'run_on_each',
           # named here for the callers, made in the other modules
           'DOS_NAME', 'NO_DOSBOX_PRESS', 'SCREEN_BYTES', 'SETUP_WORDS', 'SHELLS', 'Press', 'Result', 'Setup',
           'build_programs', 'config_problem', 'crlf', 'dosprogs_image', 'find_on_drive', 'freedos_image',
           'parse_press', 'parse_setup', 'prepare_drive', 'read_file', 'setup_problem', 'write_batch']

DOSES = ('dosbox', 'freedos')
# The DOSes' names as reports give them.
NAMES = {'dosbox': 'DOSBox', 'freedos': 'FreeDOS'}
NO_DOSBOX_DRIVE_B = ('DOSBox cannot give an empty floppy drive B: (a drive there is a mounted '
                     'folder or image): drive B: is for FreeDOS under QEMU only')


def check(dos):
    """Whether the machine can run here: ('ready', ''), ('absent', why)
    when something it needs is not installed or there is no FreeDOS image
    at all, or ('broken', what) when the FreeDOS image asked for is missing
    or damaged."""
    if dos == 'dosbox':
        return dosbox.check()
    if dos == 'freedos':
        return freedos.check()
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
        return run_dosbox(drive, list(commands), None if window else timeout, ems, drive_d, screen, window,
                          saved_screen, screen_mark, cycles)
    if dos == 'freedos':
        if window:
            raise ValueError('a window is for DOSBox only')
        # QEMU's monitor saves the screen of a stopped machine itself, so
        # saved_screen and screen_mark are not needed there.
        return run_freedos(drive, list(commands), timeout, ems, drive_d, screen, presses, drive_b, icount,
                           setup)
    raise ValueError('no such DOS: %r' % dos)
