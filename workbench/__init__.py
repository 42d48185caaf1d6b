"""The workbench: the DOS machines that tools/dosrun, bench/ and the tests
run batch files on (DOSBox, and FreeDOS under QEMU), with what goes with
them: drive C: on the host, the setups and shells, the drive images, the
screen, the measurements of bench/ and the symbols of MAVO's link.
machines.run() is the one way in; workbench/machines.py names the
modules. workbench/differ/ is the differential that tools/differ runs over
these machines and the simulated DOS."""
