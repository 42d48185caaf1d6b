@echo off
rem Under 4DOS MAVO's values reach the batch file as under FreeCOM, also
rem from a MAVO that SENDKEY starts and from one loaded high, and 4DOS's
rem aliases (kept in a block of its own) and its own variable CMDLINE stay
rem as they were.
alias greet=echo hello
alias > A1.TXT
set KEEP=kept
MAVO calc 6 * 7
call EL.BAT calc
MAVO status dir
call EL.BAT status
MAVO sendkey "Bob\13" MAVO.COM getstring NAME
call EL.BAT sendkey
rem Loaded high, with a SET behind it.
LH MAVO calc 50 - 8
call EL.BAT lh
set AFTERLH=yes
alias > A2.TXT
greet> G.TXT
set > VARS.TXT
