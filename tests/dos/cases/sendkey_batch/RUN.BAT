@echo off
rem A batch file is never run as a program: named with its extension,
rem without it, or with a path and a letter case of its own, the command
rem interpreter runs it with the tail.
MAVO sendkey x GO.BAT NAMED.TXT one
call EL.BAT named
MAVO sendkey x go BARE.TXT two
call EL.BAT bare
MAVO sendkey x C:\BATS\Hop.Bat PATHED.TXT three
call EL.BAT pathed
rem A program in a directory whose name holds a dot is run with ".com"
rem added, by its path and through PATH. With COMSPEC naming nothing, the
rem interpreter cannot stand in for a program that MAVO did not find.
md MY.DIR
copy FCBS.COM MY.DIR\PROG.COM > NUL
set OLDSPEC=%COMSPEC%
set COMSPEC=C:\NOSUCH.COM
MAVO sendkey x C:\MY.DIR\PROG a > DOTTED.BIN
call EL.BAT dotted
set OLDPATH=%PATH%
set PATH=C:\MY.DIR;%PATH%
MAVO sendkey x prog b > DOTPATH.BIN
call EL.BAT dotpath
set PATH=%OLDPATH%
set COMSPEC=%OLDSPEC%
set OLDPATH=
set OLDSPEC=
