"""The outcomes of one program on the simulated DOS and on a real one,
compared, and each difference matched against the table of known
differences (known_differences.md beside this file).

differences(sim, real) lists Difference(kind, where, sim, real) for
  env        a variable (where: its name) with another value, or missing
  env-order  the variables both have, in another order
  file       a file of the work directory (where: its path) with other
             bytes, or missing
  screen     a row of the screen (where: its number, 1 to 25) with other
             characters (kind screen) or only other attributes
             (screen-attr)
  ran        the outcome is missing (the program did not end) or the
             machine refused a request of the program (the simulated DOS)

The table: a Markdown table whose columns are named in COLUMNS. Its `rule`
column names one of the RULES below and, in brackets, the DOSes it is
checked on (`colours_of_echo (dosbox)`), or is "-" for a row that the
differential does not see: a difference counts as known when the rule of a
row for its DOS accepts it. Its `manual` column holds the words with which
the manual describes a row that a batch author can meet (manual_sections()
gives the text they are looked for in), "-" for the others.
readme_table() makes the README's table of DOS differences from the same
rows.
"""

import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, 'known_differences.md')
COLUMNS = ['what', 'DOSBox', 'FreeDOS', 'why', 'a batch author', 'shown by', 'rule', 'manual']
DOS_COLUMN = {'dosbox': 'DOSBox', 'freedos': 'FreeDOS'}


class Difference:
    def __init__(self, kind, where, sim, real):
        self.kind, self.where, self.sim, self.real = kind, where, sim, real

    def __str__(self):
        return '%s %s: simulated %r, real %r' % (self.kind, self.where, self.sim, self.real)


