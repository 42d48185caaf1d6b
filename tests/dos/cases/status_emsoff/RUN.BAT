@echo off
rem Without an expanded-memory manager EMMSTATUS is F and EMMFREE is 0;
rem NOW confirms that DOS has no manager either.
MAVO status emmstatus
call EL.BAT status
MAVO status emmfree
call EL.BAT free
NOW B > B.BAT
call B.BAT
set > VARS.TXT
