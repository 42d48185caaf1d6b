#!/usr/bin/env python3
"""End-to-end tests of tools/dosrun and of the other tools' command lines:
each test runs a tool as a user would, from a folder of its own, and looks
at what it printed, its exit status and the files it left.

  dosrun_test.py --build BUILD [unittest arguments, e.g. -k Keys]

The build folder must hold MAVO.COM and the helpers (dosrun runs with
--no-build). The picture tests need the Python imaging library in the
Python that runs this file.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
from workbench import machines  # noqa: E402

TOP = os.path.dirname(os.path.dirname(HERE))
DOSRUN = os.path.join(TOP, 'tools', 'dosrun')
BUILD = None


def dosrun(folder, *args, timeout=60, env=None):
    """Runs tools/dosrun in the folder (with these environment variables
    added); returns (status, stdout, stderr)."""
    result = subprocess.run([DOSRUN, '--no-build', '--build', BUILD, '--no-colour'] + list(args),
                            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                            env=dict(os.environ, **(env or {})))
    return result.returncode, result.stdout.decode('utf-8'), result.stderr.decode('utf-8')


def kept_drive(stderr):
    match = re.search(r'^kept: (.*)$', stderr, re.M)
    return match.group(1) if match else None


class Folder(unittest.TestCase):
    """Each test gets a folder for its batch files, removed afterwards, as
    are the drives that --keep leaves. The tests run in DOSBox; their
    FreeDOS forms below run them again on FreeDOS."""

    dos = 'dosbox'
    # A timeout that a short run outlasts: FreeDOS boots first.
    short = '2'

    def dosrun(self, *args):
        return dosrun(self.folder, '--dos', self.dos, *args)

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix='mavo-dosrun-test-')
        self.kept = []

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        for drive in self.kept:
            shutil.rmtree(os.path.dirname(drive), ignore_errors=True)

    def batch(self, name, *lines):
        with open(os.path.join(self.folder, name), 'w', encoding='cp437') as f:
            f.write('\n'.join(lines) + '\n')
        return name

    def run_kept(self, *args):
        status, out, err = self.dosrun('--keep', *args)
        drive = kept_drive(err)
        self.assertIsNotNone(drive, err)
        self.kept.append(drive)
        return status, out, err, drive

    def status_line(self, err):
        lines = [line for line in err.splitlines() if line.startswith('dosrun: ') and
                 ('ended' in line or 'timed out' in line or 'reset' in line)]
        self.assertEqual(len(lines), 1, err)
        return lines[0]


class Keys(Folder):
    def test_three_lines_read_by_three_calls_and_a_pause(self):
        self.batch('ASK.BAT', '@echo off',
                   'MAVO getstring FIRST One?', 'MAVO getstring SECOND Two?', 'MAVO getstring THIRD Three?',
                   'echo [%FIRST%][%SECOND%][%THIRD%]', 'pause', 'echo after the pause')
        status, out, err = self.dosrun('--keys', 'ant\\13', '--keys', 'bee\\13cat\\13', '--keys', 'k',
                                  '--timeout', '20', 'ASK.BAT')
        self.assertEqual(status, 0, err)
        self.assertIn('[ant][bee][cat]', out)
        self.assertIn('after the pause', out)
        self.assertRegex(self.status_line(err), r'^dosrun: ended after [0-9.]+ s$')

    def test_keys_past_the_fifteenth_and_from_a_file(self):
        # Forty keys on one line, then a file whose line ends are Enter.
        with open(os.path.join(self.folder, 'keys.txt'), 'w') as f:
            f.write('second line\nthird\n')
        long_line = 'abcdefghijklmnopqrstuvwxyz0123456789ABCD'
        self.batch('LONG.BAT', '@echo off', 'MAVO getstring A', 'MAVO getstring B', 'MAVO getstring C',
                   'echo A=%A%', 'echo B=%B%', 'echo C=%C%')
        status, out, err = self.dosrun('--keys', long_line + '\\13', '--keys-file', 'keys.txt',
                                  '--timeout', '20', 'LONG.BAT')
        self.assertEqual(status, 0, err)
        self.assertIn('A=' + long_line + '\n', out)
        self.assertIn('B=second line\n', out)
        self.assertIn('C=third\n', out)

    def test_full_key_codes_reach_an_int16_reader(self):
        # F1, Escape with its scan code, a backslash, a plain character:
        # KEYS R reads them through int 16h and writes each code as a word.
        self.batch('CODES.BAT', '@echo off', 'KEYS R 4 > CODES.DAT')
        status, out, err, drive = self.run_kept('--keys', '\\15104\\283\\\\a', '--timeout', '20', 'CODES.BAT')
        self.assertEqual(status, 0, err)
        with open(os.path.join(drive, 'CODES.DAT'), 'rb') as f:
            self.assertEqual(f.read(), bytes.fromhex('003b 1b01 5c00 6100') + b'ok\r\n')
        self.assertIn('written on C: CODES.DAT', out)

    def test_a_typed_key_ends_a_hold_and_stays_for_the_next_reader(self):
        # HOLD asks DOS whether a key waits, which DOSBox answers from the
        # BIOS buffer alone, without int 16h.
        self.batch('HOLD.BAT', '@echo off', 'MAVO hold 30 waiting', 'MAVO getstring A', 'echo [%A%]')
        started = time.monotonic()
        status, out, err = self.dosrun('--keys', 'x\\13', '--timeout', '40', 'HOLD.BAT')
        self.assertEqual(status, 0, err)
        self.assertLess(time.monotonic() - started, 20)
        self.assertIn('[x]', out)

    def test_getkey_takes_typed_keys_and_the_key_menu_example_runs(self):
        # F1 and Escape as GETKEY reads them from the typist, by scan code
        # and by character; then the manual's KEYMENU.BAT: d shows the
        # date, t the time in its place, x rings, q ends it.
        shutil.copy(os.path.join(TOP, 'examples', 'KEYMENU.BAT'), self.folder)
        self.batch('KEYS.BAT', '@echo off', 'MAVO getkey K \\15104\\27', 'echo [%K%]> K.TXT',
                   'MAVO getkey K \\15104\\27', 'echo [%K%]>> K.TXT', 'call C:\\KEYMENU.BAT')
        status, out, err, drive = self.run_kept('--no-colour', '--keys', '\\283\\15104dtxq', '--timeout', '30',
                                                'KEYS.BAT')
        self.assertEqual(status, 0, err)
        with open(os.path.join(drive, 'K.TXT'), 'rb') as f:
            self.assertEqual(f.read(), b'[\\27]\r\n[\\15104]\r\n')
        self.assertIn('K E Y   M E N U', out)
        self.assertRegex(out, r'The time: [0-9]+ h [0-9]+ min')
        self.assertNotIn('Today is', out)

    def test_a_pause_holds_the_next_key_back_for_a_second(self):
        # TICKS keeps the tick count after the first line; the second line
        # comes a pause later: 18 ticks, less the start of TICKS, more the
        # start of the next; without the pause it would be a few ticks.
        self.batch('SLOW.BAT', '@echo off', 'MAVO getstring A', 'TICKS', 'MAVO getstring B',
                   'TICKS 10 40', 'echo [%A%][%B%]')
        status, out, err = self.dosrun('--keys', 'x\\13\\300y\\13', '--timeout', '20', 'SLOW.BAT')
        self.assertEqual(status, 0, err)
        self.assertIn('\nin\n', '\n' + out)
        self.assertIn('[x][y]', out)


class Timeouts(Folder):
    def test_keys_that_run_out_leave_the_real_keyboard(self):
        # One line typed, the second read waits for the empty keyboard
        # until the time is up; the screen shows where it stopped.
        self.batch('TWO.BAT', '@echo off', 'MAVO getstring A First?', 'MAVO getstring B Second?')
        started = time.monotonic()
        status, out, err = self.dosrun('--keys', 'one\\13', '--timeout', self.short, 'TWO.BAT')
        self.assertEqual(status, 3, err)
        self.assertLess(time.monotonic() - started, 15)
        self.assertEqual(self.status_line(err), 'dosrun: timed out after %s s (the screen as it was then)' % self.short)
        self.assertEqual(out.splitlines()[:2], ['First? one', 'Second?'])

    def test_a_loop_forever_is_stopped_and_shows_its_screen(self):
        self.batch('LOOP.BAT', '@echo off', 'echo going round', ':again', 'MAVO calc 1 + 1', 'goto again')
        status, out, err = self.dosrun('--timeout', self.short, 'LOOP.BAT')
        self.assertEqual(status, 3, err)
        self.assertEqual(self.status_line(err), 'dosrun: timed out after %s s (the screen as it was then)' % self.short)
        self.assertEqual(out.splitlines()[0], 'going round')

    def test_a_loop_of_shell_commands_after_a_cls(self):
        # DOSBox's own shell runs such a loop without running any DOS code,
        # so nothing inside can save the screen: it is found in DOSBox's
        # memory by its mark, which the mode set of CLS must not lose.
        self.batch('SPIN.BAT', '@echo off', 'cls', 'echo spinning', ':again', 'goto again')
        status, out, err = self.dosrun('--timeout', self.short, 'SPIN.BAT')
        self.assertEqual(status, 3, err)
        self.assertEqual(self.status_line(err),
                         'dosrun: timed out after %s s (the screen as it was then)' % self.short)
        self.assertEqual(out.splitlines()[0], 'spinning')


class ScreenFile(Folder):
    def test_the_helper_saves_the_screen_when_no_mark_is_found(self):
        # What dosrun falls back on in DOSBox when its memory cannot be
        # searched: TIMEUP.COM writes the screen once DOS is free.
        drive = os.path.join(self.folder, 'c')
        machines.prepare_drive(drive, os.path.join(BUILD, 'dos', 'MAVO.COM'), os.path.join(BUILD, 'dos', 'helpers'))
        machines.write_batch(os.path.join(drive, 'WAIT.BAT'), ['@echo off', 'echo waiting', 'MAVO getstring A'])
        result = machines.run('dosbox', drive, ['@echo off', '@cls', '@TIMEUP 2', '@call WAIT.BAT'],
                              timeout=2, screen=True, saved_screen='TIMEUP.BIN')
        self.assertEqual(result.status, 'timeout', result.message)
        self.assertIsNotNone(result.screen)
        self.assertEqual(bytes(result.screen[0:14:2]), b'waiting')
        self.assertIsNone(machines.find_on_drive(drive, 'TIMEUP.BIN'))


class Screen(Folder):
    def test_only_what_the_batch_file_did(self):
        self.batch('HELLO.BAT', '@echo off', 'echo first line', 'MAVO say second')
        status, out, err = self.dosrun('HELLO.BAT')
        self.assertEqual(status, 0, err)
        self.assertEqual(out.splitlines()[:2], ['first line', 'second'])
        self.assertNotRegex(out, r'(?i)call|mount|HELLO')

    def test_a_batch_file_that_shows_its_commands(self):
        # As at a prompt: a blank line, then each command after the prompt.
        self.batch('SHOW.BAT', 'echo shown')
        status, out, err = self.dosrun('SHOW.BAT')
        self.assertEqual(status, 0, err)
        self.assertEqual(out.splitlines()[:4], ['', '', 'C:\\>echo shown', 'shown'])
        self.assertNotIn('call', out)


class Names(Folder):
    def test_a_long_lower_case_name_runs_under_a_derived_one(self):
        self.batch('my first test.bat', '@echo off', 'echo I am %0')
        status, out, err = self.dosrun('my first test.bat')
        self.assertEqual(status, 0, err)
        self.assertIn('dosrun: my first test.bat runs as MYFIRS~1.BAT (a DOS 8.3 name)\n', err)
        self.assertIn('I am C:\\MYFIRS~1.BAT', out)

    def test_a_lower_case_dos_name_is_only_put_in_capitals(self):
        self.batch('short.bat', '@echo off', 'echo I am %0')
        status, out, err = self.dosrun('short.bat')
        self.assertEqual(status, 0, err)
        self.assertNotIn('runs as', err)
        self.assertIn('I am C:\\SHORT.BAT', out)

    def test_names_that_collide_on_dos_are_refused(self):
        for first, second in (('long batch file.bat', 'LONGBA~1.BAT'), ('two.bat', 'TWO.BAT'), ('el.bat', None)):
            with self.subTest(first=first):
                # EL.BAT is the test tools' own, on every drive C:.
                names = [n for n in (first, second) if n]
                for name in names:
                    self.batch(name, 'echo %s' % name)
                status, out, err = self.dosrun(first)
                self.assertEqual(status, 2, err)
                self.assertRegex(err, r'^dosrun: .* rename (one of them|it)\n$')
                self.assertEqual(out, '')
                for name in names:
                    os.remove(os.path.join(self.folder, name))


class InternalNames(Folder):
    # Each name is an internal command of DOSBox's shell or of FreeCOM, or
    # of both: called as NAME.BAT, DOSBox ran its own PAUSE, SET, VER and
    # CLS, FreeCOM said "Syntax error." for all six.
    names = ('PAUSE', 'TIME', 'DATE', 'VER', 'SET', 'CLS')

    def test_a_batch_file_named_like_an_internal_command_runs_as_itself(self):
        for name in self.names:
            with self.subTest(name=name):
                self.batch(name + '.BAT', '@echo off', 'echo ran %s.BAT with [%%1]' % name)
                # Keys for an internal PAUSE, TIME or DATE that asks.
                status, out, err = self.dosrun('--keys', '\\13\\13\\13', '--timeout', '20', name + '.BAT', 'one')
                self.assertEqual(status, 0, err)
                self.assertIn('ran %s.BAT with [one]' % name, out)
                os.remove(os.path.join(self.folder, name + '.BAT'))


class BothOptions(Folder):
    def test_options_for_one_dos_are_refused_with_both(self):
        self.batch('X.BAT', 'echo x')
        for args, named in ((['--dos', 'both', '--press', 'a after 1'], '--press'),
                            (['--dos', 'both', '--drive-b', 'empty'], '--drive-b'),
                            (['--dos', 'both', '--png', 'x.png'], '--png'),
                            (['--dos', 'both', '--window'], '--window'),
                            (['--compare'], '--compare'),
                            (['--dos', 'freedos', '--compare'], '--compare')):
            with self.subTest(args=args):
                status, out, err = dosrun(self.folder, *args, 'X.BAT')
                self.assertEqual(status, 2, err)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertIn(named, err)
                self.assertEqual(out, '')


YELLOW, BLUE, WHITE, RED, BLACK = (255, 255, 85), (0, 0, 170), (170, 170, 170), (255, 85, 85), (0, 0, 0)


class Picture(Folder):
    # What the batch file writes, and cells of it as (row, column, code,
    # foreground, background): A, M, g, a frame's corner and line (their
    # ninth column continues the eighth), and a blinking W, shown on the
    # bright form of its red background; an empty cell.
    lines = ('@echo off', 'MAVO color bright yellow on blue clear', 'MAVO say "AMg"', 'MAVO box 3 1 3 10 1',
             'MAVO color blinking white on red', 'MAVO locate 6 1', 'MAVO say "W"')
    cells = ((0, 0, ord('A'), YELLOW, BLUE), (0, 1, ord('M'), YELLOW, BLUE), (0, 2, ord('g'), YELLOW, BLUE),
             (2, 0, 0xDA, YELLOW, BLUE), (2, 5, 0xC4, YELLOW, BLUE), (5, 0, ord('W'), WHITE, RED),
             (10, 40, ord(' '), YELLOW, BLUE))

    def test_keys_a_picture_and_a_cleared_screen_together_end(self):
        # The typist, the picture's font, the cleared screen and the closing
        # lines at once: more start-up lines than DOSBox runs as -c options.
        status, out, err = self.dosrun('--png', 'x.png', '--keys', 'x', '--timeout', '20', '-c', 'echo hi')
        self.assertEqual(status, 0, err)
        self.assertRegex(out, r'(?m)^hi *$')
        self.assertTrue(os.path.exists(os.path.join(self.folder, 'x.png')))

    def test_png_cells_show_the_bios_font_in_the_text_colours(self):
        from PIL import Image
        self.batch('DRAW.BAT', *self.lines)
        status, out, err, drive = self.run_kept('--png', 'draw.png', 'DRAW.BAT')
        self.assertEqual(status, 0, err)
        with open(os.path.join(drive, 'FONT.BIN'), 'rb') as f:
            font = f.read()
        self.assertEqual(len(font), 4096)
        picture = Image.open(os.path.join(self.folder, 'draw.png')).convert('RGB')
        self.assertEqual(picture.size, (720, 400))

        def cell(row, column):
            return [[picture.getpixel((column * 9 + x, row * 16 + y)) for x in range(9)] for y in range(16)]

        def expected(code, foreground, background):
            rows = []
            for y in range(16):
                bits = font[code * 16 + y]
                dots = [bool(bits & (0x80 >> x)) for x in range(8)]
                dots.append(dots[7] if 0xC0 <= code <= 0xDF else False)
                rows.append([foreground if d else background for d in dots])
            return rows

        for row, column, code, foreground, background in self.cells:
            with self.subTest(row=row, column=column, code=code):
                self.assertEqual(cell(row, column), expected(code, foreground, background))


# The same tests on FreeDOS under QEMU, where it can run here.
FREEDOS_MISSING = machines.available('freedos')
on_freedos = unittest.skipIf(FREEDOS_MISSING, 'FreeDOS: %s' % FREEDOS_MISSING)


@on_freedos
class FreeDOSKeys(Keys):
    dos, short = 'freedos', '5'


@on_freedos
class FreeDOSTimeouts(Timeouts):
    dos, short = 'freedos', '4'


@on_freedos
class FreeDOSScreen(Screen):
    dos = 'freedos'


@on_freedos
class FreeDOSPicture(Picture):
    # Without an ANSI driver the colours stay grey on black: the frame is
    # typed in code page 437.
    dos = 'freedos'
    lines = ('@echo off', 'echo AMg', 'echo \u250c\u2500\u2510')
    cells = ((0, 0, ord('A'), WHITE, BLACK), (0, 1, ord('M'), WHITE, BLACK), (0, 2, ord('g'), WHITE, BLACK),
             (1, 0, 0xDA, WHITE, BLACK), (1, 1, 0xC4, WHITE, BLACK), (10, 40, ord(' '), WHITE, BLACK))


@on_freedos
class FreeDOSInternalNames(InternalNames):
    dos = 'freedos'


@on_freedos
class Both(Folder):
    dos = 'both'

    def status_lines(self, err):
        return [line for line in err.splitlines() if line.startswith(('dosrun: DOSBox: ', 'dosrun: FreeDOS: '))]

    def test_the_frame_example_is_the_same_on_both(self):
        status, out, err = self.dosrun('--compare', os.path.join(TOP, 'examples', 'FRAME.BAT'))
        self.assertEqual(status, 0, err)
        self.assertIn('\ncompared: DOSBox and FreeDOS give the same screen and the same files written\n', out)
        self.assertEqual(out.count('type 4'), 2)
        self.assertEqual(len(self.status_lines(err)), 2, err)

    def test_the_dos_version_differs(self):
        # SAME.TXT is written alike by both and is not named; VER.TXT is.
        self.batch('VERSION.BAT', '@echo off', 'ver', 'ver > VER.TXT', 'echo alike> SAME.TXT', 'echo shown')
        status, out, err = self.dosrun('--compare', 'VERSION.BAT')
        self.assertEqual(status, 5, err)
        self.assertRegex(out, r'\ncompared: DOSBox and FreeDOS differ in the screen \(rows [0-9, ]+\) '
                              r'and the files written \(VER.TXT\)\n')
        self.assertRegex(out, r'\nrow 1  DOSBox : \|DOSBox version [^|]*\|\n')
        self.assertRegex(out, r'\n       FreeDOS: \|FreeCom version [^|]*\|\n')
        self.assertRegex(out, r'\nfile VER.TXT line 1 DOSBox : \|DOSBox version [^|]*\|\n')
        self.assertNotRegex(out, r'file SAME.TXT')
        self.assertIn('written on C: (DOSBox) SAME.TXT VER.TXT\n', out)
        self.assertIn('written on C: (FreeDOS) SAME.TXT VER.TXT\n', out)
        # Without --compare: the verdict alone, and status 0, as both ended.
        status, out, err = self.dosrun('VERSION.BAT')
        self.assertEqual(status, 0, err)
        self.assertIn('compared: DOSBox and FreeDOS differ in the screen', out)
        self.assertNotIn('row 1 ', out)

    def test_side_by_side_on_a_wide_terminal(self):
        self.batch('TWO.BAT', '@echo off', 'echo left and right')
        for columns, beside in (('163', True), ('162', False)):
            with self.subTest(columns=columns):
                status, out, err = dosrun(self.folder, '--dos', 'both', 'TWO.BAT', env={'COLUMNS': columns})
                self.assertEqual(status, 0, err)
                lines = out.splitlines()
                heads = [i for i, line in enumerate(lines) if re.match('\u2500\u2500 (DOSBox|FreeDOS) ', line)]
                if beside:
                    self.assertEqual(heads, [0])
                    self.assertIn(' \u2502 \u2500\u2500 FreeDOS ', lines[0])
                    self.assertEqual(lines[1], 'left and right'.ljust(80) + ' \u2502 left and right')
                else:
                    self.assertEqual(heads, [0, 26])
                    self.assertEqual(lines[1], 'left and right')
                    self.assertEqual(lines[27], 'left and right')

    def test_a_run_that_does_not_end_on_one_dos(self):
        # Only DOSBox has Z:\COMMAND.COM: FreeDOS goes round until its time
        # is up.
        self.batch('ONE.BAT', '@echo off', 'echo start', 'if exist Z:\\COMMAND.COM goto end', ':again',
                   'goto again', ':end')
        status, out, err = self.dosrun('--compare', '--timeout', '6', 'ONE.BAT')
        self.assertEqual(status, 3, err)
        self.assertEqual(self.status_lines(err)[0][:len('dosrun: DOSBox: ended after')],
                         'dosrun: DOSBox: ended after')
        self.assertEqual(self.status_lines(err)[1],
                         'dosrun: FreeDOS: timed out after 6 s (the screen as it was then)')
        self.assertEqual(out.count('start'), 2)


@on_freedos
class FreeDOSImage(Folder):
    dos = 'freedos'

    def test_an_image_without_a_file_it_needs_is_named_in_one_line(self):
        self.batch('X.BAT', 'echo x')
        for name in ('KERNEL.SYS', 'COMMAND.COM', 'HIMEMX.EXE', 'JEMM386.EXE'):
            with self.subTest(name=name):
                image = os.path.join(self.folder, 'lacking.img')
                shutil.copyfile(machines.freedos_image()[0], image)
                subprocess.run(['mdel', '-i', image, '::' + name], check=True, env=dict(os.environ, MTOOLS_NO_VFAT='1'))
                for dos in ('freedos', 'both'):
                    status, out, err = dosrun(self.folder, '--dos', dos, 'X.BAT', env={'MAVO_FREEDOS_IMAGE': image})
                    self.assertEqual(status, 1, err)
                    self.assertRegex(err, r'^dosrun: the FreeDOS image %s lacks %s \([^\n]*\)\n$'
                                     % (re.escape(image), re.escape(name)))
                    self.assertEqual(out, '')


@on_freedos
class FreeDOSReset(Folder):
    dos = 'freedos'

    def test_a_crash_that_resets_the_machine(self):
        # A program that jumps to the processor's start address, FFFF:0000.
        with open(os.path.join(self.folder, 'BOOM.COM'), 'wb') as f:
            f.write(bytes.fromhex('ea0000ffff'))
        self.batch('BOOM.BAT', '@echo off', 'echo about to reset', 'BOOM')
        status, out, err = self.dosrun('--timeout', '30', 'BOOM.BAT')
        self.assertEqual(status, 4, err)
        self.assertRegex(self.status_line(err), r'^dosrun: the machine reset after [0-9.]+ s '
                                                r'\(the screen as it was then\)$')
        self.assertEqual(out.splitlines()[0], 'about to reset')


TOOLS = ('tools/dosrun', 'tools/test', 'tools/fuzz', 'tools/coverage', 'tools/install-deps', 'bench/run')


class Help(unittest.TestCase):
    def tool(self, tool, *args):
        # A build folder that does not exist must stay so: nothing is built.
        build = os.path.join(tempfile.gettempdir(), 'mavo-no-build-%d' % os.getpid())
        env = dict(os.environ, MAVO_BUILD=build, MAVO_FUZZ_BUILD=build, MAVO_COVERAGE_BUILD=build)
        extra = ['--build', build] if tool in ('tools/dosrun', 'bench/run') and args[:1] != ('--help',) else []
        result = subprocess.run([os.path.join(TOP, tool)] + list(args) + extra, env=env, cwd=TOP,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        self.assertFalse(os.path.exists(build), '%s built into %s' % (tool, build))
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def test_help_says_usage_and_builds_nothing(self):
        for tool in TOOLS:
            for option in ('--help', '-h'):
                with self.subTest(tool=tool, option=option):
                    status, out, err = self.tool(tool, option)
                    self.assertEqual(status, 0, err)
                    self.assertTrue(out.startswith('usage: ' + tool), out)

    def test_wrong_options_get_one_line_and_status_2(self):
        cases = [(tool, ['--no-such-option']) for tool in TOOLS]
        cases += [('tools/fuzz', ['ten']), ('tools/fuzz', ['10s']), ('tools/fuzz', ['5', 'no_fuzzer']),
                  ('tools/test', ['-j', 'many']), ('tools/dosrun', ['--timeout', 'soon', 'X.BAT'])]
        for tool, args in cases:
            with self.subTest(tool=tool, args=args):
                status, out, err = self.tool(tool, *args)
                self.assertEqual(status, 2, out + err)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertEqual(out, '')


def main():
    global BUILD
    arguments = sys.argv[1:]
    if len(arguments) < 2 or arguments[0] != '--build':
        sys.exit(__doc__)
    BUILD = os.path.abspath(arguments[1])
    program = unittest.main(argv=[sys.argv[0]] + arguments[2:], verbosity=2, exit=False)
    result = program.result
    if result.testsRun == 0:
        sys.exit('no test matched %s' % ' '.join(arguments[2:]))
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
