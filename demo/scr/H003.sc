; The added edition's episode of Quessara (its button in the added edition's menu): two lines, then
; back to that menu, which the game scene returns to while "AppendPlaying" holds 1.
.set AppendPlaying = 1
.panel 10
.playBGM voskBGM004.ogg
.message 1 * Mira Quessara sells oranges at the market and knows every rumour first.
.message 2 * Osk Today she says the ferry will be late. It always is, when she says so.
.end
