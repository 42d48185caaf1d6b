#!/usr/bin/env python3
"""Runs the end-to-end cases of MAVO.COM in DOSBox, one DOSBox start per case.

A case is a folder cases/<name>/ holding:

  RUN.BAT     the batch file, run with `call RUN.BAT` from C:\\, the case's
              drive. MAVO.COM, the helper programs (*.COM) and EL.BAT lie in
              C:\\, and C:\\ is on PATH. LF or CRLF line ends: it is written
              with CRLF.
  case.cfg    optional `key=value` lines (blank lines and `#` comments are
              allowed): ems=on|off (default on), timeout=<seconds> (default
              30), screen=on|off (default off; on dumps the 80x25 text screen
              right after RUN.BAT returns, for the `screen` file),
              drive_d=on|off (default off; on mounts an empty folder as D:).
  files/      optional fixture files and folders, copied onto C:\\ first.
  expect/     expect/<PATH> must equal the file PATH that the run left on C:\\
              byte for byte. DOS names are case-insensitive, and so is the
              look-up (DOSBox creates every file with a name in capitals).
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

After each MAVO call RUN.BAT does `call EL.BAT label`; a label left in
C:\\ERRLEVEL.TXT fails the case. After RUN.BAT returns, the shell must still
run a command (it writes C:\\ALIVE.TXT).

Files and texts are 8.3 DOS names; a name in files/ or expect/ that is not
fails the case, since DOSBox would show it under a mangled name.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cp437  # noqa: E402
import machines  # noqa: E402
from machines import DOS_NAME, SCREEN_BYTES, find_on_drive  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


class CaseError(Exception):
    """The case folder itself is malformed."""


def read_config(case_dir):
    config = {'ems': True, 'timeout': 30.0, 'screen': False, 'drive_d': False}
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
            if sep and key in ('ems', 'screen', 'drive_d') and value in onoff:
                config[key] = onoff[value]
            elif sep and key == 'timeout':
                try:
                    config['timeout'] = float(value)
                except ValueError:
                    raise CaseError('case.cfg:%d: timeout wants seconds: %r' % (number, line))
            else:
                raise CaseError('case.cfg:%d: not understood: %r' % (number, line))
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


def check_expected_files(case_dir, drive, failures):
    expect_dir = os.path.join(case_dir, 'expect')
    if not os.path.isdir(expect_dir):
        return
    for folder, _, files in os.walk(expect_dir):
        for name in sorted(files):
            relative = os.path.relpath(os.path.join(folder, name), expect_dir)
            with open(os.path.join(folder, name), 'rb') as f:
                expected = f.read()
            found = find_on_drive(drive, relative)
            if found is None or not os.path.isfile(found):
                failures.append('%s: not written' % relative.upper())
                continue
            with open(found, 'rb') as f:
                actual = f.read()
            if actual != expected:
                failures.append('%s differs:' % relative.upper())
                failures.extend('  ' + line for line in hex_diff(expected, actual))


def check_vars(case_dir, drive, failures):
    path = os.path.join(case_dir, 'vars')
    if not os.path.exists(path):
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


def check_screen(case_dir, screen, failures):
    path = os.path.join(case_dir, 'screen')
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
        failures.append('the screen:')
        failures.extend('  %2d|%s|' % (r + 1, line) for r, line in enumerate(screen_rows(screen)))


def run_case(name, options):
    case_dir = os.path.join(options.cases, name)
    started = time.monotonic()
    failures = []
    work = tempfile.mkdtemp(prefix='mavo-dos-%s-' % name)
    try:
        config = read_config(case_dir)
        if os.path.exists(os.path.join(case_dir, 'screen')) and not config['screen']:
            raise CaseError('a screen file needs screen=on in case.cfg')
        for sub in ('files', 'expect'):
            if os.path.isdir(os.path.join(case_dir, sub)):
                check_dos_names(os.path.join(case_dir, sub), sub)
        drive = os.path.join(work, 'c')
        files = os.path.join(case_dir, 'files')
        try:
            machines.prepare_drive(drive, options.mavo, options.helpers, options.el_bat,
                                   files if os.path.isdir(files) else None)
        except ValueError as error:
            raise CaseError(str(error))
        with open(os.path.join(case_dir, 'RUN.BAT'), 'rb') as f:
            batch = machines.crlf(f.read())
        with open(os.path.join(drive, 'RUN.BAT'), 'wb') as f:
            f.write(batch)
        result = machines.run('dosbox', drive, ['call RUN.BAT'], timeout=config['timeout'],
                              ems=config['ems'], drive_d=config['drive_d'], screen=config['screen'])
        if result.status != 'ended':
            failures.append(result.message)
        if not result.alive:
            failures.append('the shell did not run the command after RUN.BAT (no ALIVE.TXT)')
        errorlevel = find_on_drive(drive, 'ERRLEVEL.TXT')
        if errorlevel is not None:
            with open(errorlevel, 'rb') as f:
                labels = f.read().decode('ascii', 'replace').split()
            failures.append('exit code not 0 after: %s' % ', '.join(labels))
        check_expected_files(case_dir, drive, failures)
        check_vars(case_dir, drive, failures)
        if config['screen'] and os.path.exists(os.path.join(case_dir, 'screen')):
            check_screen(case_dir, result.screen, failures)
        if (result.status != 'ended' or not result.alive) and result.output.strip():
            failures.append('DOSBox output (last lines):')
            failures.extend('  ' + line for line in result.output.splitlines()[-12:])
    except CaseError as error:
        failures.append('malformed case: %s' % error)
    except Exception:  # a fault of the driver: report it with the case
        failures.extend(traceback.format_exc().splitlines())
    finally:
        kept = work if options.keep else None
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)
    return name, failures, time.monotonic() - started, kept


def main():
    parser = argparse.ArgumentParser(description='Runs the DOSBox end-to-end cases of MAVO.COM.')
    parser.add_argument('names', nargs='*', help='cases to run (default: all)')
    parser.add_argument('--mavo', required=True, help='MAVO.COM to test')
    parser.add_argument('--helpers', required=True, help='folder of the helper programs (*.COM)')
    parser.add_argument('--cases', default=os.path.join(HERE, 'cases'), help='folder of the cases')
    parser.add_argument('--el-bat', default=os.path.join(HERE, 'EL.BAT'), help='EL.BAT to put on C:\\')
    parser.add_argument('--dosbox', default=shutil.which('dosbox') or 'dosbox', help='DOSBox program')
    parser.add_argument('-j', '--jobs', type=int, default=os.cpu_count() or 2, help='cases run at once')
    parser.add_argument('--keep', action='store_true', help='keep the temporary folders (and name them)')
    options = parser.parse_args()
    machines.DOSBOX_PROGRAM = options.dosbox

    available = sorted(n for n in os.listdir(options.cases)
                       if os.path.isfile(os.path.join(options.cases, n, 'RUN.BAT')))
    unknown = [n for n in options.names if n not in available]
    if unknown:
        parser.error('no such case: %s (cases: %s)' % (', '.join(unknown), ', '.join(available)))
    for path, what in ((options.mavo, 'MAVO.COM'), (options.helpers, 'helper folder')):
        if not os.path.exists(path):
            parser.error('%s not found: %s' % (what, path))
    names = options.names or available

    started = time.monotonic()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        futures = [pool.submit(run_case, name, options) for name in names]
        for future in concurrent.futures.as_completed(futures):
            name, failures, seconds, kept = future.result()
            print('%s %s (%.1f s)' % ('FAIL' if failures else 'ok  ', name, seconds))
            for line in failures:
                print('    ' + line)
            if kept:
                print('    kept: %s' % kept)
            sys.stdout.flush()
            if failures:
                failed.append(name)
    print('%d of %d cases passed in %.1f s%s' % (len(names) - len(failed), len(names),
                                                time.monotonic() - started,
                                                '; failed: ' + ' '.join(sorted(failed)) if failed else ''))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
