@echo off
rem TYPEFOR.BAT: SENDKEY types keys for a program that asks for them.
rem The program here is MAVO itself, asking with GETSTRING; \13 is the
rem Enter key. The keys go to the program, not to the batch file.
MAVO sendkey "blue\13" MAVO.COM getstring COLOUR "Favourite colour?"
echo The answer was %COLOUR%.
set COLOUR=
