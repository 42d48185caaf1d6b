#!/usr/bin/env python3
"""Shows that each setup of the FreeDOS machine (machines.parse_setup()) is
what it says, on the machine itself: WHERE.COM reads where the command
interpreter, its environment and a running MAVO sit (a segment of A000h or
above is upper memory), MAVO STATUS says whether there is expanded memory,
and a value MAVO sets must reach the batch file.

  setups_test.py --mavo M --helpers H --setup NAME   one setup of the table
  setups_test.py --mavo M --helpers H --config       a CONFIG.SYS of one's own
  setups_test.py --mavo M --helpers H --small-umb    loadhigh into a block too
                                                     small, and into none
  setups_test.py --refusals                          nonsensical setups and
                                                     those DOSBox cannot run

Exit status 0 when it holds, 1 when not, 77 when FreeDOS cannot run here.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, TOP)
from workbench import machines  # noqa: E402

UPPER = 0xA000

# What each setup must show: the interpreter's prefix and its environment
# in upper memory or not (None: not judged), the environment's size, MAVO
# (started by the batch file) in upper memory or not, and EMMSTATUS. Under
# umb with expanded memory only the environment goes high: JEMM386's page
# frame leaves this machine an upper memory block of 44 KB, and FreeCOM
# (66 KB) is loaded low; without the page frame (umb,noems) it goes high.
EXPECTED = {
    '':            dict(shell=False, env=False, env_bytes=1088, mavo=False, ems='T'),
    'umb':         dict(shell=None, env=True, env_bytes=1088, mavo=False, ems='T'),
    'umb,noems':   dict(shell=True, env=True, env_bytes=1088, mavo=False, ems='F'),
    'noems':       dict(shell=False, env=False, env_bytes=1088, mavo=False, ems='F'),
    'env=256':     dict(shell=False, env=False, env_bytes=256, mavo=False, ems='T'),
    'umb,env=256': dict(shell=None, env=True, env_bytes=256, mavo=False, ems='T'),
    'noems,env=256': dict(shell=False, env=False, env_bytes=256, mavo=False, ems='F'),
    'loadhigh':    dict(shell=False, env=None, env_bytes=1088, mavo=True, ems='T'),
    'umb,loadhigh': dict(shell=None, env=True, env_bytes=1088, mavo=True, ems='T'),
}

# A CONFIG.SYS of one's own: upper memory without expanded memory, the
# interpreter high with an environment of 512 bytes. Every one of these
# differs from the machine's own CONFIG.SYS, so the figures show which one
# the machine booted with.
OWN_CONFIG = ['DOS=HIGH,UMB', 'FILES=20', 'DEVICE=A:\\HIMEMX.EXE', 'DEVICE=A:\\JEMM386.EXE NOEMS',
              'SHELLHIGH=A:\\COMMAND.COM /E:512 /P']
OWN_EXPECTED = dict(shell=True, env=True, env_bytes=512, mavo=False, ems='F')

PLACES_BATCH = ['WHERE S > S.TXT', 'MAVO sendkey x WHERE M > M.TXT', 'call EL.BAT where',
                'MAVO status emmstatus', 'call EL.BAT ems', 'MAVO calc 6 * 7', 'call EL.BAT calc',
                'set > VARS.TXT']


def run(options, setup, lines):
    """Runs the batch lines as RUN.BAT in the setup; returns the Result
    and {file: text} of the .TXT files it left."""
    work = tempfile.mkdtemp(prefix='mavo-setup-')
    try:
        drive = os.path.join(work, 'c')
        machines.prepare_drive(drive, options.mavo, options.helpers)
        machines.write_batch(os.path.join(drive, 'RUN.BAT'), ['@echo off'] + lines)
        result = machines.run('freedos', drive, ['call RUN.BAT'], timeout=40, screen=True, setup=setup)
        texts = {}
        for name in os.listdir(drive):
            if name.upper().endswith('.TXT'):
                with open(os.path.join(drive, name), 'rb') as f:
                    texts[name.upper()] = f.read().decode('cp437')
        return result, texts
    finally:
        shutil.rmtree(work, ignore_errors=True)


def entries(text):
    found = {}
    for line in (text or '').splitlines():
        name, sep, value = line.strip().partition('=')
        if sep:
            found[name.replace('set ', '', 1)] = value
    return found


def ran(result, texts, failures):
    if result.status != 'ended' or not result.alive:
        failures.append('the machine: %s%s' % (result.status, '; ' + result.message if result.message else ''))
    if 'ERRLEVEL.TXT' in texts:
        failures.append('exit code not 0 after: %s' % ' '.join(texts['ERRLEVEL.TXT'].split()))


def check_places(options, name, setup, expected):
    result, texts = run(options, setup, PLACES_BATCH)
    failures = []
    ran(result, texts, failures)
    shell, mavo, seen = entries(texts.get('S.TXT')), entries(texts.get('M.TXT')), entries(texts.get('VARS.TXT'))
    try:
        places = {'shell': int(shell['SPARENT'], 16), 'env': int(shell['SPENV'], 16),
                  'env_bytes': int(shell['SPENVB']), 'mavo': int(mavo['MPARENT'], 16)}
    except (KeyError, ValueError):
        failures.append('WHERE gave no figures: %r %r' % (texts.get('S.TXT'), texts.get('M.TXT')))
        places = None
    if places:
        print('setup %s: interpreter at %04Xh, its environment at %04Xh (%d bytes), MAVO at %04Xh; '
              'largest free upper memory block %s paragraphs'
              % (name or 'default', places['shell'], places['env'], places['env_bytes'], places['mavo'],
                 shell.get('SUMBFREE')))
        for what, label in (('shell', 'the interpreter'), ('env', "the interpreter's environment"),
                            ('mavo', 'MAVO')):
            if expected[what] is not None and (places[what] >= UPPER) != expected[what]:
                failures.append('%s is at %04Xh: %s upper memory' % (
                    label, places[what], 'not in' if expected[what] else 'in'))
        if places['env_bytes'] != expected['env_bytes']:
            failures.append("the interpreter's environment holds %d bytes, not %d"
                            % (places['env_bytes'], expected['env_bytes']))
    if seen.get('EMMSTATUS') != expected['ems']:
        failures.append('EMMSTATUS is %r, not %r' % (seen.get('EMMSTATUS'), expected['ems']))
    if seen.get('RESULT') != '42':
        failures.append('RESULT is %r, not 42: the value did not reach the batch file' % seen.get('RESULT'))
    return failures


def check_small_umb(options):
    """MAVO loaded high into an upper memory block that holds its file but
    not the memory it needs refuses with its message and exit code 1 and
    changes nothing; with no upper memory left at all it is loaded low and
    runs."""
    setup = machines.parse_setup('loadhigh')
    setup.exit_codes = True
    # The block: the prefix and the file, and a little more (16
    # paragraphs), far less than the 1 KB stack and the data MAVO needs
    # beyond them.
    small = (os.path.getsize(options.mavo) + 0x100 + 15) // 16 + 16
    lines = ['set RESULT=old', 'UMBFILL %d > FILL.TXT' % small, 'MAVO calc 1 + 1 > SMALL.TXT',
             'if errorlevel 1 echo 1> LEVEL.TXT', 'echo [%RESULT%]> AFTER.TXT',
             'UMBFILL 0 > FULL.TXT', 'MAVO calc 1 + 2 > LOW.TXT', 'call EL.BAT low',
             'echo [%RESULT%]>> AFTER.TXT']
    result, texts = run(options, setup, lines)
    failures = []
    ran(result, texts, failures)
    print('UMBFILL: %r, then %r' % (texts.get('FILL.TXT', '').strip(), texts.get('FULL.TXT', '').strip()))
    if not re.fullmatch(r'left %d of \d+\r\n' % small, texts.get('FILL.TXT', '')):
        failures.append('UMBFILL did not leave %d paragraphs: %r' % (small, texts.get('FILL.TXT')))
    said = texts.get('SMALL.TXT', '')
    print('MAVO in %d paragraphs of upper memory said %r' % (small, said))
    if not re.fullmatch(r'MAVO needs \d+ KB of free memory\.\r\n', said):
        failures.append('MAVO in a small upper memory block said %r, not its memory message' % said)
    if texts.get('LEVEL.TXT', '').strip() != '1':
        failures.append('the exit code after the refusal was not 1')
    if texts.get('AFTER.TXT') != '[old]\r\n[3]\r\n':
        failures.append('RESULT after the refusal and after the run in conventional memory: %r, not '
                        "'[old]' and '[3]'" % texts.get('AFTER.TXT'))
    if texts.get('LOW.TXT', None) != '':
        failures.append('MAVO loaded low printed %r' % texts.get('LOW.TXT'))
    return failures


# Setups that make no sense, and those DOSBox cannot run: dosrun refuses
# each in one line with exit status 2, before it builds or boots anything.
REFUSALS = [
    (['--setup', 'umb,umb'], 'names umb twice'),
    (['--setup', 'env=100'], 'env=N wants a number of bytes from 256'),
    (['--setup', 'fast'], 'no such setup'),
    (['--setup', 'env'], 'no such setup'),
    (['--setup', 'umb', '--config', 'CONFIG'], 'umb would change CONFIG.SYS'),
    (['--setup', 'noems', '--ems', 'on'], 'noems'),
    (['--config', 'NOSUCH.SYS'], 'NOSUCH.SYS'),
    (['--dos', 'dosbox', '--setup', 'umb'], 'DOSBox cannot run the setup umb'),
    (['--dos', 'dosbox', '--setup', 'env=256'], 'DOSBox cannot run the setup env=N'),
    (['--dos', 'dosbox', '--setup', 'loadhigh'], 'DOSBox cannot run the setup loadhigh'),
    (['--dos', 'dosbox', '--config', 'CONFIG'], 'DOSBox cannot run the setup --config'),
    (['--dos', 'dosbox', '--shell', '4dos'], "DOSBox's shell is built in"),
    (['--dos', 'freedos', '--shell', '4dos', '--config', 'CONFIG'], '--shell changes CONFIG.SYS'),
    (['--dos', 'freedos', '--shell', 'csh'], 'csh'),
]


# A CONFIG.SYS that loads a driver the floppy does not hold (FreeDOS only:
# dosrun looks at the floppy).
FREEDOS_REFUSALS = [
    (['--dos', 'freedos', '--config', 'WRONG'], 'WRONG line 2: DEVICE names A:\\EMM386.EXE, which is not on '
                                                 'the floppy'),
    (['--dos', 'freedos', '--config', 'NOP'], 'NOP line 1: SHELL has no /P'),
]


def check_refusals():
    failures = []
    work = tempfile.mkdtemp(prefix='mavo-setup-')
    try:
        machines.write_batch(os.path.join(work, 'CONFIG'), OWN_CONFIG)
        machines.write_batch(os.path.join(work, 'WRONG'), ['DOS=HIGH', 'DEVICE=A:\\EMM386.EXE',
                                                           'SHELL=A:\\COMMAND.COM /P'])
        machines.write_batch(os.path.join(work, 'NOP'), ['SHELL=A:\\COMMAND.COM /E:512'])
        machines.write_batch(os.path.join(work, 'GO.BAT'), ['@echo off'])
        refusals = REFUSALS + (FREEDOS_REFUSALS if machines.check('freedos')[0] == 'ready' else [])
        for args, said in refusals:
            done = subprocess.run([sys.executable, os.path.join(TOP, 'tools', 'dosrun')] + args + ['GO.BAT'],
                                  cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            lines = done.stderr.decode(errors='replace').splitlines()
            if done.returncode != 2 or len(lines) != 1 or said not in lines[0] or done.stdout:
                failures.append('dosrun %s: status %d, %r (want status 2 and one line with %r)'
                                % (' '.join(args), done.returncode, lines, said))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--mavo')
    parser.add_argument('--helpers')
    chosen = parser.add_mutually_exclusive_group(required=True)
    chosen.add_argument('--setup', choices=sorted(EXPECTED), metavar='NAME')
    chosen.add_argument('--config', action='store_true')
    chosen.add_argument('--small-umb', action='store_true')
    chosen.add_argument('--refusals', action='store_true')
    options = parser.parse_args()
    if options.refusals:
        failures = check_refusals()
        label = 'refusals'
    else:
        state, why = machines.check('freedos')
        if state != 'ready':
            print('%s FreeDOS: %s' % ('FAIL' if state == 'broken' else 'skip', why))
            return 1 if state == 'broken' else 77
        if options.small_umb:
            failures, label = check_small_umb(options), 'setup loadhigh, small upper memory block'
        elif options.config:
            work = tempfile.mkdtemp(prefix='mavo-setup-')
            try:
                path = os.path.join(work, 'CONFIG.SYS')
                machines.write_batch(path, OWN_CONFIG)
                failures = check_places(options, 'config', machines.parse_setup(None, path), OWN_EXPECTED)
            finally:
                shutil.rmtree(work, ignore_errors=True)
            label = 'setup config (%s)' % '; '.join(OWN_CONFIG)
        else:
            failures = check_places(options, options.setup, machines.parse_setup(options.setup),
                                    EXPECTED[options.setup])
            label = 'setup %s' % (options.setup or 'default')
    for line in failures:
        print('FAIL %s: %s' % (label, line))
    if not failures:
        print('ok   %s' % label)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
