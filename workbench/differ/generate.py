"""Random batch programs from MAVO's grammar, for the differential runs.

generate(seed, index) gives the same Program for the same seed and index on
every machine and every run. A program is a list of units, each one or more
batch lines that belong together (an errorlevel ladder with its labels, an
input file and the GETSTRING that reads it), so that the reducer can drop a
unit without breaking the lines around it; a program may CALL a second batch
file of its own, made of units too.

Every program runs in a directory of its own (C:\\Dn), its batch files sit in
C:\\B, and what it leaves is read after it: the environment, the files of its
directory and the screen. So that a program starts where every other one
does, PRELUDE comes first: MAVO's colours back to normal and a clear screen.

SENDKEY runs MAVO, the helpers KEYS (the keys it reads, into a file) and
ENDWITH (an exit code), and batch files the program writes itself with ECHO;
GETKEY reads the keys SENDKEY types or a redirected input. The clock's STATUS
words are asked too: every program starts at Wednesday, 23 December 2026,
10:20:30 on every machine, the real ones running on from there.

What is left out, and why: DISKSPACE and EMMFREE (each machine has its own
disk and expanded memory, so `status all` too), a GETKEY or GETSTRING that
would wait for keys no one types, a batch file that SENDKEY runs from one
that COMMAND /C runs (the host interpreter keeps one second interpreter),
the clock's MINUTE and SECOND in the batch file's own texts (the real clocks
run on), and a bare `echo` or a lone % (the interpreters' own texts).
"""

import random

PRELUDE = ['@echo off', 'MAVO color normal clear', 'cls']

# Variables the programs set; CLEAN.BAT removes them all between programs,
# with the values MAVO's actions store.
NAMES = ['A', 'B', 'X1', 'VAL', 'ALL', 'DIR', 'NAME']
RESULT_NAMES = ['RESULT', 'STRING', 'DIR', 'DISK', 'FILESIZE', 'EMMSTATUS', 'EMMFREE', 'DISKSPACE', 'DOW',
                'DOM', 'MONTH', 'YEAR', 'HOUR', 'MINUTE', 'SECOND', 'KEY', 'ANS']
ALL_NAMES = sorted(set(NAMES + RESULT_NAMES))
# The names a batch file's own line reads: the clock's minute and second run
# on in the real machines.
EXPANDED = [name for name in ALL_NAMES if name not in ('MINUTE', 'SECOND')]

WORDS = ['hello', 'x', 'Ann', 'a,b', 'a;b', '"two words"', "'quoted'", 'ALL', 'dir', '7', '-3', 'ok.']
ESCAPES = ['\\#[1m', '\\#[0m', '\\#[31;44m', '\\#[2J', '\\#[K', '\\#[5;10H', '\\#[s', '\\#[u', '\\\\65', '\\\\13\\\\10',
           '\\\\9', '\\\\8', '\\x', '\\\\', '\\#[99z', '\\#[']
NUMBERS = ['0', '1', '2', '-1', '25', '26', '80', '81', '12', '999', '1000000000', '-1000000000', '1000000001',
           '2147483647', '4294967295', '007', '+5', '3x', '']
COLOURS = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white', 'normal', 'RED', 'purple']
ATTRS = ['bright', 'underline', 'blinking', 'reverse']
OPS = ['+', '-', '*', '/', 'm', 'a', 'x', 'M']
STATUS_WORDS = ['dir', 'disk', 'emmstatus', 'filesize', 'filesize *.TXT', 'filesize F?.TXT', 'filesize NONE.X',
                'clear RESULT', 'clear dir', 'clear A', 'clear', 'DIR', 'nosuch', 'dow', 'dom', 'month', 'year',
                'hour', 'minute', 'second', 'clear dow', 'DOW']
# GETKEY's lists of keys and what a redirected input holds for it.
KEY_LISTS = ['yn', 'YN', 'abc', 'x', '""', '123', 'y\\13', 'q\\27']
KEY_INPUTS = ['y', 'n', 'b', 'Y', '3', 'zzz', 'nyx', 'q']
FILES = ['F1.TXT', 'F2.TXT', 'OUT.TXT', 'ALL', 'DIR.TXT', '1']
DIRS = ['ALL', 'DIR', '1', 'SUB']


