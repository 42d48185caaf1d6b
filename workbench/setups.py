"""Setups: the configurations of the FreeDOS machine that batch files meet
on users' machines (upper memory, no expanded memory, the environment's
size, MAVO loaded high, a CONFIG.SYS of one's own, another interpreter),
the part of them that DOSBox can express, and the CONFIG.SYS and the
batch files that a setup makes."""

import os
import re
import subprocess

from .images import MTOOLS_ENV, dosprogs_image, freedos_image

# Setups: the configurations that batch files meet on users' machines, for
# FreeDOS (and the part of them that DOSBox can express).
#
#   umb       DOS=HIGH,UMB; HIMEMX and JEMM386, which makes the upper memory
#             blocks; SHELLHIGH puts the interpreter and its environment in
#             an upper memory block
#   noems     no expanded memory: no JEMM386 (HIMEMX stays: FreeCOM's /C
#             needs XMS); with umb or loadhigh JEMM386 NOEMS still makes the
#             upper memory blocks, without expanded memory
#   env=N     the interpreter's environment of N bytes (/E:N)
#   loadhigh  DOS=HIGH,UMB and the upper memory blocks, and every batch line
#             whose command is MAVO (in the batch files on C:, and the
#             command lines given) gets LH in front, so that FreeCOM's
#             LOADHIGH loads MAVO into upper memory. LH leaves the errorlevel
#             as the command before it left it, whatever the program
#             returned (FreeCOM shows "Undefined error N." for a code N
#             other than 0); with Setup.exit_codes a line `@C:\\EXITREC.COM` goes
#             behind each such line and gives the batch file MAVO's own exit
#             code again (EXITREC.COM, resident from the start, records it).
#   config    (--config FILE) the user's own CONFIG.SYS, as it is; the
#             floppy's drivers are on A:
#
# FreeCOM takes /E from 256 to 32767 bytes.
SETUP_WORDS = ('umb', 'noems', 'env=N', 'loadhigh')
ENV_RANGE = (256, 32767)
# The master environment without a setup: 1088 bytes, as large as DOSBox's,
# so that a case that fills it holds on both.
DEFAULT_ENV = 1088
LOADHIGH_LINE = re.compile(r'^(\s*@?\s*)((?:[A-Za-z]:)?(?:[^\s\\<>|]*\\)*MAVO(?:\.COM)?(?=[\s<>|]|$))',
                           re.IGNORECASE)


class Setup:
    """A machine's setup: umb, noems, loadhigh (bools), env (bytes or None)
    and config (the text of a CONFIG.SYS of one's own, or None). name is
    the setup as written (`umb,env=256`, `config`), '' for none.
    exit_codes (loadhigh): MAVO's exit code reaches the batch file behind
    LH (see the loadhigh setup above)."""

    def __init__(self, umb=False, noems=False, env=None, loadhigh=False, config=None, config_name=None,
                 exit_codes=False, shell=None):
        self.umb, self.noems, self.env, self.loadhigh = umb, noems, env, loadhigh
        self.config, self.config_name = config, config_name
        self.exit_codes = exit_codes
        self.shell = shell

    @property
    def name(self):
        words = [w for w, on in (('umb', self.umb), ('noems', self.noems)) if on]
        words += ['env=%d' % self.env] if self.env is not None else []
        words += ['loadhigh'] if self.loadhigh else []
        words += ['config'] if self.config is not None else []
        words += ['shell=%s' % self.shell] if self.shell else []
        return ','.join(words)

    @property
    def upper(self):
        """Whether the setup makes upper memory blocks."""
        return self.umb or self.loadhigh

    def __str__(self):
        return self.name or 'default'

    __repr__ = __str__


