; The added edition's episode of Yrsa (its button in the added edition's menu): the lighthouse,
; whose log she keeps, its lamp clear of Mira and Osk; two lines, then back to that menu, which
; the game scene returns to while "AppendPlaying" holds 1. The lighthouse's event picture stays
; out of the gallery's seen pictures: the story leaves it locked there.
.set AppendPlaying = 1
.set NOADDCGV = 1
.stage * ev003.png 0 0 mira.png 180 osk.png 500
.panel 10
.playBGM voskBGM003.ogg
.message 1 * Mira Yrsa keeps the lighthouse log in a hand nobody else can read.
.message 2 * Osk Every ship that passed is in it, even the ones that did not stop.
.end