def _rows_text(screen):
    text = screen[0::2].decode('cp437')
    return [text[r * 80:(r + 1) * 80] for r in range(len(text) // 80)]


def _env_dict(entries):
    out = {}
    for entry in entries:
        name, _, value = entry.partition('=')
        out[name] = value
    return out


def differences(sim, real):
    if real is None or sim is None:
        return [Difference('ran', 'end', 'ended' if sim else 'no outcome', 'ended' if real else 'no outcome')]
    found = []
    for fault in sim.get('faults', []):
        found.append(Difference('ran', 'fault', fault, ''))
    se, re_ = _env_dict(sim['env']), _env_dict(real['env'])
    for name in sorted(set(se) | set(re_)):
        if se.get(name) != re_.get(name):
            found.append(Difference('env', name, se.get(name), re_.get(name)))
    common = [n for n in se if n in re_]
    if common != [n for n in re_ if n in se]:
        found.append(Difference('env-order', 'all', ' '.join(common), ' '.join(n for n in re_ if n in se)))
    for path in sorted(set(sim['files']) | set(real['files'])):
        if sim['files'].get(path) != real['files'].get(path):
            found.append(Difference('file', path, sim['files'].get(path), real['files'].get(path)))
    if len(real['screen']) != len(sim['screen']):
        found.append(Difference('screen', 'all', len(sim['screen']), len(real['screen'])))
        return found
    for row in range(25):
        a = sim['screen'][row * 160:(row + 1) * 160]
        b = real['screen'][row * 160:(row + 1) * 160]
        if a == b:
            continue
        if a[0::2] != b[0::2]:
            found.append(Difference('screen', row + 1, a[0::2].decode('cp437'), b[0::2].decode('cp437')))
        else:
            found.append(Difference('screen-attr', row + 1, a[1::2].hex(), b[1::2].hex()))
    return found


# The rules of the table's rows: each takes the difference and the
# program's lines (every batch file of it, in order) and says whether the
# row explains it.
RULES = {}


def rule(function):
    RULES[function.__name__] = function
    return function


_COLOUR = re.compile(r'^MAVO color(?! normal( clear)?$)|\\#\[[0-9;]*m', re.I)


@rule
def colours_of_echo(difference, lines):
    """Only the attributes differ, in a program that sets colours other
    than the normal ones."""
    return difference.kind == 'screen-attr' and any(_COLOUR.search(line.strip()) for line in lines)


# The sequences MAVO's own drawing knows, behind the escape's "\#[".
_KNOWN_SEQUENCE = re.compile(r'([0-9;]*)([HfABCDJKmsu])')


def _on_screen(text, last):
    return text.isdigit() and 1 <= int(text) <= last


def printed_text(line):
    """The text a MAVO line's SAY, HOLD, GETSTRING or GETKEY prints, also
    where SENDKEY runs MAVO with it, escapes unread: the options (divided
    by blanks, commas and semicolons outside quotes) joined with nothing
    between them (SAY) or a blank (HOLD, GETSTRING, GETKEY); '' for any
    other line."""
    words = [''.join(parts) for parts in re.findall(r'"([^"]*)"|\'([^\']*)\'|([^ \t,;"\']+)', line)]
    if len(words) < 2 or words[0].upper() != 'MAVO':
        return ''
    if words[1].lower() == 'sendkey' and len(words) > 4 and words[3].upper().rsplit('\\', 1)[-1] == 'MAVO.COM':
        # SENDKEY's child is MAVO: its options follow the program's name.
        words = ['MAVO'] + words[4:]
    action = words[1].lower()
    if action == 'say':
        return ''.join(words[2:])
    if action == 'hold':
        return ' '.join(words[3:])
    if action == 'getstring':
        return ' '.join(words[3:])
    if action == 'getkey':
        return ' '.join(words[6:])
    return ''


@rule
def unknown_sequence(difference, lines):
    """The characters differ, in a program that prints a sequence MAVO's
    own drawing drops or a cursor position outside the screen, or that has
    LOCATE or BOX start outside it."""
    if difference.kind != 'screen':
        return False
    for line in lines:
        text = printed_text(line)
        for at in [m.end() for m in re.finditer(r'\\#\[', text)]:
            known = _KNOWN_SEQUENCE.match(text, at)
            if not known:
                return True
            if known.group(2) in 'Hf':
                place = (known.group(1).split(';') + ['1', '1'])[:2]
                if not (_on_screen(place[0] or '1', 25) and _on_screen(place[1] or '1', 80)):
                    return True
        # LOCATE's row and column, BOX's top and left (its far edges are
        # tested): MAVO writes them into a cursor position as they are.
        words = line.split()
        if len(words) >= 2 and words[0].upper() == 'MAVO' and words[1].lower() in ('locate', 'box'):
            numbers = (words[2:4] + ['', ''])[:2]
            if not (_on_screen(numbers[0], 25) and _on_screen(numbers[1], 80)):
                return True
    return False


@rule
def restore_across_calls(difference, lines):
    """The characters differ, in a program with a MAVO call that restores
    the cursor without saving it first."""
    if difference.kind != 'screen':
        return False
    for line in lines:
        if line.upper().startswith('MAVO ') and '\\#[u' in line:
            saved = line.find('\\#[s')
            if saved < 0 or saved > line.find('\\#[u'):
                return True
    return False


def _echo_may_end_in_blanks(line):
    """An ECHO whose text, once its variables are read, may end in a blank:
    its last character is one, or a variable comes after a blank."""
    text = re.sub(r'(>>?|<)\s*\S+', '', line.strip())
    if not re.match(r'echo\s', text, re.I):
        return False
    return text.endswith(' ') or bool(re.search(r' (%[^%]+%)+$', text))


@rule
def echo_trailing_blanks(difference, lines):
    """What ECHO wrote, the same but for blanks at the ends of its lines."""
    if not any(_echo_may_end_in_blanks(line) for line in lines):
        return False
    if difference.kind == 'file' and difference.sim is not None and difference.real is not None:
        trimmed = b'\r\n'.join(part.rstrip(b' ') for part in difference.sim.split(b'\r\n'))
        return trimmed == difference.real
    if difference.kind == 'screen':
        # The blanks DOSBox did not write leave the cells as they were.
        return len(difference.sim) == len(difference.real) and all(
            a == ' ' for a, b in zip(difference.sim, difference.real) if a != b)
    return False


@rule
def tab_in_file(difference, lines):
    """A file that is the same once each of its tabs is one to eight
    blanks: FreeDOS expands a tab up to its next stop, counted from a
    column of its own (the console's), not the file's."""
    if difference.kind != 'file' or difference.sim is None or difference.real is None:
        return False
    if b'\t' not in difference.sim:
        return False
    pattern = b' {1,8}'.join(re.escape(part) for part in difference.sim.split(b'\t'))
    return re.fullmatch(pattern, difference.real) is not None


_FILESIZE_INTO = re.compile(r'^MAVO\s+status\s.*\bfilesize\b[^>]*(?<!>)>(?!>)', re.I)


@rule
def filesize_of_redirected(difference, lines):
    """FILESIZE differs, in a program that measures with its output
    redirected by ">": the file it empties still counts its old size."""
    return (difference.kind == 'env' and difference.where == 'FILESIZE'
            and any(_FILESIZE_INTO.search(line.strip()) for line in lines))


# How far the real clocks may run on during one program, in seconds.
CLOCK_RUNS_ON = 29


@rule
def clock_runs_on(difference, lines):
    """MINUTE or SECOND later on the real DOS than on the simulated one, by
    no more than a program takes: every program starts at 10:20:30 on
    each, and the simulated clock moves a hundredth of a second a reading,
    the real ones with the time. The BIOS counts the time in ticks of
    about 55 ms, so that the moment set may read as the second before."""
    if difference.kind != 'env' or difference.where not in ('MINUTE', 'SECOND'):
        return False
    if not (difference.sim or '').isdigit() or not (difference.real or '').isdigit():
        return False
    ahead = int(difference.real) - int(difference.sim)
    return -1 <= ahead <= (CLOCK_RUNS_ON if difference.where == 'SECOND' else 1)


@rule
def set_moves_to_end(difference, lines):
    """The variables in the same order but for those the program SETs."""
    if difference.kind != 'env-order':
        return False
    moved = {m.group(1).upper() for line in lines for m in [re.match(r'\s*set\s+([^=\s]+)=', line, re.I)] if m}
    sim = [n for n in difference.sim.split() if n not in moved]
    real = [n for n in difference.real.split() if n not in moved]
    return bool(moved) and sim == real


def load_table(path=TABLE):
    """The rows of the table, each a dict of COLUMNS."""
    rows = []
    with open(path, encoding='utf-8') as f:
        lines = [line.rstrip('\n') for line in f if line.startswith('|')]
    header = [cell.strip() for cell in lines[0].strip('|').split('|')]
    if header != COLUMNS:
        raise ValueError('%s: the columns are %s, not %s' % (path, header, COLUMNS))
    for line in lines[2:]:
        cells = [cell.strip() for cell in re.split(r'(?<!\\)\|', line.strip()[1:-1])]
        row = dict(zip(COLUMNS, cells))
        row['checked'] = []
        if row['rule'] != '-':
            match = re.match(r'^(\w+) \(([a-z, ]+)\)$', row['rule'])
            if not match or match.group(1) not in RULES:
                raise ValueError('%s: no rule %r' % (path, row['rule']))
            row['checked'] = [dos.strip() for dos in match.group(2).split(',')]
            if not set(row['checked']) <= set(DOS_COLUMN):
                raise ValueError('%s: no such DOS in %r' % (path, row['rule']))
            row['function'] = RULES[match.group(1)]
        rows.append(row)
    return rows


# The manual's sections that describe what a batch author meets on one DOS
# and not on another.
MANUAL_SECTIONS = ['Screens on any DOS', 'Surprises']


def manual_sections(manual_text):
    """The text of MANUAL_SECTIONS in the manual, its emphasis marks taken
    out and its blanks and line ends made single blanks, so that a row's
    words are found however the lines break."""
    parts = []
    for title in MANUAL_SECTIONS:
        match = re.search(r'^# %s\n(.*?)(?=^# |\Z)' % re.escape(title), manual_text, re.M | re.S)
        if match is None:
            raise ValueError('the manual has no section "%s"' % title)
        parts.append(match.group(1))
    return ' '.join(' '.join(parts).replace('**', '').split())


def explain(difference, dos, lines, rows):
    """The row that explains the difference on the DOS, or None."""
    for row in rows:
        if dos in row['checked'] and row['function'](difference, lines):
            return row
    return None


def readme_table(rows):
    """The README's table of DOS differences, made from the rows."""
    columns = ['what', 'DOSBox', 'FreeDOS', 'why', 'a batch author', 'shown by']
    out = ['| ' + ' | '.join(columns) + ' |', '|' + '---|' * len(columns)]
    for row in rows:
        out.append('| ' + ' | '.join(row[c] for c in columns) + ' |')
    return '\n'.join(out)
