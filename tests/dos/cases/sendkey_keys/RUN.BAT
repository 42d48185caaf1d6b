@echo off
VECTOR S
rem Every key of the string, scan codes included, read with functions 00h
rem and 10h in turn; the feeder leaves every other register alone.
MAVO sendkey "abc\7181\283\15104\\\0x" KEYS R 9 > READ.BIN
call EL.BAT read
VECTOR C > VREAD.TXT
rem A child that polls before it reads sees each pause as 256 checks
rem without a key.
MAVO sendkey a\300b\300\300c KEYS P 3 > POLL.BIN
call EL.BAT poll
VECTOR C > VPOLL.TXT
rem Keys the child leaves unread are gone when MAVO ends.
MAVO sendkey abc KEYS R 1 > ONE.BIN
call EL.BAT one
VECTOR C > VONE.TXT
KEYS Q 1 > AFTER.BIN
rem With nothing but a pause left, the feeder counts the pause's checks and
rem then leaves the request to the keyboard, where a typed key waits; a read
rem skips the pause at once and gets the typed key.
STUFF z
MAVO sendkey a\300 KEYS Q 2 > TAILPOLL.BIN
call EL.BAT tailpoll
STUFF z
MAVO sendkey a\300 KEYS R 2 > TAILREAD.BIN
call EL.BAT tailread
VECTOR C > VTAIL.TXT
