@ECHO OFF
REM zorpel --again: the wrapper ZORPEL.BAT with one change, zorpel-shell
REM starts the last launch made from the current directory at once. The
REM hand-off batch that launch writes ends in ZORPEL.BAT, so after the game
REM the player is back in ZORPEL as after any launch.
zorpel-shell --hand-off-held
IF NOT ERRORLEVEL 1 IF EXIST _zorpel_.bat DEL _zorpel_.bat
zorpel-shell --again
zorpel-shell --hand-off-held
IF NOT ERRORLEVEL 1 IF EXIST _zorpel_.bat _zorpel_.bat
