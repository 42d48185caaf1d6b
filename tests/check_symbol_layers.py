#!/usr/bin/env python3
"""Lists every use of a symbol that points up the program's floors.

The include check (tests/check_include_layers.sh) sees what a file includes;
this check sees what its object really uses: every symbol a file's host
object leaves undefined must be defined by an object of its own floor or of
a floor below (tests/layers.txt gives the floors, one folder each, for both
checks). The objects are those of the host libraries: the program's own code
(mavo_tests_core) and the simulated machine (mavo_tests_sim), whose source
paths (platform/sim/...) put it on the platform's floor. A symbol that no
object of the two defines (the C and C++ libraries, GoogleTest) is below
every floor.

The platform calls up by design: its entry code starts the program and its
interrupt entries call the program's handlers. The names it may call up
into are the ones platform/platform.h declares in its last part, "What the
program provides to the platform" (the check reads them from there, so that
the header stays the one list of them); an object of the platform's floor
may use those names from any floor. Any other symbol that the platform
takes from above is reported, as is a program file that uses a symbol of a
floor above its own.

Files of one floor of the program may use each other's symbols, but not in
a circle: a cycle among the files of a floor is reported as well, with the
symbols that close it. The platform's floor is left out of that: each of
its implementations (platform/dos, platform/sim) is one piece whose files
share one machine.

  check_symbol_layers.py SOURCE_DIR OBJECTS...
  check_symbol_layers.py --self-test

OBJECTS are object files or ';'-separated lists of them (as CMake's
$<TARGET_OBJECTS:...> gives), each under a folder NAME.dir/ followed by its
source's path in SOURCE_DIR (CMakeFiles/mavo_tests_core.dir/text/text.cpp.o
for text/text.cpp).

After the objects pass, the check runs once more with one object planted
beside them on the lowest floor above the platform's, which uses a symbol
of the highest floor, and fails unless it reports exactly that use.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

INTERFACE_MARK = 'What the program provides to the platform'
PLATFORM_HEADER = 'platform/platform.h'
NO_FLOOR = 99


def read_layers(path):
    """The (floor, folder) lines of the floors file, in their order: each
    folder (NAME/, at the tree's top) on one floor."""
    layers = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            floor, folder = line.split(None, 1)
            folder = folder.strip()
            if not re.fullmatch(r'\w+/', folder):
                sys.exit("%s: %s is not a folder of the tree's top (NAME/)" % (path, folder))
            if any(folder == known for _, known in layers):
                sys.exit('%s: %s stands on more than one floor' % (path, folder))
            layers.append((int(floor), folder))
    if not layers:
        sys.exit('%s: no floors' % path)
    return layers


def floor_of(path, layers):
    for floor, folder in layers:
        if path.startswith(folder):
            return floor
    return NO_FLOOR


def interface_names(header):
    """The names that the last part of platform.h declares: what the
    program provides to the platform."""
    with open(header) as f:
        text = f.read()
    start = text.find(INTERFACE_MARK)
    if start < 0:
        sys.exit('%s: no part "%s"' % (header, INTERFACE_MARK))
    text = text[start:]
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    text = re.sub(r'#[^\n]*', '', text)
    names = set()
    for statement in text.split(';'):
        statement = ' '.join(statement.split())
        if not statement or re.match(r'(enum|struct|class|namespace|using|typedef)\b', statement):
            continue
        statement = re.sub(r'\[\[[^\]]*\]\]', '', statement)
        if '(' in statement:
            statement = statement[:statement.index('(')]
        match = re.search(r'([A-Za-z_]\w*)\s*(\[[^\]]*\])?\s*$', statement)
        if match:
            names.add(match.group(1))
    if not names:
        sys.exit('%s: the part "%s" declares no names' % (header, INTERFACE_MARK))
    return names


def source_of(obj):
    """The source path that CMake's object path holds after NAME.dir/."""
    parts = os.path.abspath(obj).split(os.sep)
    for i in range(len(parts) - 1, -1, -1):
        if parts[i].endswith('.dir'):
            relative = '/'.join(parts[i + 1:])
            return relative[:-2] if relative.endswith('.o') else relative
    sys.exit('%s: not under a NAME.dir/ folder' % obj)


def symbols(obj):
    """The global symbols an object defines and the ones it leaves undefined
    (mangled)."""
    out = subprocess.run(['nm', '-P', obj], check=True, capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind in 'Uwv':
            undefined.add(name)
        elif kind.isupper() or kind == 'u':
            defined.add(name)
    return defined, undefined


def demangle(names):
    names = sorted(names)
    if not names:
        return {}
    out = subprocess.run(['c++filt'], input='\n'.join(names) + '\n', check=True,
                         capture_output=True, text=True).stdout.splitlines()
    return dict(zip(names, out))


def plain_name(demangled):
    """The name without its parameter list: RunProgramMain() -> RunProgramMain."""
    return re.sub(r'\(.*\)( const)?$', '', demangled)


def cycles(graph):
    """The strongly connected parts of more than one file (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in sorted(graph.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            part = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.append(member)
                if member == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(found)


def check(source_dir, objects):
    """The lines that report each use pointing up and each cycle of a floor;
    empty when there is none."""
    layers = read_layers(os.path.join(source_dir, 'tests', 'layers.txt'))
    interface = interface_names(os.path.join(source_dir, PLATFORM_HEADER))
    platform_floor = floor_of(PLATFORM_HEADER, layers)
    files = {}
    for obj in objects:
        files[source_of(obj)] = symbols(obj)
    definers = {}
    for name, (defined, _) in files.items():
        for symbol in defined:
            definers.setdefault(symbol, []).append(name)
    report = []
    for name in sorted(files):
        if floor_of(name, layers) == NO_FLOOR:
            report.append('%s: is on no floor of tests/layers.txt' % name)
    names = demangle(set().union(*(undefined for _, undefined in files.values())) if files else set())
    same_floor = {}
    for name in sorted(files):
        own = floor_of(name, layers)
        uses = []
        for symbol in sorted(files[name][1]):
            others = [d for d in definers.get(symbol, []) if d != name]
            if not others:
                continue
            # Defined more than once only as weak (inline) code: the lowest
            # floor's copy is the one it could use.
            definer = min(others, key=lambda d: (floor_of(d, layers), d))
            uses.append((names[symbol], definer, floor_of(definer, layers)))
        for shown, definer, floor in sorted(uses):
            if floor > own:
                if own == platform_floor and plain_name(shown) in interface:
                    continue
                report.append('%s: uses %s defined in %s, floor %d above its own floor %d'
                              % (name, shown, definer, floor, own))
            elif floor == own and own != platform_floor:
                same_floor.setdefault(name, {}).setdefault(definer, []).append(shown)
    for part in cycles({f: set(t) for f, t in same_floor.items()}):
        members = set(part)
        for name in part:
            for definer in sorted(same_floor.get(name, {})):
                if definer in members:
                    for shown in same_floor[name][definer]:
                        report.append('%s: uses %s defined in %s, on its own floor %d, in a cycle of %s'
                                      % (name, shown, definer, floor_of(name, layers), ', '.join(part)))
    return report


PLANTED_LAYERS = """\
# the test tree: its own numbers, so that the ones reported come from here
0 platform/
2 text/
3 exit/
4 console/
6 actions/
9 main/
"""

PLANTED_HEADER = """\
// The machine.
void Beep();

// What the program provides to the platform: the code it calls.
[[noreturn]] void RunProgramMain();
extern "C" unsigned Answer(unsigned char function);
extern unsigned short own_segment;
enum : unsigned { kDone = 1 };
"""

# file: its source. The faults: the text helper calls the console, the
# console's two files call each other, the exit service calls an action, the
# machine calls a program function that is not in platform.h's list. Not
# faults: the machine's calls of the names in that list, the machine's two
# files calling each other, the cursor using the screen on its own floor.
PLANTED = {
    'platform/sim/machine.cpp':
        'void RunProgramMain(); extern "C" unsigned Answer(unsigned char);\n'
        'extern unsigned short own_segment; namespace text { int Length(const char*); }\n'
        'void Beep() {}\n'
        'void Tick();\n'
        'void Start() { Tick(); RunProgramMain(); }\n'
        'unsigned Key() { return Answer(0) + own_segment + text::Length("x"); }\n',
    'platform/sim/screen.cpp':
        'void Beep(); void Tick() { Beep(); }\n',
    'text/text.cpp':
        'void Show(int); void Beep();\n'
        'namespace text { int Length(const char* t) { Show(1); Beep(); return t[0]; } }\n',
    'console/message.cpp':
        'void Draw(char); void Show(int number) { Draw(static_cast<char>(number)); }\n',
    'console/screen.cpp':
        'void Show(int); void Draw(char c) { if (c) Show(0); }\n',
    'console/cursor.cpp':
        'void Draw(char); void Home() { Draw(0); }\n',
    'exit/exit.cpp':
        'namespace actions { void Say(const char*); }\n'
        '[[noreturn]] void Exit(int code) { actions::Say("bye"); for (;;) (void)code; }\n',
    'actions/say.cpp':
        '[[noreturn]] void Exit(int); void Home();\n'
        'namespace actions { void Say(const char* t) { Home(); if (!t) Exit(1); } }\n',
    'main/program.cpp':
        'namespace actions { void Say(const char*); } [[noreturn]] void Exit(int);\n'
        'extern "C" unsigned Answer(unsigned char f) { return f; }\n'
        'unsigned short own_segment;\n'
        'void RunProgramMain() { actions::Say("hi"); Exit(0); }\n',
}

PLANTED_REPORT = """\
exit/exit.cpp: uses actions::Say(char const*) defined in actions/say.cpp, floor 6 above its own floor 3
platform/sim/machine.cpp: uses text::Length(char const*) defined in text/text.cpp, floor 2 above its own floor 0
text/text.cpp: uses Show(int) defined in console/message.cpp, floor 4 above its own floor 2
console/message.cpp: uses Draw(char) defined in console/screen.cpp, on its own floor 4, in a cycle of console/message.cpp, console/screen.cpp
console/screen.cpp: uses Show(int) defined in console/message.cpp, on its own floor 4, in a cycle of console/message.cpp, console/screen.cpp"""


def self_test():
    tree = tempfile.mkdtemp()
    try:
        source = os.path.join(tree, 'source')
        os.makedirs(os.path.join(source, 'tests'))
        os.makedirs(os.path.join(source, 'platform'))
        with open(os.path.join(source, 'tests', 'layers.txt'), 'w') as f:
            f.write(PLANTED_LAYERS)
        with open(os.path.join(source, PLATFORM_HEADER), 'w') as f:
            f.write(PLANTED_HEADER)
        objects = []
        for name, text in PLANTED.items():
            path = os.path.join(source, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
            library = 'sim' if name.startswith('platform/') else 'core'
            obj = os.path.join(tree, 'build', library + '.dir', name + '.o')
            os.makedirs(os.path.dirname(obj), exist_ok=True)
            subprocess.run(['g++', '-std=c++17', '-O1', '-fno-inline', '-c', path, '-o', obj], check=True)
            objects.append(obj)
        got = '\n'.join(check(source, objects))
        if got != PLANTED_REPORT:
            print('self-test: the check listed')
            print(got)
            print('self-test: instead of')
            print(PLANTED_REPORT)
            return 1
        # The platform's list read from platform.h: without it the machine's
        # calls of RunProgramMain, Answer and own_segment point up as well.
        with open(os.path.join(source, PLATFORM_HEADER), 'w') as f:
            f.write(PLANTED_HEADER.replace('What the program provides to the platform', 'More of the machine')
                    + '// What the program provides to the platform: nothing more.\n')
        try:
            check(source, objects)
        except SystemExit as refusal:
            if 'declares no names' not in str(refusal):
                raise
        else:
            print('self-test: the check took an empty list of what the program provides to the platform')
            return 1
        # A floors file that puts a folder on two floors, or a file on a
        # floor of its own, is refused.
        for extra, refusal in (('10 text/\n', 'more than one floor'), ('10 main/program.*\n', 'not a folder')):
            with open(os.path.join(source, 'tests', 'layers.txt'), 'w') as f:
                f.write(PLANTED_LAYERS + extra)
            try:
                read_layers(os.path.join(source, 'tests', 'layers.txt'))
            except SystemExit as answer:
                if refusal not in str(answer):
                    raise
            else:
                print('self-test: the check took the floors file line %r' % extra.strip())
                return 1
        print('self-test: the check finds each use that points up and each cycle of a floor, and only those')
        return 0
    finally:
        shutil.rmtree(tree)


def planted(source_dir, objects):
    """The check once more, over the tree's own objects and one planted beside
    them on the lowest floor above the platform's, which uses a symbol that
    an object of the highest floor defines: the check must report that use,
    and only it. The lines that say what went wrong; empty when it went
    right."""
    layers = read_layers(os.path.join(source_dir, 'tests', 'layers.txt'))
    platform_floor = floor_of(PLATFORM_HEADER, layers)
    low = min((floor, folder) for floor, folder in layers if floor > platform_floor)
    high = max(layers)
    top = [obj for obj in objects if floor_of(source_of(obj), layers) == high[0]]
    elsewhere = set().union(*(symbols(obj)[0] for obj in objects if obj not in top))
    defined = sorted((source_of(obj), symbol) for obj in top
                     for symbol in symbols(obj)[0] if symbol not in elsewhere)
    if not defined:
        return ['planted: no object of the highest floor (%s) defines a symbol' % high[1]]
    definer, symbol = defined[0]
    tree = tempfile.mkdtemp()
    try:
        name = low[1] + 'planted.cpp'
        path = os.path.join(tree, 'planted.cpp')
        with open(path, 'w') as f:
            f.write('extern char target __asm__("%s");\nchar* Planted() { return &target; }\n' % symbol)
        obj = os.path.join(tree, 'planted.dir', name + '.o')
        os.makedirs(os.path.dirname(obj))
        subprocess.run(['g++', '-c', path, '-o', obj], check=True)
        got = check(source_dir, objects + [obj])
    finally:
        shutil.rmtree(tree)
    expected = ['%s: uses %s defined in %s, floor %d above its own floor %d'
                % (name, demangle([symbol])[symbol], definer, high[0], low[0])]
    if got != expected:
        return ['planted: the check listed'] + got + ['planted: instead of'] + expected
    print('planted: the check finds %s using %s of %s, the one use planted to point up'
          % (name, expected[0].split(' uses ')[1].split(' defined')[0], definer))
    return []


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) < 3:
        sys.exit(__doc__.strip().split('\n\n')[-2])
    objects = [o for argument in argv[2:] for o in argument.split(';') if o]
    report = check(argv[1], objects)
    for line in report:
        print(line)
    if report:
        print('%d uses point up or close a cycle: each floor uses only its own and the floors below '
              '(tests/layers.txt)' % len(report))
        return 1
    print('no symbol use points up, no floor has a cycle (%d objects)' % len(objects))
    failure = planted(argv[1], objects)
    for line in failure:
        print(line)
    return 1 if failure else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
