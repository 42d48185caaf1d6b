@echo off
rem Words that are no action word, and tails without any word, show
rem the usage screen. MARKS.TXT shows that the shell went on after
rem each call.
MAVO > NOARGS.TXT
call EL.BAT noargs
echo noargs>> MARKS.TXT
MAVO    > BLANKS.TXT
call EL.BAT blanks
echo blanks>> MARKS.TXT
MAVO ,;, > SEPS.TXT
call EL.BAT seps
echo seps>> MARKS.TXT
MAVO 	;	> TABS.TXT
call EL.BAT tabs
echo tabs>> MARKS.TXT
MAVO "" say hi > EMPTYQ.TXT
call EL.BAT emptyq
echo emptyq>> MARKS.TXT
MAVO boxx 1 1 5 5 1 > BOXX.TXT
call EL.BAT boxx
echo boxx>> MARKS.TXT
MAVO bo 1 1 5 5 1 > BO.TXT
call EL.BAT bo
echo bo>> MARKS.TXT
MAVO sayy hi > SAYY.TXT
call EL.BAT sayy
echo sayy>> MARKS.TXT
MAVO statu > STATU.TXT
call EL.BAT statu
echo statu>> MARKS.TXT
> OPENQ.TXT MAVO "say hi
call EL.BAT openq
echo openq>> MARKS.TXT
rem On the console the usage screen clears the screen first.
MAVO
call EL.BAT console
echo console>> MARKS.TXT
