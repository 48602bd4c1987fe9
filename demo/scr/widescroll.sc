; Included by effects.sc: the wide scrolls and the talking picture. Stage changes here cross-fade
; at once, so a click always lands on a page.
.transition 0 * 1000
; A train journey: the landscape (the stage picture) slides slowly, the poles and the hedge (the
; first stand) five times faster, three pixels a tick, the view bobbing every four seconds.
.stage * wsfar.png 0 0 wsnear.png 512
.effect WScroll2 * 400 30
.message 213 * Mira From the train window the poles rush by and the hills hardly move.
; Faster, the stage's windows swinging with the track: six pixels a tick.
.effect WScroll3 * 600 600 60
.message 214 * Osk Now the express. Hold on to your hat.
; Mira as a portrait of her own, blinking and speaking her line, centred on the screen's foot.
.effect TalkingPicture miratalk.png:tav-0001.ogg
.message 215 * Mira And here I am again, talking all by myself.
.effect
; Through the carriage's window frame the view itself pans round the landscape, two pixels a
; tick, wrapping round its width.
.stage * wsfar.png 0 0
.frame trainwindow.png
.wscroll 400 20
.message 219 * Osk The slow train again. From this window the whole valley goes round.
.endScroll
.frame
.stage stagesky.png:quay.png,quayboats.png,quaylamps.png+railing.png * 0 0 mira.png 330 osk.png 720
