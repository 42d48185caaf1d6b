"""How a machine's run ended: machines.run() gives a Result."""


class Result:
    def __init__(self, status, message='', alive=False, screen=None, elapsed=0.0, output='',
                 pressed=(), boots=1):
        self.status = status
        self.message = message
        self.alive = alive
        self.screen = screen
        self.elapsed = elapsed
        self.output = output
        self.pressed = list(pressed)
        self.boots = boots

    def __repr__(self):
        return 'Result(%r, %r, alive=%r, screen=%s, elapsed=%.1f)' % (
            self.status, self.message, self.alive,
            None if self.screen is None else '%d bytes' % len(self.screen), self.elapsed)
