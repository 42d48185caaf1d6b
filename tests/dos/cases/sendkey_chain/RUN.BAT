@echo off
VECTOR S
rem Another program's keyboard handler is in front when SENDKEY starts. The
rem feeder hands it the requests it does not serve, and those it has no key
rem left for, with every register and flag as the caller set them; CHAIN's
rem handler looks at the flags each one arrives with.
CHAIN MAVO.COM sendkey ab KEYS S 3 > SHIFT.BIN
call EL.BAT shift
STUFF z
CHAIN MAVO.COM sendkey a\300 KEYS R 2 > READ.BIN
call EL.BAT read
STUFF y
CHAIN MAVO.COM sendkey a\300 KEYS Q 2 > POLL.BIN
call EL.BAT poll
VECTOR C > VCHAIN.TXT
