#!/usr/bin/env python3
"""Runs the end-to-end cases of MAVO.COM, one machine start per case and
DOS: in DOSBox and in FreeDOS under QEMU (workbench/machines.py drives both).

A case is a folder cases/<name>/ holding:

  RUN.BAT     the batch file, run with `call RUN.BAT` from C:\\, the case's
              drive. MAVO.COM, the helper programs (*.COM) and EL.BAT lie in
              C:\\, and C:\\ is on PATH. LF or CRLF line ends: it is written
              with CRLF.
  case.cfg    optional `key=value` lines (blank lines and `#` comments are
              allowed): ems=on|off (default on), timeout=<seconds> (default
              30), screen=on|off (default off; on dumps the 80x25 text screen
              right after RUN.BAT returns, for the `screen` file),
              drive_d=on|off (default off; on gives an empty drive D:),
              dosprogs=on|off (default off; on copies the real DOS
              programs of DOSPROGS.IMG's folder FREEDOS onto C:\\, the
              image that MAVO_DOSPROGS_IMAGE names, else
              ../shared/dosprogs/DOSPROGS.IMG beside the repository; the
              case is left out without it),
              dos=<dos>: <reason> (the case runs on that DOS only, dosbox
              or freedos; the reason is required and is reported whenever
              the case is left out on the other DOS),
              pending=<what it waits for> (the case is left out on both
              DOSes, with that reason, until the line is taken out: a case
              written ahead of the work it tests),
              shell=<shell>: <reason> (the case runs only under that
              command interpreter, given with --shell: 4dos) and
              noshell=<shell>: <reason> (the case does not run under it;
              both repeatable, the reason reported whenever the case is
              left out),
              drive_b=empty (a floppy drive B: with no disk in it: reading
              it is a critical error, "Abort, Retry, Ignore, Fail?"; FreeDOS
              only, so the case must say dos=freedos),
              press=<KEY> after <SECONDS> or press=<KEY> when <TEXT> (a key
              pressed from outside the machine; FreeDOS only, so the case
              must say dos=freedos). The press lines are done in their
              order, each once its own moment has come after the press
              before it: `after` counts host seconds from the press before
              (the first from the machine's start); `when` waits until the
              screen shows TEXT (to the end of the line, blanks inside
              included, within one screen line) more often than it did
              when the press before was made, so two presses can answer
              the same question twice. The screen is read about every
              0.2 s. KEY is a QEMU key name: a, y, ret, spc, esc,
              ctrl-pause (the BIOS's own Ctrl-Break), ctrl-c, shift-a; or
              none, which presses nothing and only marks the moment (so
              that `press=none when Ready` and then `press=x after 1`
              press x a second after Ready appeared).
              A press that was never made fails the case. For example:
                press=ctrl-pause when Holding on
                press=y when Terminate batch file
                press=f when (F)ail?
  files/      optional fixture files and folders, copied onto C:\\ first.
  expect/     expect/<PATH> must equal the file PATH that the run left on C:\\
              byte for byte. DOS names are case-insensitive, and so is the
              look-up (DOS creates every file with a name in capitals).
  vars        optional lines checked against C:\\VARS.TXT, which RUN.BAT
              writes with `set > VARS.TXT`:
                NAME=VALUE   an entry NAME with exactly this value
                !NAME        no entry NAME
                NAME~REGEX   an entry NAME whose whole value matches REGEX
              NAME is compared as written; an entry that appears twice fails.
  screen      optional, needs screen=on. Lines `ROW COL TEXT` (1-based): the
              cells from COL on must show TEXT (UTF-8, mapped to code page
              437; trailing blanks count). `ROW COL @HH` checks the attribute
              byte of one cell; `@HHHH...` the attributes of the cells from
              COL on.

Every case starts with the same clock on both DOSes (SETCLOCK.COM, CLOCK
below): Wednesday, 23 December 2026, 10:20:30.

Where the DOSes rightly differ in bytes, a case holds what one of them
shows beside the common expectation: expect.<dos>/<PATH> takes the place of
expect/<PATH> (or adds a file) on that DOS, and vars.<dos> and screen.<dos>
take the place of vars and screen.

--setup NAME[,NAME...] and --config FILE run the cases in a setup of the
machine (machines.parse_setup(): umb, noems, env=N, loadhigh, a CONFIG.SYS
of one's own); a DOS that cannot express the setup is left out with its
reason. --shell 4dos runs them under 4DOS instead of FreeCOM (FreeDOS;
case.cfg's shell= and noshell= say which cases do not run so, and why).
Where a setup rightly changes what a case sees (no expanded memory
under noems), vars.<word> and expect.<word>/ for a word of the setup
(vars.noems; vars.shell4dos under --shell 4dos) take the place of vars and expect/ in that setup, before the
DOS's own. Under loadhigh each MAVO line runs as `LH MAVO ...`, followed by
EXITREC.COM, which gives EL.BAT MAVO's own exit code (FreeCOM's LH leaves
the errorlevel as the command before it left it). Every report line names the setup.

After each MAVO call RUN.BAT does `call EL.BAT label` (the call must end
with exit code 0) or `call EL.BAT label CODE` (it must end with CODE: 1, 2, 7 or
251 to 255); EL.BAT reads the code with an `if errorlevel` ladder, and a
label left in C:\\ERRLEVEL.TXT, with the code seen, fails the case. After RUN.BAT returns, the shell must still
run a command (it writes C:\\ALIVE.TXT). A machine that does not end within
the timeout, or that resets (FreeDOS), fails the case, and the report shows
the screen it had.

Files and texts are 8.3 DOS names; a name in files/ or expect/ that is not
fails the case, since DOS would show it under a mangled name.

Exit status: 0 when every case run passed, 1 when one failed, 77 when no
case ran (the DOS cannot run here: no FreeDOS image, say; or every case
named is for the other DOS). What was left out, and why, is printed.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, TOP)
from workbench import cp437, dosbox, machines  # noqa: E402
from workbench.machines import DOS_NAME, SCREEN_BYTES, find_on_drive  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# SETCLOCK's year, month, day, hour, minute and second for every case.
CLOCK = '2026 12 23 10 20 30'


class CaseError(Exception):
    """The case folder itself is malformed."""


def read_config(case_dir):
    config = {'ems': True, 'timeout': 30.0, 'screen': False, 'drive_d': False, 'dosprogs': False, 'dos': None,
              'why': '', 'pending': '', 'drive_b': None, 'presses': [], 'shell': None, 'noshell': {}}
    path = os.path.join(case_dir, 'case.cfg')
    if not os.path.exists(path):
        return config
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            key, sep, value = (part.strip() for part in line.partition('='))
            onoff = {'on': True, 'off': False}
            if sep and key in ('ems', 'screen', 'drive_d', 'dosprogs') and value in onoff:
                config[key] = onoff[value]
            elif sep and key == 'dos':
                dos, colon, why = (part.strip() for part in value.partition(':'))
                if dos not in machines.DOSES or not colon or not why:
                    raise CaseError('case.cfg:%d: dos= wants one of %s, a colon and the reason: %r'
                                    % (number, ', '.join(machines.DOSES), line))
                config['dos'], config['why'] = dos, why
            elif sep and key == 'pending' and value:
                config['pending'] = value
            elif sep and key in ('shell', 'noshell'):
                shell, colon, why = (part.strip() for part in value.partition(':'))
                if shell not in machines.SHELLS or not colon or not why:
                    raise CaseError('case.cfg:%d: %s= wants one of %s, a colon and the reason: %r'
                                    % (number, key, ', '.join(sorted(machines.SHELLS)), line))
                if key == 'shell':
                    config['shell'], config['shell_why'] = shell, why
                else:
                    config['noshell'][shell] = why
            elif sep and key == 'drive_b' and value == 'empty':
                config['drive_b'] = value
            elif sep and key == 'press':
                try:
                    config['presses'].append(machines.parse_press(value))
                except ValueError as error:
                    raise CaseError('case.cfg:%d: %s' % (number, error))
            elif sep and key == 'timeout':
                try:
                    config['timeout'] = float(value)
                except ValueError:
                    raise CaseError('case.cfg:%d: timeout wants seconds: %r' % (number, line))
            else:
                raise CaseError('case.cfg:%d: not understood: %r' % (number, line))
    for wanted, what in (('presses', 'press='), ('drive_b', 'drive_b=')):
        if config[wanted] and config['dos'] != 'freedos':
            raise CaseError('case.cfg: %s is for FreeDOS only (%s); the case needs dos=freedos: <reason>'
                            % (what, machines.NO_DOSBOX_PRESS if wanted == 'presses'
                               else machines.NO_DOSBOX_DRIVE_B))
    return config


def dos_text(data):
    """Code page 437 bytes as text: control bytes stay themselves."""
    return ''.join(chr(b) if b < 0x20 or b == 0x7F else cp437.TO_UNICODE[b] for b in data)


def check_dos_names(root, where):
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            if not DOS_NAME.match(name):
                rel = os.path.relpath(os.path.join(folder, name), root)
                raise CaseError('%s/%s is no 8.3 DOS name' % (where, rel))


def hex_row(data, offset):
    row = data[offset:offset + 16]
    hexes = ' '.join('%02x' % b for b in row).ljust(47)
    text = ''.join(chr(b) if 0x20 <= b < 0x7F else '.' for b in row)
    return '%06x: %s |%s|' % (offset, hexes, text)


def hex_diff(expected, actual, max_rows=8):
    lines = []
    first = next((i for i in range(min(len(expected), len(actual))) if expected[i] != actual[i]),
                 min(len(expected), len(actual)))
    lines.append('expected %d bytes, got %d; first difference at offset %d (0x%x)'
                 % (len(expected), len(actual), first, first))
    rows = [o for o in range(first - first % 16, max(len(expected), len(actual)), 16)
            if expected[o:o + 16] != actual[o:o + 16]]
    for offset in rows[:max_rows]:
        lines.append('  expected ' + hex_row(expected, offset))
        lines.append('  actual   ' + hex_row(actual, offset))
    if len(rows) > max_rows:
        lines.append('  ... %d more rows differ' % (len(rows) - max_rows))
    return lines


def setup_words(setup):
    """The words of a setup that a case's files can be named after:
    `noems` of `umb,noems`, `env256` of `env=256`."""
    return [w.replace('=', '') for w in setup.name.split(',') if w] if setup else []


def expected_files(case_dir, dos, setup=None):
    """{DOS path in capitals: host file} of the case's expectations on the
    DOS: expect/, with expect.<dos>/ and then expect.<setup word>/ laid
    over it."""
    expected = {}
    for sub in ['expect', 'expect.' + dos] + ['expect.' + w for w in setup_words(setup)]:
        root = os.path.join(case_dir, sub)
        for folder, _, files in os.walk(root):
            for name in files:
                path = os.path.join(folder, name)
                expected[os.path.relpath(path, root).upper()] = path
    return expected


def per_dos(case_dir, name, dos, setup=None):
    """The host path of the case's file `name`, or of `name.<setup word>`
    or `name.<dos>` where the case has one (in that order); None when it
    has none."""
    for candidate in ['%s.%s' % (name, w) for w in setup_words(setup)] + [name + '.' + dos, name]:
        path = os.path.join(case_dir, candidate)
        if os.path.exists(path):
            return path
    return None


def check_expected_files(case_dir, dos, drive, failures, setup=None):
    for relative, path in sorted(expected_files(case_dir, dos, setup).items()):
        with open(path, 'rb') as f:
            expected = f.read()
        found = find_on_drive(drive, relative)
        if found is None or not os.path.isfile(found):
            failures.append('%s: not written' % relative)
            continue
        with open(found, 'rb') as f:
            actual = f.read()
        if actual != expected:
            failures.append('%s differs%s:' % (relative, '' if os.sep + 'expect' + os.sep in path
                                                else ' (from %s)' % os.path.basename(
                                                    os.path.relpath(path, case_dir).split(os.sep)[0])))
            failures.extend('  ' + line for line in hex_diff(expected, actual))


def check_vars(case_dir, dos, drive, failures, setup=None):
    path = per_dos(case_dir, 'vars', dos, setup)
    if path is None:
        return
    found = find_on_drive(drive, 'VARS.TXT')
    if found is None:
        failures.append('vars: RUN.BAT wrote no VARS.TXT (set > VARS.TXT)')
        return
    with open(found, 'rb') as f:
        lines = dos_text(f.read()).split('\r\n')
    entries = {}
    for line in lines:
        name, sep, value = line.partition('=')
        if sep:
            entries.setdefault(name, []).append(value)
    with open(path, encoding='utf-8') as f:
        rules = [line.rstrip('\r\n') for line in f]
    for number, rule in enumerate(rules, 1):
        if not rule.strip() or rule.startswith('#'):
            continue
        if rule.startswith('!'):
            name = rule[1:]
            if name in entries:
                failures.append('vars:%d: %s should not be set, is %r' % (number, name, entries[name]))
            continue
        match = re.match(r'^([^=~]+)([=~])(.*)$', rule)
        if not match:
            raise CaseError('vars:%d: not understood: %r' % (number, rule))
        name, kind, want = match.groups()
        values = entries.get(name)
        if not values:
            failures.append('vars:%d: %s is not set (want %s%r)' % (number, name, kind, want))
        elif len(values) > 1:
            failures.append('vars:%d: %s is set %d times: %r' % (number, name, len(values), values))
        elif kind == '=' and values[0] != want:
            failures.append('vars:%d: %s is %r, want %r' % (number, name, values[0], want))
        elif kind == '~' and not re.fullmatch(want, values[0]):
            failures.append('vars:%d: %s is %r, does not match %r' % (number, name, values[0], want))


def screen_rows(screen):
    return [''.join(cp437.glyph(screen[(r * 80 + c) * 2]) for c in range(80)) for r in range(25)]


def show_screen(screen, failures):
    failures.append('the screen:')
    failures.extend('  %2d|%s|' % (r + 1, line) for r, line in enumerate(screen_rows(screen)))


def check_screen(path, screen, failures):
    if screen is None:
        failures.append('screen: SCREEN.COM wrote no SCREEN.BIN')
        return
    if len(screen) != SCREEN_BYTES:
        failures.append('screen: SCREEN.BIN holds %d bytes, not %d' % (len(screen), SCREEN_BYTES))
        return
    with open(path, encoding='utf-8') as f:
        rules = [line.rstrip('\r\n') for line in f]
    before = len(failures)
    for number, rule in enumerate(rules, 1):
        if not rule.strip() or rule.startswith('#'):
            continue
        match = re.match(r'^(\d+) (\d+) (.*)$', rule)
        if not match:
            raise CaseError('screen:%d: not understood: %r' % (number, rule))
        row, col, text = int(match.group(1)), int(match.group(2)), match.group(3)
        attributes = re.fullmatch(r'@((?:[0-9A-Fa-f]{2})+)', text)
        want = bytes.fromhex(attributes.group(1)) if attributes else cp437.encode(text)
        if not (1 <= row <= 25 and 1 <= col <= 80 and col - 1 + len(want) <= 80):
            raise CaseError('screen:%d: outside the 80x25 screen: %r' % (number, rule))
        start = ((row - 1) * 80 + col - 1) * 2
        cells = range(start + (1 if attributes else 0), start + len(want) * 2, 2)
        got = bytes(screen[i] for i in cells)
        if got == want:
            continue
        if attributes:
            failures.append('screen:%d: row %d col %d attributes %s, want %s'
                            % (number, row, col, got.hex().upper(), want.hex().upper()))
        else:
            failures.append('screen:%d: row %d col %d shows %r, want %r'
                            % (number, row, col, ''.join(cp437.glyph(b) for b in got), text))
    if len(failures) > before:
        show_screen(screen, failures)


NAMES = machines.NAMES


def copy_dosprogs(drive):
    """Copies the programs of the image's folder FREEDOS onto the drive."""
    result = subprocess.run(['mcopy', '-n', '-o', '-i', machines.dosprogs_image(), '::FREEDOS/*',
                             drive + '/'], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            env=dict(os.environ, MTOOLS_NO_VFAT='1', MTOOLS_SKIP_CHECK='1'))
    if result.returncode != 0:
        raise CaseError('the real DOS programs could not be copied from %s: %s'
                        % (machines.dosprogs_image(), result.stdout.decode(errors='replace').strip()))


