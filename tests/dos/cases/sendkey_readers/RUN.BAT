@echo off
rem Every way of reading the keyboard that DOS and the BIOS offer, each
rem given its keys by SENDKEY: KREAD writes what it received. A reader that
rem asks DOS whether a key waits (0Bh, 06h) gets the keys on either DOS,
rem and so does one that empties the keyboard first (0Ch). Afterwards the
rem vectors (21h among them) and the memory are as they were.
SNAP S SNAP.DAT
MAVO sendkey ab KREAD 1 2 D01.BIN
call EL.BAT d01
MAVO sendkey a\15104 KREAD 6 3 D06.BIN
call EL.BAT d06
MAVO sendkey a\15104 KREAD 7 3 D07.BIN
call EL.BAT d07
MAVO sendkey a\15104 KREAD 8 3 D08.BIN
call EL.BAT d08
MAVO sendkey line\13 KREAD 10 20 D0A.BIN
call EL.BAT d0a
MAVO sendkey a\300b\15104 KREAD 11 4 D0B.BIN
call EL.BAT d0b
MAVO sendkey yn KREAD 12 2 D0C.BIN
call EL.BAT d0c
MAVO sendkey a\7181 KREAD 100 2 B00.BIN
call EL.BAT b00
MAVO sendkey a\300b KREAD 101 2 B01.BIN
call EL.BAT b01
MAVO sendkey a\7181 KREAD 116 2 B10.BIN
call EL.BAT b10
MAVO sendkey a\300b KREAD 117 2 B11.BIN
call EL.BAT b11
rem HOLD run by SENDKEY takes the fed key for a key press and ends at once
rem (within a second and a half, ticks of 18.2 a second), leaving it unread.
TICKS
MAVO sendkey x MAVO.COM hold 5
call EL.BAT hold
TICKS 0 27 > HOLD.TXT
rem A reader behind a keyboard hook that enables interrupts before it
rem calls on, and asks for a key on every timer tick: the ticks come while
rem the feeder is busy with the reader's own call, and must wait for it.
rem Asked through DOS (0Bh), the answer keeps the caller's registers and
rem direction flag, which the hook gives back changed.
MAVO sendkey a\300bcd REENTER B 4 REN.BIN
call EL.BAT ren
MAVO sendkey a\300bcd REENTER D 4 RED.BIN
call EL.BAT red
SNAP C SNAP.DAT > SNAP.TXT
rem Once the keys have run out, DOS's own answers again: a key typed
rem before is the one that 0Bh then 08h read.
STUFF z
MAVO sendkey a KREAD 11 2 AFTER.BIN
call EL.BAT after
