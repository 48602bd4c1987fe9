; The demo game's first script: a new game starts here.
.debug the story starts
.setGlobal one = 1
.set rings = 0
.stage stagesky.png:quay.png,quayboats.png,quaylamps.png+railing.png * 0 0 mira.png 330 osk.png 720
.panel 10
.playBGM theme.ogg
#include chars.sc
; The first line cannot be skipped with Ctrl: the pragma holds skipping until it is enabled.
.pragma skip_disable
.message 1 * * The lamps of the harbour town flicker on, one by one.
.pragma skip_enable
; The music plays for at least half a second before the next line.
.waitBGM 50
.message 2 tav-0001.ogg Mira Welcome aboard. This short story only has to show that the engine runs.
#include bell.sc
.shakeScreen H 6 40
.message 4 * Mira Where shall we go before it sails?
.select Lighthouse:lighthouse Market:market Stay:stay
.label lighthouse
; Pim comes along: kept, she stays through the stage change while Mira and Osk go ahead and Tove
; stays behind; the line waits until she has walked on.
.char keep 1
.stage stagesky.png:quay.png,quayboats.png,quaylamps.png+railing.png * 0 0
.char move 1 300 212 sub sub 60 on
.message 10 * Mira The lighthouse keeps its lamp for the ships that never came home.
; Seen once, the lighthouse's scene memory (Suvi) opens in the extras.
.setGlobal vosk_H004 = 1
.chain ferry.sc
.label market
.set bread = 1
.message 20 * Osk The market smells of salt and oranges. We buy bread for the crossing.
; Seen once, the market's scene memory (Quessara) opens in the extras.
.setGlobal vosk_H003 = 1
.chain ferry.sc
.label stay
.message 30 * Mira We stay on the quay and watch the water turn dark.
; Seen once, the quay's scene memory (Yrsa: lamps on the water) opens in the extras.
.setGlobal vosk_H002 = 1
.chain quay.sc
