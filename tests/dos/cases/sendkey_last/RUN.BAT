@echo off
VECTOR S
rem The read of the feeder's last key takes the feeder out at once, while
rem the child still runs: VECTOR K reads one key and then looks at int 16h,
rem with no other keyboard call between. With a key left, the vector is
rem still the feeder's.
MAVO sendkey b VECTOR K > LAST.TXT
call EL.BAT last
MAVO sendkey bc VECTOR K > LEFT.TXT
call EL.BAT left
rem What a batch file run by SENDKEY starts after reading the last key meets
rem the keyboard's own handler. (This alone would not show the read's own
rem step on FreeDOS, whose interpreter checks the keyboard between lines:
rem the check finds no key left and takes the feeder out as well.)
MAVO sendkey ab CHILD.BAT 2 BATCH
call EL.BAT batch
VECTOR C > AFTER.TXT
