@echo off
rem LH MAVO leaves the interpreter's environment as MAVO leaves it, byte for
rem byte with the count behind its entries, and the chain of memory blocks,
rem for a new, a longer, a shorter and an equal value, in an environment
rem nearly full; and the SET after it works. Each value is set by LH MAVO
rem first, where a variable just removed left its bytes behind the end of
rem the entries, and SNAP takes that state; the same value set by MAVO from
rem the same entries must give the same. LH EMPTY before the comparison
rem leaves upper memory as LH leaves it (FreeCOM's LH keeps it linked).
set A=before
set P1=%COMSPEC%%COMSPEC%%COMSPEC%%COMSPEC%%COMSPEC%%COMSPEC%%COMSPEC%
set P2=%P1%%P1%
set P3=%P2%%P2%
set P4=%P3%
set P2=
set RESULT=
rem new: RESULT is new
set Q=%P1%
set Q=
LH MAVO calc 1 + 1
SNAP S NEW.SNP
set SET=after
echo [%SET%]> NEW.SET
set SET=
set RESULT=
MAVO calc 1 + 1
call EL.BAT new
LH EMPTY
SNAP C NEW.SNP > NEW.TXT
rem longer: RESULT was 2
set Q=%P1%
set Q=
LH MAVO calc 10 + 10
SNAP S LONGER.SNP
set SET=after
echo [%SET%]> LONGER.SET
set SET=
set RESULT=2
MAVO calc 10 + 10
call EL.BAT longer
LH EMPTY
SNAP C LONGER.SNP > LONGER.TXT
rem shorter: RESULT was 20
set Q=%P1%
set Q=
LH MAVO calc 1 + 4
SNAP S SHORTER.SNP
set SET=after
echo [%SET%]> SHORTER.SET
set SET=
set RESULT=20
MAVO calc 1 + 4
call EL.BAT shorter
LH EMPTY
SNAP C SHORTER.SNP > SHORTER.TXT
rem equal: RESULT was 5
set Q=%P1%
set Q=
LH MAVO calc 3 + 4
SNAP S EQUAL.SNP
set SET=after
echo [%SET%]> EQUAL.SET
set SET=
set RESULT=5
MAVO calc 3 + 4
call EL.BAT equal
LH EMPTY
SNAP C EQUAL.SNP > EQUAL.TXT
set P1=
set P3=
set P4=
set > VARS.TXT