def parse_setup(text, config_file=None, shell=None):
    """The Setup of `NAME[,NAME...]` (None or '' for none), of a
    CONFIG.SYS file of one's own (its host path, or None) and of a shell
    (a name of SHELLS, or None for FreeCOM); raises ValueError with one
    line saying what does not make sense."""
    setup = Setup()
    if shell is not None:
        if shell not in SHELLS:
            raise ValueError('no such shell: %r (shells: %s)' % (shell, ', '.join(sorted(SHELLS))))
        if config_file is not None:
            raise ValueError('--shell changes CONFIG.SYS, and --config gives CONFIG.SYS as it is: '
                             'write the SHELL line into %s instead' % config_file)
        setup.shell = shell
    seen = set()
    for word in [w.strip() for w in (text or '').split(',')] if text else []:
        key, sep, value = word.partition('=')
        key = key.lower()
        if key in seen:
            raise ValueError('the setup %r names %s twice' % (text, key))
        seen.add(key)
        if key == 'env' and sep:
            if not value.isdigit() or not ENV_RANGE[0] <= int(value) <= ENV_RANGE[1]:
                raise ValueError('env=N wants a number of bytes from %d to %d (FreeCOM\'s /E), not %r'
                                 % (ENV_RANGE + (value,)))
            setup.env = int(value)
        elif key in ('umb', 'noems', 'loadhigh') and not sep:
            setattr(setup, key, True)
        else:
            raise ValueError('no such setup: %r (setups: %s, joined by commas)' % (word, ', '.join(SETUP_WORDS)))
    if config_file is not None:
        taken = [w for w, on in (('umb', setup.umb), ('noems', setup.noems), ('env=N', setup.env is not None))
                 if on]
        if taken:
            raise ValueError('%s would change CONFIG.SYS, and --config gives CONFIG.SYS as it is: '
                             'write it into %s instead' % (' and '.join(taken), config_file))
        try:
            with open(config_file, 'rb') as f:
                setup.config = f.read()
        except OSError as error:
            raise ValueError('--config: %s' % error)
        setup.config_name = config_file
    return setup


CONFIG_PROGRAM = re.compile(r'^\s*[0-9?]*\s*(DEVICE|DEVICEHIGH|INSTALL|INSTALLHIGH|SHELL|SHELLHIGH)\s*=\s*([^\s/]+)',
                            re.IGNORECASE)


def config_problem(setup):
    """'' when every program that the setup's own CONFIG.SYS loads from the
    floppy (A:\\NAME, or a name without a drive: the boot drive) is on
    it and its SHELL line (if any) has /P, else one line naming the first
    line that fails. Names on other drives are not looked at. Without a
    SHELL line the kernel starts A:\\COMMAND.COM /P with 256 bytes of
    environment (measured)."""
    if setup is None or setup.config is None:
        return ''
    image = freedos_image()[0]
    listing = subprocess.run(['mdir', '-b', '-i', image, '::'], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, env=dict(os.environ, **MTOOLS_ENV))
    names = {line.strip().upper().lstrip(':/\\') for line in listing.stdout.decode(errors='replace').splitlines()}
    for number, line in enumerate(setup.config.decode('cp437').splitlines(), 1):
        match = CONFIG_PROGRAM.match(line)
        if not match:
            continue
        if match.group(1).upper().startswith('SHELL') and not re.search(r'(?i)/P\b', line):
            return ('%s line %d: %s has no /P: the interpreter then runs no AUTOEXEC.BAT, and the '
                    'batch file would never start' % (setup.config_name, number, match.group(1).upper()))
        path = match.group(2).upper()
        if path.startswith('A:'):
            path = path[2:]
        elif re.match(r'^[A-Z]:', path):
            continue
        name = path.lstrip('\\')
        if '\\' in name or name not in names:
            return ('%s line %d: %s names %s, which is not on the floppy (it holds %s)'
                    % (setup.config_name, number, match.group(1).upper(), match.group(2),
                       ', '.join(sorted(n for n in names if n))))
    return ''


# Command interpreters other than the floppy's FreeCOM, for --shell: the
# file on ../shared/dosprogs/DOSPROGS.IMG, the name it gets on the floppy,
# and the SHELL= line's options behind the interpreter's name (%d: the
# environment's size in bytes).
SHELLS = {'4dos': ('4DOS751/4DOS.COM', '4DOS.COM', 'A:\\ /E:%d /P')}


def shell_problem(setup, dos):
    """'' when the DOS can run the setup's shell, else one line why not."""
    if setup is None or not setup.shell:
        return ''
    if dos != 'freedos':
        return 'DOSBox\'s shell is built in and cannot be replaced: --shell %s needs --dos freedos' % setup.shell
    if not os.path.isfile(dosprogs_image()):
        return ('no image of DOS programs for --shell %s: MAVO_DOSPROGS_IMAGE is not set and %s does not exist'
                % (setup.shell, dosprogs_image()))
    return ''


