; The added edition's episode of Tavel (its button in the added edition's menu): two lines, then
; back to that menu, which the game scene returns to while "AppendPlaying" holds 1.
.set AppendPlaying = 1
.panel 10
.playBGM voskBGM030.ogg
.message 1 * Mira Tavel mends the ferry's nets before the sun is up.
.message 2 * Osk He says a net tells you every storm it ever met.
.end
