; The demo game's first script: a new game starts here.
.stage * harbour.png 0 0
.playBGM theme.ogg
.message 1 * * The lamps of the harbour town flicker on, one by one.
.message 2 v0001.ogg Mira Welcome aboard. This short story only has to show that the engine runs.
.playSE chime.ogg
.message 3 * Osk Then listen: that was the bell. The last ferry leaves now.
.message 4 * Mira Thank you for playing.
.end
