#!/usr/bin/env python3
"""The reducer of tools/differ: over machines that differ whenever a
program holds a marked line, it keeps just the units the difference needs
(in the program and in the batch file it calls), and every round's
candidates reach the real machine under their own numbers."""

import importlib.machinery
import os
import sys
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
loader = importlib.machinery.SourceFileLoader('differ', os.path.join(TOP, 'tools', 'differ'))
differ = types.ModuleType('differ')
differ.__file__ = loader.path
loader.exec_module(differ)
generate = differ.generate
compare = differ.compare


def outcome(env):
    return {'env': env, 'files': {}, 'screen': b' \x07' * 2000, 'faults': []}


class Machines:
    """The simulated DOS sets X=1 for a program that holds a line with BAD
    (in any of its batch files); the real one never does. Each real run
    checks that its programs are numbered 1, 2, ... as their files say."""

    def __init__(self):
        self.boots = 0

    def simulated(self, files, main, n, dos):
        assert main == 'C:\\B\\P%d.BAT' % n, (main, n)
        calls = [line for line in files[main] if line.startswith('call C:\\B\\S')]
        lines = list(files[main]) + [line for call in calls for line in files.get(call.split()[1], [])]
        return outcome(['X=1'] if any('BAD' in line for line in lines) else [])

    def real(self, dos, programs):
        self.boots += 1
        for k, (files, main) in enumerate(programs, 1):
            assert main == 'C:\\B\\P%d.BAT' % k and main in files, (k, main)
        return [outcome([]) for _ in programs]


class Reduce(unittest.TestCase):
    def test_keeps_only_what_the_difference_needs(self):
        rows = compare.load_table()
        cases = [
            ('in the program', generate.Program([['echo a'], ['MAVO say BAD'], ['set A=1'], ['cls']]),
             [['MAVO say BAD']], None),
            ('in the called file', generate.Program([['echo a'], ['call {SUB} 1 x'], ['cls']],
                                                    [['set B=%2'], ['MAVO calc BAD'], ['echo b']]),
             [['call {SUB} 1 x']], [['MAVO calc BAD']]),
            ('two lines of one unit stay together',
             generate.Program([['cls'], ['echo BAD>IN.TXT', 'MAVO getstring A < IN.TXT'], ['echo c']]),
             [['echo BAD>IN.TXT', 'MAVO getstring A < IN.TXT']], None),
        ]
        for name, program, units, sub in cases:
            machines = Machines()
            reduced = differ.reduce(machines, program, 7, 'dosbox', rows)
            self.assertEqual(reduced.units, units, name)
            self.assertEqual(reduced.sub or None, sub, name)
            self.assertGreater(machines.boots, 0, name)


if __name__ == '__main__':
    unittest.main()
