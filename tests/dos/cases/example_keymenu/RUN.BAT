@echo off
rem The manual's KEYMENU.BAT, answered d (the date), t (the time, in the
rem same place), x (no such key: a bell) and q (leave), the keys waiting in
rem the keyboard buffer.
STUFF dtxq
call KEYMENU.BAT
set > VARS.TXT
