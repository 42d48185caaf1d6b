@echo off
rem BOX, redirected: the frames byte for byte, the out-of-range message and
rem the usage screen for a missing or unknown type, also when the sizes
rem describe no frame (a type is asked for before the sizes are refused).
MAVO box 5 10 3 20 2 > DOUBLE.TXT
call EL.BAT double
MAVO box 5 10 1 2 3 > FLAT.TXT
call EL.BAT flat
MAVO box 1 1 25 79 1 > TALL.TXT
call EL.BAT tall 253
MAVO box 20 1 10 10 5 > FIRST.TXT
call EL.BAT first 253
MAVO box 2147483647 1 1 1 1 > WRAP.TXT
call EL.BAT wrap 253
MAVO box 5 5 0 5 1 > FLATTER.TXT
call EL.BAT flatter 253
MAVO box 1 1 10 10 > NOTYPE.TXT
call EL.BAT notype 255
MAVO box 1 1 10 10 5 > BADTYPE.TXT
call EL.BAT badtype 255
MAVO box > BARE.TXT
call EL.BAT bare 255
MAVO box 1 1 0 5 x > NOSIZE.TXT
call EL.BAT nosize 255