def left_out(name, dos, options):
    """Why the case does not run on the DOS, or ''."""
    config = read_config(os.path.join(options.cases, name))
    if config['dos'] and config['dos'] != dos:
        return 'for %s only: %s' % (NAMES[config['dos']], config['why'])
    if config['pending']:
        return 'pending: %s' % config['pending']
    shell = options.setup.shell if options.setup else None
    if config['shell'] and config['shell'] != shell:
        return 'under %s only: %s' % (config['shell'], config['shell_why'])
    if shell in config['noshell']:
        return 'not under %s: %s' % (shell, config['noshell'][shell])
    if config['dosprogs'] and not os.path.exists(machines.dosprogs_image()):
        return 'needs the real DOS programs of %s (MAVO_DOSPROGS_IMAGE)' % machines.dosprogs_image()
    if config['dosprogs'] and not shutil.which('mcopy'):
        return 'needs mcopy (mtools) to copy the real DOS programs'
    return ''


def run_case(name, dos, options):
    case_dir = os.path.join(options.cases, name)
    started = time.monotonic()
    failures = []
    notes = []
    work = tempfile.mkdtemp(prefix='mavo-%s-%s-' % (dos, name))
    try:
        config = read_config(case_dir)
        screen_file = per_dos(case_dir, 'screen', dos, options.setup)
        if screen_file and not config['screen']:
            raise CaseError('a screen file needs screen=on in case.cfg')
        for sub in sorted(os.listdir(case_dir)):
            if sub == 'files' or sub == 'expect' or sub.startswith('expect.'):
                check_dos_names(os.path.join(case_dir, sub), sub)
        drive = os.path.join(work, 'c')
        files = os.path.join(case_dir, 'files')
        try:
            machines.prepare_drive(drive, options.mavo, options.helpers, options.el_bat,
                                   files if os.path.isdir(files) else None)
        except ValueError as error:
            raise CaseError(str(error))
        if config['dosprogs']:
            copy_dosprogs(drive)
        with open(os.path.join(case_dir, 'RUN.BAT'), 'rb') as f:
            batch = machines.crlf(f.read())
        with open(os.path.join(drive, 'RUN.BAT'), 'wb') as f:
            f.write(batch)
        # The clock first, the same in every case and on both DOSes: a date
        # whose day, month and weekday all differ (Wednesday, 23 December
        # 2026), so that one taken for another shows.
        clock = ['@SETCLOCK %s' % CLOCK]
        # A preload command (the scramble lane's SCRAMBLE) runs first, unechoed.
        preload = ['@' + options.preload] if options.preload else []
        result = machines.run(dos, drive, clock + preload + ['call RUN.BAT'], timeout=config['timeout'],
                              ems=config['ems'], drive_d=config['drive_d'],
                              screen=config['screen'] or dos == 'freedos',
                              presses=config['presses'], drive_b=config['drive_b'], setup=options.setup)
        if result.status != 'ended':
            failures.append(result.message)
        for press in config['presses'][len(result.pressed):]:
            failures.append('press not made: %s' % press)
        if result.boots > 1:
            notes.append('booted %d times: the first boot hung in the kernel' % result.boots)
        if not result.alive:
            failures.append('the shell did not run the command after RUN.BAT (no ALIVE.TXT)')
        errorlevel = find_on_drive(drive, 'ERRLEVEL.TXT')
        if errorlevel is not None:
            with open(errorlevel, 'rb') as f:
                seen = [' '.join(line.split()) for line in f.read().decode('ascii', 'replace').splitlines()]
            failures.append('another exit code than expected after: %s'
                            % ', '.join('%s (exit code %s)' % tuple(line.split(' ', 1)) if ' ' in line else line
                                        for line in seen if line))
        check_expected_files(case_dir, dos, drive, failures, options.setup)
        check_vars(case_dir, dos, drive, failures, options.setup)
        if config['screen'] and screen_file:
            check_screen(screen_file, result.screen, failures)
        if failures and result.screen is not None and not any(f == 'the screen:' for f in failures):
            show_screen(result.screen, failures)
        if (result.status != 'ended' or not result.alive) and result.output.strip():
            failures.append('%s output (last lines):' % ('DOSBox' if dos == 'dosbox' else 'QEMU'))
            failures.extend('  ' + line for line in result.output.splitlines()[-12:])
    except CaseError as error:
        failures.append('malformed case: %s' % error)
    except Exception:  # a fault of the driver: report it with the case
        failures.extend(traceback.format_exc().splitlines())
    finally:
        kept = work if options.keep else None
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)
    return name, dos, failures, time.monotonic() - started, kept, notes


