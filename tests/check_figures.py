#!/usr/bin/env python3
"""Checks MAVO.COM's figures against their budgets and against what the
README and the manual say of them.

  check_figures.py size --com MAVO.COM --budget BYTES
      fails when MAVO.COM is larger than BYTES.
  check_figures.py resident --elf mavo.elf --budget PARAGRAPHS
      fails when the resident part (the paragraphs MAVO keeps while a
      sendkey child runs: _resident_paragraphs of the linker script) is
      larger than PARAGRAPHS.
  check_figures.py documents --com MAVO.COM --elf mavo.elf --readme README.md --manual docs/manual.md
      fails when a figure the README marks as taken from the build, or one
      of the manual's figures of size and memory, is not the build's.

The README marks each figure from the build with an HTML comment right in
front of it, `<!-- build:NAME -->10,450`, NAME one of FIGURES; each NAME must
appear at least once. The manual's figures are found by their phrases:
"MAVO.COM is about N KB", "while it runs (about N KB)" and "MAVO needs N KB
of free memory.".
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from workbench.symbols import symbol_values  # noqa: E402


def symbol(values, name, elf):
    if name not in values:
        sys.exit('%s: no symbol %s' % (elf, name))
    return values[name]


def build_figures(com, elf):
    """What the build gives for each figure the README may mark."""
    values = symbol_values(elf)
    size = os.path.getsize(com)
    kept = (symbol(values, '_program_end', elf) + 15) >> 4
    resident = symbol(values, '_resident_paragraphs', elf)
    return {
        'com_bytes': size,
        'kept_paragraphs': kept,
        'kept_bytes': kept * 16,
        'resident_paragraphs': resident,
        'resident_bytes': resident * 16,
    }


FIGURES = ('com_bytes', 'kept_paragraphs', 'kept_bytes', 'resident_paragraphs', 'resident_bytes')


def check_size(options):
    size = os.path.getsize(options.com)
    if size > options.budget:
        print('MAVO.COM is %d bytes, %d more than its budget of %d bytes'
              % (size, size - options.budget, options.budget))
        return 1
    print('MAVO.COM is %d bytes, within its budget of %d bytes (%d to spare)'
          % (size, options.budget, options.budget - size))
    return 0


def check_resident(options):
    paragraphs = symbol(symbol_values(options.elf), '_resident_paragraphs', options.elf)
    if paragraphs > options.budget:
        print('the resident part is %d paragraphs (%d bytes), %d more than its budget of %d paragraphs'
              % (paragraphs, paragraphs * 16, paragraphs - options.budget, options.budget))
        return 1
    print('the resident part is %d paragraphs (%d bytes), within its budget of %d paragraphs'
          % (paragraphs, paragraphs * 16, options.budget))
    return 0


def check_documents(options):
    build = build_figures(options.com, options.elf)
    wrong = []
    with open(options.readme) as f:
        readme = f.read()
    seen = set()
    for match in re.finditer(r'<!--\s*build:(\w+)\s*-->\s*([0-9][0-9,]*)', readme):
        name, written = match.group(1), match.group(2)
        line = readme.count('\n', 0, match.start()) + 1
        if name not in build:
            wrong.append('%s:%d: no figure %s from the build (%s)' % (options.readme, line, name, ', '.join(FIGURES)))
            continue
        seen.add(name)
        if int(written.replace(',', '')) != build[name]:
            wrong.append('%s:%d: %s is %s, the build gives %s'
                         % (options.readme, line, name, written, format(build[name], ',')))
    for name in FIGURES:
        if name not in seen:
            wrong.append('%s: no figure marked <!-- build:%s -->' % (options.readme, name))
    with open(options.manual) as f:
        manual = ' '.join(f.read().split())
    kb = {
        # MAVO.COM's size, rounded to the nearest KB.
        r'MAVO\.COM is about (\d+) KB': (build['com_bytes'] + 512) // 1024,
        # The memory kept while MAVO runs, and the need its message gives:
        # in KB, rounded up as the entry code rounds it.
        r'while it runs \(about (\d+) KB\)': (build['kept_bytes'] + 1023) // 1024,
        r'MAVO needs (\d+) KB of free memory\.': (build['kept_bytes'] + 1023) // 1024,
    }
    for phrase, value in kb.items():
        found = re.findall(phrase, manual)
        if not found:
            wrong.append('%s: no phrase /%s/' % (options.manual, phrase))
        for written in found:
            if int(written) != value:
                wrong.append('%s: /%s/ says %s KB, the build gives %d KB' % (options.manual, phrase, written, value))
    for line in wrong:
        print(line)
    if wrong:
        print('the figures above are not those of the build: %s' % ', '.join(
            '%s %s' % (name, format(build[name], ',')) for name in FIGURES))
        return 1
    print('the README and the manual give the build\'s figures: %s' % ', '.join(
        '%s %s' % (name, format(build[name], ',')) for name in FIGURES))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    commands = parser.add_subparsers(dest='command', required=True)
    size = commands.add_parser('size')
    size.add_argument('--com', required=True)
    size.add_argument('--budget', type=int, required=True)
    resident = commands.add_parser('resident')
    resident.add_argument('--elf', required=True)
    resident.add_argument('--budget', type=int, required=True)
    documents = commands.add_parser('documents')
    for option in ('--com', '--elf', '--readme', '--manual'):
        documents.add_argument(option, required=True)
    options = parser.parse_args()
    return {'size': check_size, 'resident': check_resident, 'documents': check_documents}[options.command](options)


if __name__ == '__main__':
    sys.exit(main())
