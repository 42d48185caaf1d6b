@echo off
rem GETSTRING with its line redirected from a file: the prompt words each
rem with one blank behind, the line that DOS echoes with its CR, and the
rem line feed behind it; the line lands in the variable as typed.
set ANSWER=old
MAVO getstring answer Your name? < BOB.TXT > BOB.OUT
call EL.BAT bob
echo [%ANSWER%]> SEEN.TXT
MAVO getstring keep "two  blanks" x,y;z < MIXED.TXT > MIXED.OUT
call EL.BAT mixed
echo [%KEEP%]>> SEEN.TXT
MAVO getstring < PLAIN.TXT > PLAIN.OUT
call EL.BAT plain
echo [%STRING%]>> SEEN.TXT
rem Enter at once removes the variable.
MAVO getstring answer Again? < EMPTY.TXT > EMPTY.OUT
call EL.BAT empty
echo [%ANSWER%]>> SEEN.TXT
rem The longest line the line editor takes, 127 characters, is read whole;
rem with "S=" in front it is longer than an entry may be, so S is removed.
rem 125 characters still fit.
MAVO getstring s < L125.TXT > L125.OUT
call EL.BAT l125
echo [%S%]>> SEEN.TXT
MAVO getstring s < L127.TXT > L127.OUT
call EL.BAT l127 251
echo [%S%]>> SEEN.TXT
set > VARS.TXT
