@echo off
rem Words that are no action word, and tails without any word, show
rem the usage screen. MARKS.TXT shows that the shell went on after
rem each call.
MAVO > NOARGS.TXT
call EL.BAT noargs 255
echo noargs>> MARKS.TXT
MAVO    > BLANKS.TXT
call EL.BAT blanks 255
echo blanks>> MARKS.TXT
MAVO ,;, > SEPS.TXT
call EL.BAT seps 255
echo seps>> MARKS.TXT
MAVO 	;	> TABS.TXT
call EL.BAT tabs 255
echo tabs>> MARKS.TXT
MAVO "" say hi > EMPTYQ.TXT
call EL.BAT emptyq 255
echo emptyq>> MARKS.TXT
MAVO boxx 1 1 5 5 1 > BOXX.TXT
call EL.BAT boxx 255
echo boxx>> MARKS.TXT
MAVO bo 1 1 5 5 1 > BO.TXT
call EL.BAT bo 255
echo bo>> MARKS.TXT
MAVO sayy hi > SAYY.TXT
call EL.BAT sayy 255
echo sayy>> MARKS.TXT
MAVO statu > STATU.TXT
call EL.BAT statu 255
echo statu>> MARKS.TXT
rem A default that GETKEY's list does not hold is a wrong option.
MAVO getkey K yn 5 x > GETKEY.TXT
call EL.BAT getkey 255
echo getkey>> MARKS.TXT
> OPENQ.TXT MAVO "say hi
call EL.BAT openq 255
echo openq>> MARKS.TXT
rem On the console the usage screen clears the screen first.
MAVO
call EL.BAT console 255
echo console>> MARKS.TXT
