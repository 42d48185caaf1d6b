@echo off
rem FILESIZE over patterns longer than fifty characters: searched while a
rem matched name of twelve characters still fits behind the name part in
rem the 64-byte search path. The file in FF holds "1234", CR and LF.
md AAAAAAAA
md AAAAAAAA\BBBBBBBB
md AAAAAAAA\BBBBBBBB\CCCCCCCC
md AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD
md AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE
md AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\FF
md AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\FFF
echo 1234> AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\FF\ABCDEFGH.TXT
echo 1234> AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\FFF\ABCDEFGH.TXT
rem 56 characters, the name part at 51.
MAVO status filesize C:\AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\FF\*.TXT
call EL.BAT wild
set WILD=%FILESIZE%
rem A trailing backslash after 50 characters.
MAVO status filesize C:\AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\FF\
call EL.BAT slash
set SLASH=%FILESIZE%
rem The directory's name: the retry puts the name part at 51.
MAVO status filesize C:\AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\FF
call EL.BAT dirname
set DIRNAME=%FILESIZE%
rem The file's full name fills 63 characters.
MAVO status filesize C:\AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\FF\ABCDEFGH.TXT
call EL.BAT full
set FULL=%FILESIZE%
rem One character more in the directory: no room for a matched name.
MAVO status filesize C:\AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\FFF\*.TXT
call EL.BAT late
set LATE=%FILESIZE%
set > VARS.TXT
