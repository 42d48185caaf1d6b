"""A small batch interpreter on the host, for the differential runs: it runs
the lines the generator writes (echo, set, cls, mkdir, call, goto and labels,
`if errorlevel N goto`, redirection of input and output, a batch file run
by a second interpreter with `COMMAND /C`, MAVO) and has every
MAVO call made by the simulated DOS (differ_simrun, the machine of the unit
tests and fuzzers), which also keeps the screen. The interpreter itself is
no model of DOS beyond these lines: a line it does not know is an error of
the generator.

    runner = SimRunner(path_of_differ_simrun)
    outcome = runner.run(batch_files, 'C:\\B\\P1.BAT', 'C:\\D1', 'freedos', start_env)

batch_files maps a batch file's DOS path (capitals) to its lines. The
outcome is a dict: env (the entries in order), files (the work directory's
files, relative path in capitals -> bytes) and screen (4000 bytes).
"""

import re
import subprocess

# Interpreters' rules for the lines the generator writes.
MAX_CALL_DEPTH = 8
MAX_STEPS = 4000


class BatchError(Exception):
    pass


def _hex(data):
    if isinstance(data, str):
        data = data.encode('cp437')
    return data.hex().upper()


class SimRunner:
    def __init__(self, program):
        self.program = program
        self.start()

    def start(self):
        self.process = subprocess.Popen([self.program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        # The machines of SENDKEY's children, one a level, made when needed.
        self.deeper = None

    def close(self):
        if self.deeper is not None:
            self.deeper.close()
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait()

    def restart(self):
        """After a program the host interpreter could not run to its end:
        the machines may be in the middle of a request."""
        runner = self
        while runner is not None:
            runner.process.kill()
            runner.process.wait()
            runner = runner.deeper
        self.start()

    def child_runner(self):
        if self.deeper is None:
            self.deeper = SimRunner(self.program)
        return self.deeper

    def _send(self, lines):
        self.process.stdin.write(('\n'.join(lines) + '\n').encode('ascii'))
        self.process.stdin.flush()

    def _line(self):
        line = self.process.stdout.readline().decode('ascii')
        if not line:
            raise BatchError('differ_simrun ended')
        return line.rstrip('\n')

    def _answer(self, serve=None):
        """The lines up to `end`. While a MAVO call runs, serve(runner,
        line) answers what the machine asks of its caller: `key F` (its
        keyboard is its parent's) and `exec PATH TAIL` (a program that
        SENDKEY starts)."""
        lines = []
        while True:
            line = self._line()
            if line == 'end':
                return lines
            if serve is not None and (line.startswith('key ') or line.startswith('exec ')):
                serve(self, line)
                continue
            lines.append(line)

    def run(self, batch_files, main, work, layout, start_env):
        self._send(['fresh'])
        state = _State(self, batch_files, work, layout, list(start_env))
        try:
            state.run_file(main, [main], 0)
        except BatchError:
            self.restart()
            raise
        self._send(['screen'])
        screen = bytes.fromhex(self._answer()[0].split(' ', 1)[1])
        files = {}
        prefix = work.upper() + '\\'
        for path, data in state.files.items():
            if path.startswith(prefix):
                files[path[len(prefix):]] = data
        return {'env': state.env, 'files': files, 'screen': screen, 'faults': state.faults}


_REDIRECT = re.compile(r'(>>|>|<)\s*([^\s<>]+)')


class _State:
    def __init__(self, runner, batch_files, work, layout, env):
        self.runner = runner
        self.batch_files = batch_files
        self.work = work.upper()
        self.layout = layout
        self.env = env
        # The second interpreter's environment while COMMAND /C runs a
        # batch file: a copy of the first's, which its SETs change and
        # which ends with it.
        self.second = None
        self.files = {}
        self.dirs = {self.work}
        # The machines of the MAVO calls whose children run now (SENDKEY),
        # the innermost last: its screen is the one the batch file's own
        # output reaches, and its keyboard service the one a child asks.
        self.serving = []
        # Where the standard output of the MAVO call that runs now goes.
        self.redirected = (None, '>')
        self.errorlevel = 0
        self.steps = 0
        self.faults = []

    # The environment, as the interpreter that runs the batch file reads and
    # writes it.
    def active(self):
        return self.env if self.second is None else self.second

    def get(self, name):
        name = name.upper()
        for entry in self.active():
            if entry.split('=', 1)[0].upper() == name:
                return entry.split('=', 1)[1] if '=' in entry else ''
        return None

    def set(self, name, value):
        name = name.upper()
        env = self.active()
        for i, entry in enumerate(env):
            if entry.split('=', 1)[0] == name:
                if value:
                    env[i] = name + '=' + value
                else:
                    del env[i]
                return
        if value:
            env.append(name + '=' + value)

    def path(self, name):
        name = name.upper()
        if len(name) > 1 and name[1] == ':':
            return name
        if name.startswith('\\'):
            return 'C:' + name
        return self.work + '\\' + name

    def expand(self, line, args):
        out = []
        i = 0
        while i < len(line):
            c = line[i]
            if c != '%':
                out.append(c)
                i += 1
                continue
            if i + 1 < len(line) and line[i + 1] == '%':
                out.append('%')
                i += 2
            elif i + 1 < len(line) and line[i + 1].isdigit():
                n = int(line[i + 1])
                out.append(args[n] if n < len(args) else '')
                i += 2
            else:
                end = line.find('%', i + 1)
                if end < 0:
                    raise BatchError('a lone %% in %r' % line)
                out.append(self.get(line[i + 1:end]) or '')
                i = end + 1
        return ''.join(out)

    def redirections(self, line):
        found = {}
        for match in _REDIRECT.finditer(line):
            found[match.group(1)] = self.path(match.group(2))
        return _REDIRECT.sub('', line), found

    def write(self, target, mode, data):
        if target is None:
            return False
        if mode == '>':
            self.files[target] = data
        else:
            self.files[target] = self.files.get(target, b'') + data
        return True

    def run_file(self, path, args, depth):
        if depth > MAX_CALL_DEPTH:
            raise BatchError('CALL too deep')
        lines = self.batch_files.get(path.upper())
        if lines is None and path.upper() in self.files:
            # A batch file the program wrote with ECHO.
            lines = self.files[path.upper()].decode('cp437').split('\r\n')
        if lines is None:
            raise BatchError('no batch file %s' % path)
        at = 0
        while at < len(lines):
            self.steps += 1
            if self.steps > MAX_STEPS:
                raise BatchError('the program does not end')
            line = lines[at].lstrip()
            at += 1
            if line.startswith('@'):
                line = line[1:]
            if not line or line.startswith(':'):
                continue
            line = self.expand(line, args)
            word = re.match(r'[^\s>]*', line).group(0)
            command = word.lower()
            rest = line[len(word):]
            if command == 'goto':
                at = self.label(lines, rest.strip())
                continue
            if command == 'if':
                match = re.match(r'\s+errorlevel\s+(\d+)\s+goto\s+(\S+)\s*$', rest, re.I)
                if not match:
                    raise BatchError('an IF the interpreter does not know: %r' % line)
                if self.errorlevel >= int(match.group(1)):
                    at = self.label(lines, match.group(2))
                continue
            self.command(command, word, rest, line, args, depth)

    def label(self, lines, name):
        for i, line in enumerate(lines):
            if line.startswith(':') and line[1:].strip().upper() == name.upper():
                return i + 1
        raise BatchError('no label %s' % name)

    def command(self, command, word, rest, line, args, depth):
        text, redirect = self.redirections(rest)
        output = redirect.get('>') or redirect.get('>>')
        mode = '>' if '>' in redirect else '>>'
        if command == 'rem':
            return
        if command == 'echo':
            if text.lower().strip() in ('off', 'on', ''):
                if text.strip() == '':
                    raise BatchError('a bare echo')
                return
            data = (text[1:] if text[:1].isspace() else text) + '\r\n'
            if not self.write(output, mode, data.encode('cp437')):
                self.screen_machine()._send(['echo ' + _hex(data)])
            return
        if command == 'set':
            name, _, value = text.lstrip().partition('=')
            self.set(name, value)
            return
        if command == 'cls':
            self.screen_machine()._send(['cls'])
            return
        if command in ('mkdir', 'md'):
            self.dirs.add(self.path(text.strip()))
            return
        if command == 'call':
            words = text.split()
            self.run_file(self.path(words[0]), words, depth + 1)
            return
        if command == 'command' or command.endswith('\\command.com'):
            words = text.split()
            if self.second is not None or len(words) < 2 or words[0].lower() != '/c':
                raise BatchError('a COMMAND the interpreter does not run: %r' % line)
            self.second = list(self.env)
            if self.layout == 'freedos':
                # FreeCOM starts a line before it runs the batch file (a
                # known difference).
                self.screen_machine()._send(['echo ' + _hex('\r\n')])
            try:
                self.run_file(self.path(words[1]), words[1:], depth + 1)
            finally:
                self.second = None
            return
        if command == 'mavo':
            self.mavo(text, output, mode, redirect.get('<'))
            return
        raise BatchError('a command the interpreter does not know: %r' % line)

    def screen_machine(self):
        return self.serving[-1] if self.serving else self.runner

    def mavo(self, tail, output, mode, source, outer=False):
        # A MAVO call while another one's child runs gets a machine of its
        # own, which starts from the screen of the machine that waits and
        # asks that one's keyboard service for its keys.
        runner = self.serving[-1].child_runner() if self.serving else self.runner
        requests = []
        if self.serving:
            self.serving[-1]._send(['state'])
            requests += [self.serving[-1]._answer()[0], 'remote']
        if outer:
            requests.append('outer')
        requests += ['layout ' + self.layout, 'cwd ' + _hex(self.work)]
        requests += ['env ' + _hex(entry) for entry in self.env]
        if self.second is not None:
            requests += ['second ' + _hex(entry) for entry in self.second] or ['second -']
        for directory in sorted(self.dirs):
            requests.append('dir ' + _hex(directory))
        if output is not None:
            # DOS makes (or empties) the file before the program starts.
            self.write(output, mode, b'')
        for path, data in sorted(self.files.items()):
            requests.append('file %s %d' % (_hex(path), len(data)))
        if source is not None:
            data = self.files.get(source)
            if data is None:
                raise BatchError('no input file %s' % source)
            requests.append('keys ' + _hex(data))
        requests.append('run %s %s' % ('console' if output is None else 'file', _hex(tail)))
        runner._send(requests)
        self.redirected = (output, mode)
        answer = runner._answer(self.serve)
        if self.serving:
            state = [line for line in answer if line.startswith('state ')][0]
            self.serving[-1]._send(['kept ' + state.split(' ', 1)[1]])
        head = answer[0].split()
        if head[0] != 'ran':
            self.faults.append('MAVO%s: %s' % (tail, head[0]))
            self.errorlevel = 0
        else:
            self.errorlevel = int(head[1])
        self.env = [bytes.fromhex(line.split(' ', 1)[1]).decode('cp437') for line in answer if line.startswith('env ')]
        if self.second is not None:
            self.second = [bytes.fromhex(line.split(' ', 1)[1]).decode('cp437') for line in answer
                           if line.startswith('second ')]
        for line in answer:
            if line.startswith('output ') and output is not None:
                self.write(output, '>>', bytes.fromhex(line.split(' ', 1)[1] if ' ' in line else ''))
            if line.startswith('faults ') and line != 'faults 0':
                self.faults.append('MAVO%s: %s refused by the machine' % (tail, line.split()[1]))

    # SENDKEY's children. The machine that runs SENDKEY waits in its
    # program execution and serves its keyboard, while the child runs here:
    # MAVO on a machine of its own, the helpers KEYS and ENDWITH as they
    # behave, a batch file (COMSPEC /C) under a second interpreter.
    def serve(self, runner, line):
        words = line.split()
        if words[0] == 'key':
            if not self.serving:
                raise BatchError('a keyboard request with no machine behind')
            runner._send([self.ask_key(int(words[1]))])
            return
        path = bytes.fromhex(words[1]).decode('cp437').upper()
        tail = bytes.fromhex(words[2]).decode('cp437') if len(words) > 2 else ''
        runner._answer()  # its screen: fetched again when a child needs it
        output, mode = self.redirected
        # The child's standard output is the handle SENDKEY was given: a
        # file goes on where it stands.
        mode = '>>'
        self.serving.append(runner)
        try:
            code = self.child(path, tail, output, mode)
        finally:
            self.serving.pop()
            self.redirected = (output, mode)
        done = ['env ' + _hex(entry) for entry in self.env]
        if self.second is not None:
            done += ['second ' + _hex(entry) for entry in self.second] or ['second -']
        runner._send(done + ['done %d' % code])

    def ask_key(self, function):
        machine = self.serving[-1]
        machine._send(['key %d' % function])
        answer = machine._line()
        if not answer.startswith('key '):
            raise BatchError('the child asked for a key that never comes (%s)' % answer)
        return answer

    def child(self, path, tail, output, mode):
        name = path.rsplit('\\', 1)[-1]
        words = tail.split()
        if name == 'MAVO.COM':
            self.mavo(tail, output, mode, None, outer=True)
            return self.errorlevel
        if name == 'ENDWITH.COM':
            return int(words[0]) % 256 if words and words[0].isdigit() else 0
        if name == 'KEYS.COM' and len(words) == 2 and words[0].upper() == 'R' and words[1].isdigit():
            data = b''
            for n in range(int(words[1])):
                key = int(self.ask_key(0x10 if n % 2 else 0x00).split()[1])
                data += bytes([key & 0xFF, key >> 8])
            # Its registers and flags come back as they went in here.
            data += b'ok\r\n'
            if not self.write(output, mode, data):
                raise BatchError('KEYS writes its words to the console')
            return 0
        if name == 'COMMAND.COM' and len(words) >= 2 and words[0].upper() == '/C' and self.second is None:
            self.second = list(self.env)
            if self.layout == 'freedos':
                self.screen_machine()._send(['echo ' + _hex('\r\n')])
            batch = self.path(words[1])
            if '.' not in batch.rsplit('\\', 1)[-1]:
                batch += '.BAT'
            # The interpreter ends with 0 after a batch file on both DOSes,
            # whatever its last program left.
            try:
                self.run_file(batch, words[1:], 1)
                return 0
            finally:
                self.second = None
        raise BatchError('a program the host runner does not run: %s %s' % (path, tail))