# Writes "CODE %1." into EL.TXT for the exit code of the program that ran
# last, read with an errorlevel ladder from the top down; goto rather than a
# redirected "if errorlevel" line, which DOSBox creates its file for even
# when the condition is false. A text before a redirection never ends in a
# digit, which an interpreter might read as a handle's number.
CODES = ['255', '254', '253', '252', '251', '7', '3', '2', '1']
CODE_BAT = (['@echo off'] + ['if errorlevel %s goto c%s' % (code, code) for code in CODES]
            + ['echo 0 %1.>>EL.TXT', 'goto end']
            + [line for code in CODES for line in (':c' + code, 'echo %s %%1.>>EL.TXT' % code, 'goto end')]
            + [':end'])


class Program:
    """units: lists of lines after PRELUDE; sub: the units of the second
    batch file (C:\\B\\Sn.BAT), or None."""

    def __init__(self, units, sub=None):
        self.units = units
        self.sub = sub

    def lines(self, sub_path):
        out = list(PRELUDE)
        for unit in self.units:
            out.extend(line.replace('{SUB}', sub_path) for line in unit)
        return out

    def sub_lines(self):
        out = ['@echo off']
        for unit in self.sub or []:
            out.extend(unit)
        return out


def _pick(r, items):
    return items[r.randrange(len(items))]


def _text(r, count=None):
    parts = []
    for _ in range(count if count is not None else r.randint(1, 3)):
        parts.append(_pick(r, ESCAPES) if r.random() < 0.3 else _pick(r, WORDS))
    return ' '.join(parts)


def _action(r):
    kind = _pick(r, ['say', 'say', 'locate', 'color', 'box', 'calc', 'calc', 'status', 'status', 'hold',
                     'usage'])
    if kind == 'say':
        return 'say ' + _text(r)
    if kind == 'locate':
        return 'locate %s %s' % (_pick(r, NUMBERS), _pick(r, NUMBERS))
    if kind == 'color':
        words = []
        if r.random() < 0.4:
            words.append(_pick(r, ATTRS))
        words.append(_pick(r, COLOURS))
        if r.random() < 0.6:
            if r.random() < 0.7:
                words.append('on')
            words.append(_pick(r, COLOURS))
        if r.random() < 0.3:
            words.append('clear')
        return 'color ' + ' '.join(words)
    if kind == 'box':
        edges = [str(r.randint(1, 12)), str(r.randint(1, 40)), str(r.randint(0, 14)), str(r.randint(0, 40))]
        if r.random() < 0.3:
            edges[r.randrange(4)] = _pick(r, NUMBERS)
        return 'box %s %s' % (' '.join(edges), _pick(r, ['1', '2', '3', '4', '5', 'x', '0']))
    if kind == 'calc':
        return 'calc %s %s %s' % (_pick(r, NUMBERS), _pick(r, OPS), _pick(r, NUMBERS))
    if kind == 'status':
        return 'status ' + _pick(r, STATUS_WORDS)
    if kind == 'hold':
        return 'hold 0 ' + _text(r, r.randint(0, 2))
    return _pick(r, ['', 'nosuch', 'SAY', '?'])


def _ladder(r, tag):
    """The exit code of the call before, as batch files read it, into
    EL.TXT (CODE.BAT)."""
    return ['call C:\\B\\CODE.BAT ' + tag]


def _key_count(keys):
    """The keys a key text types, its pauses not counted."""
    count, i = 0, 0
    while i < len(keys):
        if keys[i] == '\\' and keys[i + 1:i + 2].isdigit():
            j = i + 1
            while j < len(keys) and keys[j].isdigit():
                j += 1
            count += int(keys[i + 1:j]) % 65536 != 300
            i = j
        else:
            count += 1
            i += 2 if keys[i:i + 2] == '\\\\' else 1
    return count


def _getkey_options(r):
    """A list, time, default and prompt for GETKEY, and the keys of the list."""
    keys = _pick(r, KEY_LISTS)
    default = _pick(r, ['', '', 'y', 'n', '\\27'])
    words = [keys]
    if default or r.random() < 0.3:
        words += ['""', default or '""']
    if r.random() < 0.5:
        if len(words) == 1:
            words += ['""', '""']
        words.append(_pick(r, ['Key?', 'Your choice:', '\\#[1mNow']))
    return ' '.join(words)


