; Included by effects.sc: the cross fades, the harbour from dawn to dusk and back, between the
; effect pages and the transition tour.
; The whole screen dissolves between the two pictures, 32 of 256 a step, a step every 4 ticks.
.effect CrossFade fadedawn.png:fadedusk.png 32 4
.message 216 * Mira Watch the harbour go from dawn to dusk, and back again.
; The same light inside the stage picture, slower: the railing in front and Mira and Osk
; standing on the quay stay as they are.
.stage stagesky.png:quay.png+railing.png fadedawn.png 0 0 mira.png 330 osk.png 720
.effect CrossFade2 fadedawn.png:fadedusk.png 16 4
.message 217 * Osk The light changes behind the railing, and the railing stays where it is.
.effect
.stage stagesky.png:quay.png,quayboats.png,quaylamps.png+railing.png * 0 0 mira.png 330 osk.png 720
