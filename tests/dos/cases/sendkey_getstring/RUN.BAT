@echo off
rem A second MAVO reads its line through DOS, which asks the keyboard
rem service, where the feeder answers; the value reaches this batch file.
MAVO sendkey "Bob\13" MAVO.COM getstring NAME
call EL.BAT bob
rem Keys with a scan code and a backspace that DOS's line editor takes.
MAVO sendkey Al\7181 MAVO.COM getstring FIRST Name?
call EL.BAT enter
MAVO sendkey "Jimm\8y\13" MAVO.COM getstring LAST
call EL.BAT back
set > VARS.TXT
