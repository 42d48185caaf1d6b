@echo off
rem Action words in capitals, in mixed case and in quotes start their
rem action. MARKS.TXT shows that the shell went on after each call.
MAVO SAY hi > CAPS.TXT
call EL.BAT caps
echo caps>> MARKS.TXT
MAVO sAy hi > MIXED.TXT
call EL.BAT mixed
echo mixed>> MARKS.TXT
MAVO "say" hi > DQUOTE.TXT
call EL.BAT dquote
echo dquote>> MARKS.TXT
MAVO 'SaY' hi > SQUOTE.TXT
call EL.BAT squote
echo squote>> MARKS.TXT
MAVO "say"hi > GLUED.TXT
call EL.BAT glued
echo glued>> MARKS.TXT
MAVO ,;say;,hi, > SEPS.TXT
call EL.BAT seps
echo seps>> MARKS.TXT
MAVO say box calc 1 > OPTIONS.TXT
call EL.BAT options
echo options>> MARKS.TXT
> OPENQ.TXT MAVO say "hi, there
call EL.BAT openq
echo openq>> MARKS.TXT
