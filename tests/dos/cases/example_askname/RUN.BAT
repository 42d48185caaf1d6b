@echo off
rem The manual's ASKNAME.BAT, answered with a name and then with Enter
rem alone, the keys waiting in the keyboard buffer (~ is Enter).
cls
STUFF Ada~
call ASKNAME.BAT
call EL.BAT named
STUFF ~
call ASKNAME.BAT
call EL.BAT empty
set > VARS.TXT
