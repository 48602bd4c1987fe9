; The added edition's episode of Suvi (its button in the added edition's menu): the harbour at
; dusk, when she rows out to the buoys, the moon clear of Mira and Osk; two lines, then back to
; that menu, which the game scene returns to while "AppendPlaying" holds 1.
.set AppendPlaying = 1
.stage * fadedusk.png 0 0 mira.png 180 osk.png 500
.panel 10
.playBGM voskBGM030.ogg
.message 1 * Mira Suvi rows out alone at dusk to count the buoys.
.message 2 * Osk There are nineteen. There were twenty last spring.
.end
