@echo off
rem EXECDTA searches for files at each of MAVO's program executions, into
rem the disk transfer area that is current then: MAVO's resident part must
rem have one of its own, not one in the memory it gave back, where the
rem child is loaded.
EXECDTA
VECTOR S
rem The command tail and the FCBs a child receives.
MAVO sendkey x FCBS a:letter.txt b > FCBS.BIN
call EL.BAT fcbs
MAVO sendkey x FCBS verylongname.text *.* > LONG.BIN
call EL.BAT long
MAVO sendkey x FCBS 1 2 3 4 5 6 7 > SEVEN.BIN
call EL.BAT seven
MAVO sendkey x FCBS "a b" > QUOTED.BIN
call EL.BAT quoted
MAVO sendkey x FCBS > EMPTY.BIN
call EL.BAT empty
rem A program found through PATH; a .com before an .exe of the same name.
md TOOLS
copy FCBS.COM TOOLS\PTOOL.COM > NUL
copy FCBS.COM TOOLS\PICK.COM > NUL
copy KEYS.COM TOOLS\PICK.EXE > NUL
set OLDPATH=%PATH%
set PATH=C:\TOOLS;%PATH%
MAVO sendkey x ptool one > PATH.BIN
call EL.BAT path
MAVO sendkey x pick one > PICKCOM.BIN
call EL.BAT pickcom
del TOOLS\PICK.COM
MAVO sendkey x pick one > PICKEXE.BIN
call EL.BAT pickexe
set PATH=%OLDPATH%
set OLDPATH=
rem A batch file runs through the command interpreter; so does a name that
rem is nowhere, and the interpreter's complaint is all that happens.
rem FreeCOM writes its complaint to the console, not to the redirected
rem output, so NOSUCH.TXT stays empty there.
MAVO sendkey x mybatch one two
call EL.BAT batch
MAVO sendkey dir\13 nosuch > NOSUCH.TXT
rem SENDKEY hands on the interpreter's exit code: FreeCOM and DOSBox's
rem shell end with 0 after their complaint, 4DOS (which names itself in
rem _4VER) with 2.
if "%_4VER%"=="" call EL.BAT nosuch
if not "%_4VER%"=="" call EL.BAT nosuch 2
VECTOR C > VPROG.TXT
EXECDTA ? > EXECDTA.TXT
rem A drive name selects the drive, and the batch file goes on there.
MAVO sendkey \13 d:
call C:\EL.BAT drive
cd > C:\DRIVE.TXT
C:
VECTOR C > VDRIVE.TXT
