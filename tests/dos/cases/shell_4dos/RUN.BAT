@echo off
rem Under 4DOS MAVO's values reach the batch file as under FreeCOM, also
rem from a MAVO that SENDKEY starts, and 4DOS's aliases (kept in a block of
rem its own) and its own variable CMDLINE stay as they were.
alias greet=echo hello
alias > A1.TXT
set KEEP=kept
MAVO calc 6 * 7
call EL.BAT calc
MAVO status dir
call EL.BAT status
MAVO sendkey "Bob\13" MAVO.COM getstring NAME
call EL.BAT sendkey
alias > A2.TXT
greet> G.TXT
set > VARS.TXT
