@echo off
rem Files and directories named like STATUS's words take part: a file DOW
rem is the word's one value, a directory DOW gives its files' paths, and
rem DOS finds a file DISKSPAC for the word diskspace, which keeps eight
rem letters: "diskspac" is then the value that stores DISKSPACE, and clear
rem removes DISKSPAC. NAMES lists the names in the order of the block.
set DOW=old
cd FILEDOW
MAVO status dow
NAMES > C:\FILEDOW.TXT
MAVO status clear
NAMES > C:\FILECLR.TXT
cd \LONG
MAVO status diskspace
NAMES > C:\LONG1.TXT
MAVO status diskspac
NAMES > C:\LONG2.TXT
MAVO status clear
NAMES > C:\LONGCLR.TXT
cd \PATHDOW
MAVO status dow
NAMES > C:\PATH1.TXT
MAVO status dow\two.txt
NAMES > C:\PATH2.TXT
MAVO status DOW\NONE.TXT
NAMES > C:\PATH3.TXT
cd \
set > VARS.TXT