def main():
    parser = argparse.ArgumentParser(description='Runs the end-to-end cases of MAVO.COM in DOSBox and FreeDOS.')
    parser.add_argument('names', nargs='*', help='cases to run (default: all)')
    parser.add_argument('--mavo', help='MAVO.COM to test (needed unless --check)')
    parser.add_argument('--helpers', help='folder of the helper programs (*.COM) (needed unless --check)')
    parser.add_argument('--cases', default=os.path.join(HERE, 'cases'), help='folder of the cases')
    parser.add_argument('--el-bat', default=os.path.join(HERE, 'EL.BAT'), help='EL.BAT to put on C:\\')
    parser.add_argument('--dosbox', default=shutil.which('dosbox') or 'dosbox', help='DOSBox program')
    parser.add_argument('--dos', choices=machines.DOSES + ('both',), default='both',
                        help='the DOS to run the cases on (default: both)')
    parser.add_argument('--check', action='store_true',
                        help='only say whether the DOS can run here (exit status 0, or 77 and why not)')
    parser.add_argument('-j', '--jobs', type=int, default=os.cpu_count() or 2, help='cases run at once')
    parser.add_argument('--keep', action='store_true', help='keep the temporary folders (and name them)')
    parser.add_argument('--preload', help='a command line run in the same machine before `call RUN.BAT`, '
                        'e.g. "SCRAMBLE 1234" for the scramble lane')
    parser.add_argument('--setup', metavar='NAME[,NAME...]',
                        help='run the cases in this setup of the machine: %s' % ', '.join(machines.SETUP_WORDS))
    parser.add_argument('--config', metavar='FILE', help='run the cases with this CONFIG.SYS (FreeDOS)')
    parser.add_argument('--shell', choices=sorted(machines.SHELLS),
                        help='run the cases under this command interpreter instead of FreeCOM (FreeDOS)')
    options = parser.parse_args()
    dosbox.DOSBOX_PROGRAM = options.dosbox
    try:
        options.setup = machines.parse_setup(options.setup, options.config, options.shell) if (
            options.setup or options.config or options.shell) else None
    except ValueError as error:
        parser.error(str(error))
    if options.setup and options.setup.config is not None and not machines.available('freedos'):
        if machines.config_problem(options.setup):
            parser.error(machines.config_problem(options.setup))
    if options.setup:
        # EL.BAT's checks see MAVO's exit code behind FreeCOM's LH too.
        options.setup.exit_codes = True
    # How the report names the runs: the DOS, and the setup when there is one.
    where = {dos: dos + (', setup %s' % options.setup if options.setup else '') for dos in machines.DOSES}

    available = sorted(n for n in os.listdir(options.cases)
                       if os.path.isfile(os.path.join(options.cases, n, 'RUN.BAT')))
    unknown = [n for n in options.names if n not in available]
    if unknown:
        parser.error('no such case: %s (cases: %s)' % (', '.join(unknown), ', '.join(available)))
    names = options.names or available
    doses = machines.DOSES if options.dos == 'both' else (options.dos,)

    if options.check:
        states = [(dos,) + machines.check(dos) for dos in doses]
        for dos, state, why_not in states:
            print('%s cases %s: %s' % (NAMES[dos], 'can run here' if state == 'ready' else 'do not run here',
                                      why_not or 'all is there'))
        found = {state for _, state, _ in states}
        return 1 if 'broken' in found else 77 if 'absent' in found else 0

    for path, what in ((options.mavo, 'MAVO.COM'), (options.helpers, 'helper folder')):
        if not path or not os.path.exists(path):
            parser.error('%s not found: %s' % (what, path))

    started = time.monotonic()
    runs = []
    not_run = 0
    broken = False
    for dos in doses:
        state, why_not = machines.check(dos)
        if state != 'ready':
            fatal = state == 'broken'
            print('%s %s cases did not run: %s' % ('FAIL' if fatal else 'skip', NAMES[dos], why_not))
            broken = broken or fatal
            not_run += len(names)
            continue
        why_not = machines.setup_problem(options.setup, dos)
        if why_not:
            print('skip %s cases did not run: %s' % (NAMES[dos], why_not))
            not_run += len(names)
            continue
        for name in names:
            try:
                why = left_out(name, dos, options)
            except CaseError as error:
                why = ''   # run_case reports the malformed case
            if why:
                print('skip %s [%s]: %s' % (name, where[dos], why))
                not_run += 1
            else:
                runs.append((name, dos))
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        futures = [pool.submit(run_case, name, dos, options) for name, dos in runs]
        for future in concurrent.futures.as_completed(futures):
            name, dos, failures, seconds, kept, notes = future.result()
            print('%s %s [%s] (%.1f s%s)' % ('FAIL' if failures else 'ok  ', name, where[dos], seconds,
                                             ''.join('; ' + note for note in notes)))
            for line in failures:
                print('    ' + line)
            if kept:
                print('    kept: %s' % kept)
            sys.stdout.flush()
            if failures:
                failed.append('%s[%s]' % (name, where[dos]))
    print('%d of %d cases passed in %.1f s%s%s' % (len(runs) - len(failed), len(runs),
                                                  time.monotonic() - started,
                                                  '; %d left out (see above)' % not_run if not_run else '',
                                                  '; failed: ' + ' '.join(sorted(failed)) if failed else ''))
    if failed or broken:
        return 1
    return 77 if not runs else 0


if __name__ == '__main__':
    sys.exit(main())