def _sendkey(r, tag, in_sub):
    """SENDKEY with a child that MAVO, a helper or a batch file is; each
    reads no more keys than it is given (a real one would wait for the
    keyboard)."""
    kind = _pick(r, ['mavo', 'mavo', 'mavo', 'keys', 'endwith'] + ([] if in_sub else ['batch', 'batch']))
    ladder = _ladder(r, tag) if r.random() < 0.6 else []
    if kind == 'mavo':
        child = _pick(r, ['getstring', 'getstring', 'getkey', 'getkey', 'hold', 'say', 'calc'])
        if child == 'getstring':
            keys = _pick(r, ['Ann\\13', 'two words\\13', 'xy\\8z\\13', '\\13', '\\300ab\\13', 'a,b\\13'])
            line = 'MAVO sendkey "%s" MAVO.COM getstring %s %s' % (keys, _pick(r, ['NAME', 'A']),
                                                                 _pick(r, ['Name?', 'Your name:', '\\#[1mBold']))
        elif child == 'getkey':
            # SENDKEY passes no empty options on: the child's options are
            # all words.
            listed = _pick(r, [k for k in KEY_LISTS if k != '""'])
            options = [_pick(r, ['ANS', 'KEY']), listed]
            if r.random() < 0.5:
                options += ['0', _pick(r, ['y', 'n', '\\27'])]
                if r.random() < 0.5:
                    options.append(_pick(r, ['Key?', 'Your choice:', '\\#[1mNow']))
            # A pause in front of a digit would be another key code.
            keys = _pick(r, ['', 'x', 'zz'] + ([] if listed[0].isdigit() else ['\\300'])) + listed[0] \
                + _pick(r, ['', 'y'])
            line = 'MAVO sendkey "%s" MAVO.COM getkey %s' % (keys, ' '.join(options))
        else:
            keys = _pick(r, ['a', 'xyz', '\\13', '\\300q'])
            action = {'hold': 'hold 3 Wait', 'say': 'say ' + _text(r), 'calc': 'calc 6 * 7'}[child]
            line = 'MAVO sendkey "%s" MAVO.COM %s' % (keys, action)
        return [line.rstrip()] + ladder
    if kind == 'keys':
        keys = _pick(r, ['ab', 'x\\13', '\\283\\15104', '\\300a', 'A\\7181', 'a b'])
        count = r.randint(0, _key_count(keys))
        return ['MAVO sendkey "%s" KEYS.COM R %d >> K.TXT' % (keys, count)] + ladder
    if kind == 'endwith':
        return ['MAVO sendkey x ENDWITH.COM %s' % _pick(r, ['0', '1', '7', '252', '255'])] + ladder
    # A batch file written here, run through COMSPEC /C with the keys for
    # its MAVO calls; its SETs end with it, MAVO's values reach this one.
    body = _pick(r, [
        ('Ann\\13', 'MAVO getstring NAME Name?'),
        ('yq', 'MAVO getkey ANS qy "" "" Quit?'),
        ('x', 'MAVO say %%1 done'),
        ('x', 'MAVO calc %%1 + 2'),
        ('\\13', 'set B=%%1'),
    ])
    unit = ['echo @echo off>K.BAT', 'echo %s>>K.BAT' % body[1]]
    if r.random() < 0.5:
        unit.append('echo set VAL=%%1 %%2>>K.BAT')
    return unit + ['MAVO sendkey "%s" K.BAT %s %s' % (body[0], _pick(r, NUMBERS[:6]), _pick(r, WORDS[:3]))] + ladder


