@echo off
rem Real DOS programs driven by SENDKEY as batch files drive them: each
rem reads its keys in a way of its own (line input, DOS's "key waiting?"
rem before a read, BIOS calls).
SNAP S SNAP.DAT
rem MEM: the largest block directly, then as SENDKEY's child.
MEM > MEM0.TXT
FIND "Largest executable" < MEM0.TXT > LARGE0.TXT
MAVO sendkey x MEM > MEMS.TXT
call EL.BAT mem
FIND "Largest executable" < MEMS.TXT > LARGES.TXT
rem EDLIN inserts two lines into a new file and saves it.
MAVO sendkey "i\13first line\13second line\13.\13e\13" EDLIN NEW.TXT
call EL.BAT edlin
rem DEBUG writes four bytes into a file.
MAVO sendkey "n OUT.BIN\13e 100 48 49 0D 0A\13rcx\13\52\13w\13q\13" DEBUG
call EL.BAT debug
rem XCOPY asks whether the target is a file, and then whether to
rem overwrite it; each answer wants Enter after it.
MAVO sendkey "f\13" XCOPY A.TXT B.TXT
call EL.BAT xcopy1
MAVO sendkey "f\13y\13" XCOPY C.TXT B.TXT
call EL.BAT xcopy2
rem MORE pages a long file from redirected input, asking DOS whether a
rem key waits before it reads one.
cls
MAVO sendkey "    " MORE < LONG.TXT
call EL.BAT more
echo paged> PAGED.TXT
rem CHOICE's answer reaches the batch file as SENDKEY's exit code.
MAVO sendkey n CHOICE /C:YN Go
if errorlevel 3 goto other
if errorlevel 2 goto no
:other
echo other> CHOICE.TXT
goto chosen
:no
echo no> CHOICE.TXT
:chosen
MAVO sendkey y CHOICE /C:YN Go
if errorlevel 2 goto other2
if errorlevel 1 goto yes
:other2
echo other> CHOICE2.TXT
goto chosen2
:yes
echo yes> CHOICE2.TXT
:chosen2
rem Ten runs more leave the memory as it was: the memory chain, and MEM's
rem figure, are the same.
MAVO sendkey x EMPTY
MAVO sendkey x EMPTY
MAVO sendkey x EMPTY
MAVO sendkey x EMPTY
MAVO sendkey x EMPTY
MAVO sendkey x EMPTY
MAVO sendkey x EMPTY
MAVO sendkey x EMPTY
MAVO sendkey x EMPTY
MAVO sendkey x EMPTY
call EL.BAT empty
MEM > MEM1.TXT
FIND "Largest executable" < MEM1.TXT > LARGE1.TXT
SNAP C SNAP.DAT > SNAP.TXT
MAVO getstring LINE < LARGE0.TXT
call FIGURE.BAT BEFORE %LINE%
MAVO getstring LINE < LARGES.TXT
call FIGURE.BAT CHILD %LINE%
MAVO getstring LINE < LARGE1.TXT
call FIGURE.BAT AFTER %LINE%
set LINE=
if "%BEFORE%"=="%AFTER%" echo same> MEMSAME.TXT
if not "%BEFORE%"=="%CHILD%" echo less> MEMLESS.TXT
set > VARS.TXT
