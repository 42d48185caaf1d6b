@echo off
rem The manual's MENU.BAT, answered 1 (the date), x (no such choice) and 3
rem (leave), the keys waiting in the keyboard buffer (~ is Enter). The date
rem is shown with HOLD, which the next waiting key cuts short.
STUFF 1~x~3~
call MENU.BAT
call EL.BAT menu
set > VARS.TXT
