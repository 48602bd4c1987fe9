; The added edition's episode of Yrsa (its button in the added edition's menu): two lines, then
; back to that menu, which the game scene returns to while "AppendPlaying" holds 1.
.set AppendPlaying = 1
.panel 10
.playBGM voskBGM003.ogg
.message 1 * Mira Yrsa keeps the lighthouse log in a hand nobody else can read.
.message 2 * Osk Every ship that passed is in it, even the ones that did not stop.
.end
