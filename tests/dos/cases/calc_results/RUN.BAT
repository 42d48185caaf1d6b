@echo off
rem CALC: each result as the batch file reads it in RESULT, then the
rem complaint for operands out of range, which leaves RESULT as it was.
MAVO calc 7 * 6
call EL.BAT first
echo %RESULT%> R.TXT
MAVO calc 7 * 6
call EL.BAT mul
echo mul %RESULT%>> CALC.TXT
MAVO calc 7 - 10
call EL.BAT sub
echo sub %RESULT%>> CALC.TXT
MAVO calc 7 / 2
call EL.BAT div
echo div %RESULT%>> CALC.TXT
MAVO calc -7 / 2
call EL.BAT negdiv
echo negdiv %RESULT%>> CALC.TXT
MAVO calc 7 m 2
call EL.BAT rem
echo rem %RESULT%>> CALC.TXT
MAVO calc -7 m 2
call EL.BAT negrem
echo negrem %RESULT%>> CALC.TXT
MAVO calc 7 m -2
call EL.BAT remneg
echo remneg %RESULT%>> CALC.TXT
MAVO calc -5 a
call EL.BAT abs
echo abs %RESULT%>> CALC.TXT
MAVO calc 5 a 3
call EL.BAT absright
echo absright %RESULT%>> CALC.TXT
MAVO calc 3 x 4
call EL.BAT other
echo other %RESULT%>> CALC.TXT
MAVO calc 3 M 4
call EL.BAT upperm
echo upperm %RESULT%>> CALC.TXT
MAVO calc 3 A 4
call EL.BAT uppera
echo uppera %RESULT%>> CALC.TXT
MAVO calc 5
call EL.BAT alone
echo alone %RESULT%>> CALC.TXT
MAVO calc
call EL.BAT none
echo none %RESULT%>> CALC.TXT
MAVO calc 1000000000 + 1000000000
call EL.BAT twice
echo twice %RESULT%>> CALC.TXT
MAVO calc -1000000000 - 1000000000
call EL.BAT negtwice
echo negtwice %RESULT%>> CALC.TXT
MAVO calc 1000000000 * 1000000000
call EL.BAT wrapmul
echo wrapmul %RESULT%>> CALC.TXT
MAVO calc 7 / 0
call EL.BAT divzero
echo divzero %RESULT%>> CALC.TXT
MAVO calc -7 / 0
call EL.BAT negdivz
echo negdivz %RESULT%>> CALC.TXT
MAVO calc 7 m 0
call EL.BAT remzero
echo remzero %RESULT%>> CALC.TXT
MAVO calc 12abc + 1
call EL.BAT letters
echo letters %RESULT%>> CALC.TXT
MAVO calc +5 + +5
call EL.BAT signs
echo signs %RESULT%>> CALC.TXT
MAVO CaLc 2 * 3
call EL.BAT case
echo case %RESULT%>> CALC.TXT
set RESULT=kept
MAVO calc 1000000001 + 0 > HIGH.TXT
call EL.BAT high 254
echo high %RESULT%>> CALC.TXT
MAVO calc 0 + -1000000001 > LOW.TXT
call EL.BAT low 254
echo low %RESULT%>> CALC.TXT
MAVO calc -5 a 1000000001 > ABSHIGH.TXT
call EL.BAT abshigh 254
echo abshigh %RESULT%>> CALC.TXT
rem Worth more than 32 bits: refused, not read as 705032704.
MAVO calc 5000000000 + 0 > HUGE.TXT
call EL.BAT huge 254
echo huge %RESULT%>> CALC.TXT
rem Within 32 bits but past the range as written: read wrapped, 4000000000
rem would be -294967296, inside it.
MAVO calc 4000000000 + 0 > WRAPS.TXT
call EL.BAT wraps 254
echo wraps %RESULT%>> CALC.TXT
MAVO calc 0 - -2147483648 > WRAPSNEG.TXT
call EL.BAT wrapsneg 254
echo wrapsneg %RESULT%>> CALC.TXT
set > VARS.TXT
