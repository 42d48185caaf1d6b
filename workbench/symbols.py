"""The symbols of MAVO's link (build/dos/mavo.elf, the same addresses as the
linker's map, mavo.map), read with binutils' nm: the one reader of them
that the build checks, the end-to-end measurements and bench/ share."""

import collections
import shutil
import subprocess
import sys

# name, value (the address), kind (nm's letter: T code, D data, B bss, A
# absolute, lower case for a local symbol) and size (bytes, None for a
# symbol without one, such as a linker script's).
Symbol = collections.namedtuple('Symbol', 'name value kind size')


def read_symbols(elf, nm='nm'):
    """The ELF file's defined symbols in nm's order, a Symbol each; ends the
    script with one line when nm is missing."""
    if not shutil.which(nm):
        sys.exit('%s (binutils) is needed to read the symbols of %s' % (nm, elf))
    listing = subprocess.run([nm, '-S', elf], check=True, capture_output=True, text=True).stdout
    found = []
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 4:
            found.append(Symbol(fields[3], int(fields[0], 16), fields[2], int(fields[1], 16)))
        elif len(fields) == 3:
            found.append(Symbol(fields[2], int(fields[0], 16), fields[1], None))
    return found


def symbol_values(elf, nm='nm'):
    """{name: value} of the ELF file's symbols."""
    return {symbol.name: symbol.value for symbol in read_symbols(elf, nm)}
