; The added edition's episode of Tavel (its button in the added edition's menu): the quay at dawn
; with his nets, two lines, then back to that menu, which the game scene returns to while
; "AppendPlaying" holds 1.
.set AppendPlaying = 1
.stage * netsdawn.png 0 0 mira.png 330 osk.png 720
.panel 10
.playBGM voskBGM030.ogg
.message 1 * Mira Tavel mends the ferry's nets before the sun is up.
.message 2 * Osk He says a net tells you every storm it ever met.
.end
