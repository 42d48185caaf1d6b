@echo off
rem COLOR, redirected: the rendition sequence byte for byte, and the usage
rem screen for options it cannot use.
MAVO color red > RED.TXT
call EL.BAT red
MAVO color bright yellow on blue clear > BYOBC.TXT
call EL.BAT byobc
MAVO color BLINKING Red Cyan > BRC.TXT
call EL.BAT brc
MAVO color underline white on black > UWOB.TXT
call EL.BAT uwob
MAVO color reverse green > REVGREEN.TXT
call EL.BAT revgreen
MAVO color normal > NORMAL.TXT
call EL.BAT normal
MAVO color normal red on blue > NORMRB.TXT
call EL.BAT normrb
MAVO color normal clear > NORMCL.TXT
call EL.BAT normcl
MAVO color red on > REDON.TXT
call EL.BAT redon
MAVO color red clear blue > REDCB.TXT
call EL.BAT redcb
MAVO color red blue green > REDBG.TXT
call EL.BAT redbg
MAVO color > NOOPT.TXT
call EL.BAT noopt 255
MAVO color bright > BRIGHT.TXT
call EL.BAT bright 255
MAVO color red purple > PURPLE.TXT
call EL.BAT purple 255
MAVO color purple > PURPLE2.TXT
call EL.BAT purple2 255
MAVO color bright blinking red > BBR.TXT
call EL.BAT bbr 255
rem In SUB1 a subdirectory named 1 holds a file: the word 1 then never
rem yields itself, so bright is not dropped.
cd SUB1
MAVO color bright red > C:\SUBBR.TXT
call EL.BAT subbr 255
MAVO color red > C:\SUBRED.TXT
call EL.BAT subred
MAVO color underline red > C:\SUBUR.TXT
call EL.BAT subur
cd \