def setup_problem(setup, dos):
    """'' when the DOS can run the setup, else one line saying why not.
    DOSBox's own DOS has no CONFIG.SYS, its shell is built in (no
    SHELLHIGH, no /E: its environment is 1088 bytes), and its LH loads a
    program low (only the program's copy of the environment goes into upper
    memory): of the setups it expresses noems alone, as [dos] ems=false."""
    if shell_problem(setup, dos):
        return shell_problem(setup, dos)
    if setup is None or dos != 'dosbox':
        return ''
    lacking = [w for w, on in (('umb', setup.umb), ('env=N', setup.env is not None),
                               ('loadhigh', setup.loadhigh), ('--config', setup.config is not None)) if on]
    if not lacking:
        return ''
    why = {'umb': 'its shell is built in and cannot be loaded into upper memory',
           'env=N': 'its built-in shell\'s environment is 1088 bytes and takes no /E',
           'loadhigh': 'its LH loads a program into conventional memory (only its copy of the '
                       'environment goes high)',
           '--config': 'it reads no CONFIG.SYS'}
    return 'DOSBox cannot run the setup %s: %s (give --dos freedos)' % (
        lacking[0], why[lacking[0]])


def freedos_config(ems, setup=None):
    """CONFIG.SYS of the floppy: the shipped one, with no wait for F5/F8 at
    boot, the EMS manager only when expanded memory is wanted, and the
    interpreter's environment as large as DOSBox's; or what the setup makes
    of it (see Setup), or the setup's own CONFIG.SYS lines."""
    setup = setup or Setup()
    if setup.config is not None:
        return setup.config.decode('cp437').splitlines()
    ems = ems and not setup.noems
    lines = ['SWITCHES=/F /N', 'DOS=HIGH,UMB' if setup.upper else 'DOS=HIGH', 'FILES=20', 'BUFFERS=20',
             'DEVICE=A:\\HIMEMX.EXE']
    if setup.upper:
        # JEMM386 makes the upper memory blocks; NOEMS keeps them without
        # expanded memory.
        lines.append('DEVICE=A:\\JEMM386.EXE' + ('' if ems else ' NOEMS'))
    elif ems:
        lines.append('DEVICE=A:\\JEMM386.EXE')
    env = setup.env if setup.env is not None else DEFAULT_ENV
    if setup.shell:
        _, name, options = SHELLS[setup.shell]
        lines.append('SHELL=A:\\%s %s' % (name, options % env))
    else:
        lines.append('%s=A:\\COMMAND.COM /E:%d /P' % ('SHELLHIGH' if setup.umb else 'SHELL', env))
    return lines


def load_high(data, exit_codes=False):
    """Batch text (bytes) with LH in front of every line whose command is
    MAVO (MAVO, MAVO.COM, or either with a path), and whether any line was
    changed; with exit_codes each such line gets `@C:\\EXITREC.COM` behind
    it (see Setup)."""
    lines = data.split(b'\n')
    changed = False
    out = []
    for line in lines:
        text = line.decode('cp437')
        match = LOADHIGH_LINE.match(text)
        if not match:
            out.append(line)
            continue
        out.append((match.group(1) + 'LH ' + text[match.end(1):]).encode('cp437'))
        if exit_codes:
            out.append(b'@C:\\EXITREC.COM' + (b'\r' if line.endswith(b'\r') else b''))
        changed = True
    return b'\n'.join(out), changed


def load_drive_high(drive, exit_codes):
    """Puts LH in front of MAVO's lines in every batch file on the drive
    (see load_high()); returns {host path: (original bytes, rewritten
    bytes)} for giving the originals back after the run."""
    rewritten = {}
    for folder, _, files in os.walk(drive):
        for name in files:
            if not name.upper().endswith('.BAT') or name.upper() == 'EL.BAT':
                continue
            path = os.path.join(folder, name)
            with open(path, 'rb') as f:
                original = f.read()
            data, changed = load_high(original, exit_codes)
            if changed:
                with open(path, 'wb') as f:
                    f.write(data)
                rewritten[os.path.relpath(path, drive)] = (original, data)
    return rewritten


def give_back(drive, rewritten):
    """Puts the originals of the rewritten batch files back where the run
    left them unchanged."""
    for relative, (original, data) in rewritten.items():
        path = os.path.join(drive, relative)
        if os.path.isfile(path):
            with open(path, 'rb') as f:
                if f.read() != data:
                    continue
            with open(path, 'wb') as f:
                f.write(original)
