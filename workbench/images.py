"""The drive images of the FreeDOS machine, made and read with mtools: the
FreeDOS boot floppy (found and checked), and the FAT16 hard disks that
FreeDOS makes C: and D:."""

import os
import shutil
import subprocess

from .drive import TOP

FLOPPY_BYTES = 1474560
# The hard disks: 32 cylinders of 16 heads and 63 sectors, one FAT16
# partition (type 06h) from sector 2048 to the end. QEMU takes the geometry
# from the partition entry's CHS values, and FreeDOS, finding them real,
# does not complain.
DISK_HEADS, DISK_SECTORS, DISK_CYLINDERS = 16, 63, 32
DISK_START = 2048
# Only short names on the disks, in capitals, as DOS itself makes them.
MTOOLS_ENV = {'MTOOLS_NO_VFAT': '1', 'MTOOLS_SKIP_CHECK': '1'}

_image_checked = {}


def freedos_image():
    """(path, problem, fatal) of the FreeDOS boot floppy: the file that
    MAVO_FREEDOS_IMAGE names, else ../shared/freedos/BOOT144.IMG beside the
    repository. problem is '' for a usable image, else one line naming the
    file and what is wrong with it; fatal tells a missing or damaged image
    that was asked for (a failure) from no image at all (the FreeDOS lane
    simply does not run)."""
    named = os.environ.get('MAVO_FREEDOS_IMAGE')
    path = os.path.abspath(named or os.path.join(TOP, '..', 'shared', 'freedos', 'BOOT144.IMG'))
    if path in _image_checked:
        return (path,) + _image_checked[path]
    if not os.path.exists(path):
        if named:
            verdict = ('the FreeDOS image %s (MAVO_FREEDOS_IMAGE) does not exist' % path, True)
        else:
            verdict = ('no FreeDOS image: MAVO_FREEDOS_IMAGE is not set and %s does not exist' % path, False)
    else:
        verdict = (_damage(path), True)
    _image_checked[path] = verdict
    return (path,) + verdict


# What a run takes from the floppy, each with what it is there for. The
# run writes CONFIG.SYS and AUTOEXEC.BAT itself (see setups.freedos_config()).
IMAGE_FILES = (
    ('KERNEL.SYS', 'the FreeDOS kernel, started by the boot sector'),
    ('COMMAND.COM', 'FreeCOM, the command interpreter: SHELL=A:\\COMMAND.COM'),
    ('HIMEMX.EXE', 'the XMS manager that every run loads: DEVICE=A:\\HIMEMX.EXE'),
    ('JEMM386.EXE', 'the EMS manager that expanded memory and upper memory need: DEVICE=A:\\JEMM386.EXE'),
)


def dosprogs_image():
    """The image of real DOS programs (MAVO_DOSPROGS_IMAGE, or
    ../shared/dosprogs/DOSPROGS.IMG beside the repository)."""
    return os.path.abspath(os.environ.get('MAVO_DOSPROGS_IMAGE') or os.path.join(
        os.path.dirname(TOP), 'shared', 'dosprogs', 'DOSPROGS.IMG'))


def _damage(path):
    """'' for a boot floppy that holds what the FreeDOS machine needs, else
    one line saying what is wrong with it."""
    if not shutil.which('mdir'):
        return ''   # the caller says that mtools is missing
    size = os.path.getsize(path)
    if size != FLOPPY_BYTES:
        return 'the FreeDOS image %s is damaged: %d bytes, not the %d of a 1.44 MB floppy' % (
            path, size, FLOPPY_BYTES)
    listing = subprocess.run(['mdir', '-b', '-i', path, '::'], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, env=dict(os.environ, **MTOOLS_ENV))
    names = {line.strip().upper().lstrip(':/\\') for line in listing.stdout.decode(errors='replace').splitlines()}
    if listing.returncode != 0:
        said = listing.stdout.decode(errors='replace').strip().splitlines()
        return 'the FreeDOS image %s is damaged: mtools finds no FAT file system on it (%s)' % (
            path, said[-1] if said else 'no message')
    lacking = ['%s (%s)' % (name, role) for name, role in IMAGE_FILES if name not in names]
    if lacking:
        return 'the FreeDOS image %s lacks %s' % (path, '; '.join(lacking))
    with open(path, 'rb') as f:
        boot = f.read(512)
    if boot[510:512] != b'\x55\xaa':
        return 'the FreeDOS image %s has no boot sector (FreeDOS\'s SYS writes one that starts KERNEL.SYS)' % path
    return ''


def mtools(*args, **kwargs):
    result = subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            env=dict(os.environ, **MTOOLS_ENV), **kwargs)
    if result.returncode != 0:
        raise RuntimeError('%s failed: %s' % (' '.join(args), result.stdout.decode(errors='replace').strip()))
    return result.stdout.decode(errors='replace')


def _chs(lba):
    cylinder = lba // (DISK_HEADS * DISK_SECTORS)
    head = lba // DISK_SECTORS % DISK_HEADS
    sector = lba % DISK_SECTORS + 1
    return bytes([head, sector | (cylinder >> 2 & 0xC0), cylinder & 0xFF])


def make_disk(path, label):
    """An empty hard disk image: a partition table with one FAT16
    partition, formatted."""
    total = DISK_CYLINDERS * DISK_HEADS * DISK_SECTORS
    mbr = bytearray(512)
    mbr[0x1BE:0x1CE] = (b'\x00' + _chs(DISK_START) + b'\x06' + _chs(total - 1)
                        + (DISK_START).to_bytes(4, 'little') + (total - DISK_START).to_bytes(4, 'little'))
    mbr[510:512] = b'\x55\xaa'
    with open(path, 'wb') as f:
        f.write(mbr)
        f.truncate(total * 512)
    # Two sectors a cluster keep the partition above FAT12's cluster count.
    mtools('mformat', '-i', _partition(path), '-T', str(total - DISK_START), '-h', str(DISK_HEADS),
           '-s', str(DISK_SECTORS), '-H', str(DISK_START), '-c', '2', '-v', label, '::')


def _partition(path):
    return '%s@@%d' % (path, DISK_START * 512)


def fill_disk(image, folder):
    names = sorted(os.listdir(folder))
    if names:
        mtools('mcopy', '-s', '-m', '-i', _partition(image), *[os.path.join(folder, n) for n in names], '::')


def read_disk(image, folder):
    """Makes the folder hold what the disk holds."""
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.remove(path)
    if mtools('mdir', '-b', '-i', _partition(image), '::').strip():
        mtools('mcopy', '-s', '-m', '-n', '-i', _partition(image), '::*', folder)
