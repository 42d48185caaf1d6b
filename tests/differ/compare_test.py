#!/usr/bin/env python3
"""The comparison of outcomes and the table of known differences: each
rule accepts the difference its row describes and nothing near it, a
difference no row explains stays unexplained, the table's rows name rules
that exist on DOSes that exist, and the README's table of DOS differences
is the one made from the table, and the manual describes each row that a
batch author can meet.

    compare_test.py README.md docs/manual.md
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), 'workbench', 'differ'))
import compare  # noqa: E402
import generate  # noqa: E402

README = None
MANUAL = None
ROWS = compare.load_table()


def screen(rows_text, attribute=0x07, attributes=None):
    data = bytearray()
    for r in range(25):
        text = rows_text[r] if r < len(rows_text) else ''
        for c in range(80):
            data.append(ord(text[c]) if c < len(text) else 32)
            data.append(attributes.get((r, c), attribute) if attributes else attribute)
    return bytes(data)


def outcome(env=('COMSPEC=Z:\\COMMAND.COM',), files=None, rows_text=(), attributes=None):
    return {'env': list(env), 'files': dict(files or {}), 'screen': screen(rows_text, attributes=attributes),
            'faults': []}


class Differences(unittest.TestCase):
    def test_kinds(self):
        base = outcome(env=['A=1', 'B=2'], files={'F.TXT': b'x\r\n'}, rows_text=['hello'])
        cases = [
            ('same', outcome(env=['A=1', 'B=2'], files={'F.TXT': b'x\r\n'}, rows_text=['hello']), []),
            ('value', outcome(env=['A=1', 'B=3'], files={'F.TXT': b'x\r\n'}, rows_text=['hello']), [('env', 'B')]),
            ('missing', outcome(env=['A=1'], files={'F.TXT': b'x\r\n'}, rows_text=['hello']), [('env', 'B')]),
            ('order', outcome(env=['B=2', 'A=1'], files={'F.TXT': b'x\r\n'}, rows_text=['hello']),
             [('env-order', 'all')]),
            ('file', outcome(env=['A=1', 'B=2'], files={'F.TXT': b'y\r\n'}, rows_text=['hello']),
             [('file', 'F.TXT')]),
            ('text', outcome(env=['A=1', 'B=2'], files={'F.TXT': b'x\r\n'}, rows_text=['', 'hello']),
             [('screen', 1), ('screen', 2)]),
            ('attribute', outcome(env=['A=1', 'B=2'], files={'F.TXT': b'x\r\n'}, rows_text=['hello'],
                                  attributes={(0, 0): 0x0F}), [('screen-attr', 1)]),
        ]
        for name, real, expected in cases:
            found = [(d.kind, d.where) for d in compare.differences(base, real)]
            self.assertEqual(found, expected, name)
        self.assertEqual([d.kind for d in compare.differences(base, None)], ['ran'])


class Rules(unittest.TestCase):
    def explained(self, difference, dos, lines):
        row = compare.explain(difference, dos, lines, ROWS)
        return row['rule'].split()[0] if row else None

    def test_each_rule_and_its_near_misses(self):
        attr = compare.Difference('screen-attr', 1, '07', '0f')
        text = compare.Difference('screen', 1, 'a', 'b')
        tab = compare.Difference('file', 'OUT.TXT', b'a\tb\r\n', b'a       b\r\n')
        order = compare.Difference('env-order', 'all', 'COMSPEC PATH B A', 'COMSPEC PATH A B')
        cases = [
            (attr, 'dosbox', ['MAVO color red'], 'colours_of_echo'),
            (attr, 'dosbox', ['MAVO say \\#[1mx'], 'colours_of_echo'),
            (attr, 'freedos', ['MAVO color red'], None),
            (attr, 'dosbox', ['MAVO say x'], None),
            (text, 'dosbox', ['MAVO color red'], None),
            (text, 'dosbox', ['MAVO say \\#[ 7'], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO say \\#['], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO locate -1 26'], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO locate 12'], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO locate 25 80', 'MAVO say "\\#[5;10H"\\#[0m'], None),
            # A semicolon divides HOLD's words, and a blank comes between
            # them; SAY joins them.
            (text, 'dosbox', ['MAVO hold 0 \\#[5;10H'], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO getstring A \\#[31,44m'], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO say "\\#[5;1H"\\#[31,44m'], None),
            (text, 'dosbox', ['MAVO say \\#[5;10H'], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO say "\\#[12;80H"\\#[1m'], None),
            (text, 'dosbox', ['MAVO say \\#[26;1H'], 'unknown_sequence'),
            (text, 'freedos', ['MAVO locate -1 26'], None),
            (text, 'dosbox', ['MAVO box -1 10 8 24 4'], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO box 1 0 8 24 4'], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO box 1 1 24 79 1'], None),
            (text, 'dosbox', ['MAVO sendkey "\\13" MAVO.COM say ALL \\#['], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO sendkey "\\13" C:\\MAVO.COM hold 0 \\#[99z'], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO sendkey "\\13" KEYS.COM say \\#['], None),
            (text, 'dosbox', ['MAVO sendkey "\\13" MAVO.COM say \\#[1m'], None),
            (text, 'dosbox', ['MAVO getkey ANS yn "" "" \\#[99z'], 'unknown_sequence'),
            (text, 'dosbox', ['MAVO getkey ANS yn "" \\#[99z'], None),
            (text, 'dosbox', ['MAVO say \\#[uA'], 'restore_across_calls'),
            (text, 'dosbox', ['MAVO say \\#[sA\\#[uB'], None),
            (tab, 'freedos', [], 'tab_in_file'),
            (tab, 'dosbox', [], None),
            (compare.Difference('file', 'OUT.TXT', b'\t', b'       '), 'freedos', [], 'tab_in_file'),
            (compare.Difference('file', 'OUT.TXT', b'a\tb\r\n', b'a         b\r\n'), 'freedos', [], None),
            (compare.Difference('file', 'OUT.TXT', b'a\tb\r\n', b'ab\r\n'), 'freedos', [], None),
            (compare.Difference('file', 'OUT.TXT', b'a\tb\r\n', b'a  c\r\n'), 'freedos', [], None),
            (compare.Difference('file', 'OUT.TXT', b'ab\r\n', b'a b\r\n'), 'freedos', [], None),
            (order, 'dosbox', ['set B=1'], 'set_moves_to_end'),
            (order, 'dosbox', ['set C=1'], None),
            (order, 'freedos', ['set B=1'], None),
            (compare.Difference('env', 'B', '1', '2'), 'dosbox', ['set B=1'], None),
            (compare.Difference('env', 'FILESIZE', '9', '14'), 'freedos', ['MAVO status filesize *.TXT > OUT.TXT'],
             'filesize_of_redirected'),
            (compare.Difference('env', 'FILESIZE', '9', '14'), 'freedos', ['MAVO status filesize >> OUT.TXT'], None),
            (compare.Difference('env', 'FILESIZE', '9', '14'), 'freedos', ['MAVO status filesize'], None),
            (compare.Difference('env', 'FILESIZE', '9', '14'), 'dosbox', ['MAVO status filesize > OUT.TXT'], None),
            (compare.Difference('env', 'DIR', '9', '14'), 'freedos', ['MAVO status filesize > OUT.TXT'], None),
            (compare.Difference('screen', 12, 'done ==', 'done==='), 'dosbox', ['echo done %A%'],
             'echo_trailing_blanks'),
            (compare.Difference('screen', 12, 'done ==', 'done==='), 'dosbox', ['echo done'], None),
            (compare.Difference('screen', 12, 'done ==', 'done==='), 'freedos', ['echo done %A%'], None),
            (compare.Difference('screen', 12, 'done ==', 'dune==='), 'dosbox', ['echo done %A%'], None),
            (compare.Difference('screen', 12, 'done ==', 'done=='), 'dosbox', ['echo done %A%'], None),
            (compare.Difference('file', 'T.TXT', b'two  \r\nx\r\n', b'two\r\nx\r\n'), 'dosbox',
             ['echo two  >>T.TXT'], 'echo_trailing_blanks'),
            (compare.Difference('file', 'T.TXT', b' two\r\n', b'two\r\n'), 'dosbox', ['echo  two  >>T.TXT'], None),
            # The real clocks run on from the moment both start at; the
            # tick count may read as the second before it.
            (compare.Difference('env', 'SECOND', '30', '41'), 'freedos', [], 'clock_runs_on'),
            (compare.Difference('env', 'SECOND', '30', '29'), 'dosbox', [], 'clock_runs_on'),
            (compare.Difference('env', 'MINUTE', '20', '21'), 'dosbox', [], 'clock_runs_on'),
            (compare.Difference('env', 'SECOND', '30', '28'), 'dosbox', [], None),
            (compare.Difference('env', 'SECOND', '30', '0'), 'freedos', [], None),
            (compare.Difference('env', 'MINUTE', '20', '22'), 'freedos', [], None),
            (compare.Difference('env', 'SECOND', '30', None), 'freedos', [], None),
            (compare.Difference('env', 'HOUR', '10', '11'), 'freedos', [], None),
            (compare.Difference('env', 'DOW', 'WEDNESDAY', 'SATURDAY'), 'dosbox', [], None),
        ]
        for difference, dos, lines, expected in cases:
            self.assertEqual(self.explained(difference, dos, lines), expected, (str(difference), dos, lines))

    def test_the_generators_prelude_is_known_to_the_rules(self):
        # The prelude sets colours: an attribute difference in any program
        # on DOSBox would be explained by it alone, so the colour rule must
        # not read the prelude.
        lines = generate.PRELUDE + ['echo x']
        row = compare.explain(compare.Difference('screen-attr', 1, '07', '0f'), 'dosbox', lines, ROWS)
        self.assertIsNone(row)


class Table(unittest.TestCase):
    def test_a_row_with_a_rule_that_does_not_exist_is_refused(self):
        import tempfile
        with open(compare.TABLE, encoding='utf-8') as f:
            text = f.read().replace('tab_in_file (freedos)', 'no_such (freedos)')
        with tempfile.NamedTemporaryFile('w', suffix='.md', delete=False) as f:
            f.write(text)
        try:
            with self.assertRaises(ValueError):
                compare.load_table(f.name)
        finally:
            os.unlink(f.name)

    def test_the_readme_holds_the_table(self):
        if README is None:
            self.skipTest('no README given')
        with open(README, encoding='utf-8') as f:
            readme = f.read()
        self.assertIn(compare.readme_table(ROWS) + '\n', readme)


    def test_the_manual_describes_each_row_a_batch_author_can_meet(self):
        if MANUAL is None:
            self.skipTest('no manual given')
        with open(MANUAL, encoding='utf-8') as f:
            sections = compare.manual_sections(f.read())
        for row in ROWS:
            meets = row['a batch author'].startswith('can')
            if not meets:
                continue
            self.assertNotEqual(row['manual'], '-', 'the manual\'s words for: %s' % row['what'])
            words = ' '.join(row['manual'].split())
            self.assertTrue(words in sections, 'the manual\'s "%s" and "%s" do not describe: %s (no "%s")'
                            % (compare.MANUAL_SECTIONS[0], compare.MANUAL_SECTIONS[1], row['what'], words))

    def test_the_manual_check_finds_words_in_its_sections_only(self):
        manual = ('# Screens on any DOS\n\nThe **console\n  prints** it.\n# Texts\n\nnot here\n'
                  '# Surprises\n\n- **A tab** goes on.\n# Troubleshooting\n')
        sections = compare.manual_sections(manual)
        self.assertIn('console prints it', sections)
        self.assertIn('A tab goes on', sections)
        self.assertNotIn('not here', sections)
        with self.assertRaises(ValueError):
            compare.manual_sections('# Surprises\n\nx\n')


if __name__ == '__main__':
    if len(sys.argv) > 1 and not sys.argv[1].startswith('-'):
        README = sys.argv.pop(1)
    if len(sys.argv) > 1 and not sys.argv[1].startswith('-'):
        MANUAL = sys.argv.pop(1)
    unittest.main()
