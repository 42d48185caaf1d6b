@echo off
rem GETKEY with the keys waiting in the keyboard buffer: each key of the
rem list in both cases, then keys that are not in it (a bell each) before
rem one that is. LEVEL.BAT tells the exit code with an "if errorlevel"
rem ladder and records ANS and KEY.
set ANS=old
set KEY=old
STUFF yYnNqQ
MAVO getkey ANS yNq
call LEVEL.BAT y
MAVO getkey ANS yNq
call LEVEL.BAT Y
MAVO getkey ANS yNq
call LEVEL.BAT n
MAVO getkey ANS yNq
call LEVEL.BAT N
MAVO getkey ANS yNq
call LEVEL.BAT q
MAVO getkey ANS yNq
call LEVEL.BAT Q
STUFF x7n
MAVO getkey ANS yn > BELLS.TXT
call LEVEL.BAT x7n
rem Any key, into KEY when no name or "" is given; the prompt words.
STUFF z
MAVO getkey
call LEVEL.BAT any
STUFF B
MAVO getkey "" ab "" "" Pick,one > PROMPT.TXT
call LEVEL.BAT prompt
rem Enter with any key: its code.
STUFF ~
MAVO getkey ANS
call LEVEL.BAT enter
rem Escape and F1 fed by SENDKEY, in a list of key codes.
MAVO sendkey \283 FED.BAT esc
MAVO sendkey \15104 FED.BAT f1
rem The time limit, counted as HOLD counts (in BIOS ticks, 18.2 a second,
rem with room for starting the programs on a slower DOS): the default, or
rem the variable removed; a wrong key meanwhile rings, a good one ends it.
TICKS
MAVO getkey ANS yn 2 n
call LEVEL.BAT timed
TICKS 17 45 > TIMED.TXT
TICKS
MAVO getkey ANS yn 1
call LEVEL.BAT expired
TICKS 0 27 > EXPIRED.TXT
STUFF x
MAVO getkey ANS yn 1 y > WRONG.TXT
call LEVEL.BAT wrong
STUFF N
TICKS
MAVO getkey ANS yn 30 y
call LEVEL.BAT intime
TICKS 0 18 > INTIME.TXT
rem Redirected input: the file's first key of the list; a file without
rem one is a time-out, the default or the variable removed.
MAVO getkey ANS yn < XN.TXT > XN.OUT
call LEVEL.BAT file
MAVO getkey ANS yn 0 y < EMPTY.TXT
call LEVEL.BAT default
MAVO getkey ANS yn < NONE.TXT > NONE.OUT
call LEVEL.BAT none
set > VARS.TXT
