#!/usr/bin/env python3
"""Compares the manual's table of exit codes (docs/manual.md, "Calling MAVO":
the table headed Action, Situation, Code) with the exit codes that the
end-to-end cases expect, so that the two cannot disagree.

In a case's RUN.BAT, `call EL.BAT label CODE` (CODE 0 when left out) checks
the exit code of the command before it; EL.BAT fails the case when the code
seen differs. The command is MAVO's when it is a `MAVO ...` line, a helper
that runs `C:\\MAVO.COM ...` (CODEOF, LEAVE), or EXITREC, which hands on the
code of the `LH MAVO ...` line before it. An `LH MAVO ...` line itself gives
FreeCOM's errorlevel, not MAVO's, and other commands are not MAVO: both are
passed over. The action is the word behind MAVO, or "none" when that is no
action word (the usage screen).

Checked: every code a case expects has a row of the table for its action
(a row for "every action" covers each action word, "or none" the calls
without one; a row whose code is no number, such as "the program's own",
covers every code of its actions); and every row with a number is expected
by at least one case. Exit status 0 when they agree, 1 with each
disagreement on a line of its own.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
ACTIONS = ('BOX', 'CALC', 'COLOR', 'GETKEY', 'GETSTRING', 'HOLD', 'LOCATE', 'SAY', 'SENDKEY', 'STATUS')
HEADER = re.compile(r'^\|\s*Action\s*\|\s*Situation\s*\|\s*Code\s*\|\s*$')


def read_table(manual):
    """The rows of the exit-code table: (actions, code, line), actions a set
    of action words and "none", code an int or None (any code)."""
    with open(manual, encoding='utf-8') as f:
        lines = f.read().split('\n')
    starts = [i for i, line in enumerate(lines) if HEADER.match(line)]
    if len(starts) != 1:
        raise ValueError('%s: %d tables headed Action, Situation, Code; want one' % (manual, len(starts)))
    rows = []
    for number in range(starts[0] + 2, len(lines)):
        line = lines[number]
        if not line.startswith('|'):
            break
        cells = [cell.strip() for cell in line.strip().strip('|').split('|')]
        if len(cells) != 3:
            raise ValueError('%s:%d: a row of three cells wanted' % (manual, number + 1))
        who, _, code = cells
        actions = set()
        if who.startswith('every action'):
            actions.update(ACTIONS)
            if who.endswith('or none'):
                actions.add('none')
        else:
            for word in who.split(','):
                word = word.strip().upper()
                if word not in ACTIONS:
                    raise ValueError('%s:%d: %r is no action' % (manual, number + 1, word))
                actions.add(word)
        rows.append((actions, int(code) if code.isdigit() else None, number + 1))
    return rows


def mavo_tail(command):
    """The text behind MAVO of a command that runs MAVO as its own, else None."""
    words = command.split()
    if not words:
        return None
    # A redirection in front (`> FILE MAVO ...`) belongs to the shell.
    while words and words[0].startswith(('>', '<')):
        words = words[1:] if len(words[0]) > 1 else words[2:]
    if words and words[0].upper() == 'MAVO':
        return ' '.join(words[1:])
    for i, word in enumerate(words):
        if word.upper() == 'C:\\MAVO.COM':
            return ' '.join(words[i + 1:])
    return None


def action_of(tail):
    """The first option as MAVO divides the tail, when it is an action word:
    separators are blanks, commas, semicolons and tabs, and a quote starts
    an option that runs to the same quote."""
    text = tail.lstrip(' ,;\t')
    if text[:1] in ('"', "'"):
        end = text.find(text[0], 1)
        word = text[1:end] if end > 0 else text[1:]
    else:
        word = re.split(r'[ ,;\t]', text)[0]
    return word.upper() if word.upper() in ACTIONS else 'none'


def expected_codes(cases):
    """(case, label, action, code) for every EL.BAT check of a MAVO command."""
    found = []
    for name in sorted(os.listdir(cases)):
        path = os.path.join(cases, name, 'RUN.BAT')
        if not os.path.isfile(path):
            continue
        with open(path, 'rb') as f:
            lines = [line.strip() for line in f.read().decode('latin-1').splitlines()]
        commands = []  # the commands so far, rem lines and blanks left out
        for line in lines:
            words = line.split()
            if not words or words[0].lower() in ('rem', '@echo'):
                continue
            if words[0].lower() == 'call' and len(words) > 2 and words[1].upper() == 'EL.BAT':
                code = int(words[3]) if len(words) > 3 else 0
                before = commands[-1] if commands else ''
                if before.split() and before.split()[0].upper() == 'EXITREC':
                    # EXITREC hands on the code of the LH MAVO line before it.
                    lh = [c for c in commands[:-1] if c.upper().startswith('LH ')]
                    before = lh[-1][3:] if lh else ''
                elif before.upper().startswith('LH '):
                    before = ''
                tail = mavo_tail(before)
                if tail is not None:
                    found.append((name, words[2], action_of(tail), code))
                continue
            commands.append(line)
    return found


def main():
    parser = argparse.ArgumentParser(description="Compares the manual's exit-code table with the cases.")
    parser.add_argument('--manual', default=os.path.join(TOP, 'docs', 'manual.md'))
    parser.add_argument('--cases', default=os.path.join(HERE, 'cases'))
    options = parser.parse_args()
    try:
        rows = read_table(options.manual)
    except ValueError as error:
        print(error)
        return 1
    problems = []
    seen = set()
    expected = expected_codes(options.cases)
    for case, label, action, code in expected:
        matching = [row for row in rows if action in row[0] and row[1] in (code, None)]
        if not matching:
            problems.append('case %s, label %s: MAVO %s ends with %d, which the table gives no row'
                            % (case, label, action.lower() if action != 'none' else 'without an action word',
                               code))
        for row in matching:
            seen.add(row[2])
    for actions, code, line in rows:
        if code is not None and line not in seen:
            problems.append('%s:%d: no case expects exit code %d' % (options.manual, line, code))
    for problem in problems:
        print(problem)
    if not problems:
        print('the table of exit codes (%d rows) agrees with the %d checks of the cases' % (len(rows), len(expected)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
