"""Keys pressed from outside the machine, through QEMU's monitor (FreeDOS
only): a Press says which key and when; parse_press() reads one from the
words of --press."""

import re


class Press:
    """One key press through QEMU's monitor: key is a QEMU key name;
    after (seconds) or when (a screen text) says when it is made."""

    def __init__(self, key, after=None, when=None):
        self.key = key
        self.after = after
        self.when = when

    def __str__(self):
        return '%s %s' % (self.key, 'after %g' % self.after if self.when is None else 'when ' + self.when)

    def seen(self, text):
        """How often the screen text shows the press's texts, all of them:
        the count of the rarest."""
        return min(text.count(part) for part in self.when.split(WHEN_AND))

    __repr__ = __str__


NO_DOSBOX_PRESS = ('DOSBox cannot have keys pressed from outside (it has no monitor): '
                   'presses are for FreeDOS under QEMU only')
PRESS_KEY = re.compile(r'^[a-z0-9_]+(-[a-z0-9_]+)*$')
# What joins texts that a `when` press waits for together.
WHEN_AND = ' + '
# How often the screen is read for a `when` press, in seconds.
PRESS_POLL = 0.2


def parse_press(text):
    """A Press from `KEY after SECONDS` or `KEY when TEXT` (TEXT runs to
    the end, blanks included, and is code page 437; ` + ` joins texts
    that must all be shown); raises ValueError
    saying what is wrong."""
    key, _, rest = text.strip().partition(' ')
    kind, _, value = rest.strip().partition(' ')
    if not PRESS_KEY.match(key):
        raise ValueError('%r is no QEMU key name (such as a, ret, spc, ctrl-pause)' % key)
    if kind == 'after':
        try:
            seconds = float(value)
        except ValueError:
            seconds = -1.0
        if not seconds >= 0:
            raise ValueError('after wants seconds: %r' % text)
        return Press(key, after=seconds)
    if kind == 'when' and value.strip():
        if not all(part.strip() for part in value.strip().split(WHEN_AND)):
            raise ValueError('each text joined by %r must have characters: %r' % (WHEN_AND.strip(), text))
        try:
            value.strip().encode('cp437')
        except UnicodeEncodeError:
            raise ValueError('the text has characters outside code page 437: %r' % text)
        return Press(key, when=value.strip())
    raise ValueError('a press is KEY after SECONDS or KEY when TEXT: %r' % text)