def _unit(r, tag, taken, in_sub=False):
    kind = _pick(r, ['mavo', 'mavo', 'mavo', 'mavo', 'set', 'echo', 'echofile', 'expand', 'getstring', 'getkey',
                     'mkdir', 'file', 'call', 'second', 'cls', 'sendkey', 'sendkey'])
    if kind == 'sendkey':
        return _sendkey(r, tag, in_sub)
    if kind == 'getkey':
        unit = ['echo %s>IN.TXT' % _pick(r, KEY_INPUTS),
                'MAVO getkey %s %s < IN.TXT' % (_pick(r, ['ANS', 'KEY', '""']), _getkey_options(r))]
        if r.random() < 0.6:
            unit += _ladder(r, tag)
        return unit
    if kind in ('call', 'second') and in_sub:
        kind = 'mavo'
    if kind == 'mavo':
        line = 'MAVO ' + _action(r)
        if r.random() < 0.2:
            line += _pick(r, [' > OUT.TXT', ' >> OUT.TXT'])
        unit = [line.rstrip() if not line.endswith('TXT') else line]
        if r.random() < 0.5:
            unit += _ladder(r, tag)
        return unit
    if kind == 'set':
        return ['set %s=%s' % (_pick(r, NAMES), _pick(r, ['', '1', 'abc', 'two words', 'C:\\X', '%A%x']))]
    if kind == 'echo':
        return ['echo ' + _pick(r, ['line', 'done %A%', 'x y z', '%RESULT%!'])]
    if kind == 'echofile':
        return ['echo %s%s%s' % (_pick(r, ['one', 'two', 'x 3.']), _pick(r, ['>', '>>']), _pick(r, FILES[:3]))]
    if kind == 'expand':
        name = _pick(r, EXPANDED + NAMES)
        return ['echo [%%%s%%]>>VARS.TXT' % name]
    if kind == 'getstring':
        answer = _pick(r, ['Ann', 'two words', '1234567890123456789x', 'a=b', 'x'])
        name = _pick(r, ['', 'NAME', 'A', 'VAL'])
        # Without a name the prompt's first word would name the variable,
        # which the cleaning between programs does not know.
        prompt = _pick(r, ['', 'Name?', 'Your name:', '\\#[1mBold']) if name else ''
        unit = ['echo %s>IN.TXT' % answer, ('MAVO getstring %s %s' % (name, prompt)).rstrip() + ' < IN.TXT']
        if r.random() < 0.5:
            unit += _ladder(r, tag)
        return unit
    if kind == 'mkdir':
        # A directory made twice, or over a file, gets the interpreters'
        # own complaints, which differ.
        free = [d for d in DIRS if d not in taken]
        if not free:
            return ['cls']
        name = _pick(r, free)
        taken[name] = 'dir'
        unit = ['mkdir ' + name]
        if r.random() < 0.6:
            unit.append('echo x>%s\\F.TXT' % name)
        return unit
    if kind == 'file':
        name = _pick(r, [f for f in FILES if taken.get(f) != 'dir'])
        taken[name] = 'file'
        return ['echo %s>%s' % (_pick(r, ['a', 'bbbbbbbbbb', 'c c']), name)]
    if kind == 'call':
        return ['call {SUB} %s %s' % (_pick(r, NUMBERS[:6]), _pick(r, WORDS[:3]))]
    if kind == 'second':
        # The called file under a second interpreter: its SETs end with it,
        # MAVO's values reach the first interpreter too.
        return ['%%COMSPEC%% /c {SUB} %s %s' % (_pick(r, NUMBERS[:6]), _pick(r, WORDS[:3]))]
    return ['cls']


def _sub_unit(r, tag, taken):
    """A unit of the called batch file, which also reads its arguments."""
    choice = r.random()
    if choice < 0.4:
        unit = ['MAVO calc %%1 %s %s' % (_pick(r, OPS), _pick(r, NUMBERS))]
        if r.random() < 0.5:
            unit += _ladder(r, tag)
        return unit
    if choice < 0.6:
        return ['set B=%2']
    return _unit(r, tag, taken, in_sub=True)


def generate(seed, index):
    r = random.Random('%d/%d' % (seed, index))
    taken = {}
    units = [_unit(r, 'E%d' % n, taken) for n in range(r.randint(4, 14))]
    sub = None
    if any('{SUB}' in line for unit in units for line in unit):
        # The called file's directories count as made before the program's
        # own: it may run more than once.
        sub = [_sub_unit(r, 'S%d' % n, taken) for n in range(r.randint(1, 4))]
        if any(line.startswith('mkdir') for unit in sub for line in unit):
            sub = [unit for unit in sub if not unit[0].startswith('mkdir')]
        if any(line.startswith('%COMSPEC%') for unit in units for line in unit):
            # DOSBox ends a batch file that COMMAND /C runs when a file it
            # CALLs ends (a known difference): no ladders there.
            sub = [[line for line in unit if not line.startswith('call ')] for unit in sub]
            sub = [unit for unit in sub if unit]
    return Program(units, sub)
