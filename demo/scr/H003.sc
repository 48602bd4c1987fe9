; The added edition's episode of Quessara (its button in the added edition's menu): the market,
; where she sells her oranges, its sun clear of Mira and Osk; two lines, then back to that menu,
; which the game scene returns to while "AppendPlaying" holds 1. The market's event picture stays
; out of the gallery's seen pictures: the story leaves it locked there.
.set AppendPlaying = 1
.set NOADDCGV = 1
.stage * ev004.png 0 0 mira.png 180 osk.png 500
.panel 10
.playBGM voskBGM004.ogg
.message 1 * Mira Quessara sells oranges at the market and knows every rumour first.
.message 2 * Osk Today she says the ferry will be late. It always is, when she says so.
.end
