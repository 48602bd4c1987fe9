; Included by quay.sc: the screen effects, one a page, over the quay at dusk.
.effect Snow
.message 200 * Mira Look, snow! It settles on the railing and melts on the water.
.effect Sakura
.message 201 * Osk And these are petals from the blossom trees behind the market.
; Eighty flakes from the "snow" pictures at speed 3, clearing each frame.
.effect Snow2 snow 80 -3
.message 202 * Mira The wind picks up: more flakes, falling faster.
; The same, with fading trails, blown from the west.
.effect Snow2H snow 60 4
.message 203 * Osk Now it blows across the harbour from the west.
.effect SnowH
.message 204 * Mira Sideways snow. My scarf is full of it.
.effect Rain
.message 205 * Osk The snow turns to rain.
.effect RainH
.message 206 * Mira A squall drives it along the quay.
.effect fadeout
.message 207 * Osk And it passes.
; Twenty-four lights from the "snow" pictures, three seconds a path.
.effect Firefly snow 24 300
.message 208 * Mira When the rain stops, the lights come out over the water.
; The breath comes in slowly: a quiet page first, so the air is cold before Mira speaks.
.effect Breath
.message 209 * Osk The wind drops, and the air over the water turns cold.
.message 218 tav-0001.ogg Mira It is cold enough to see our breath.
.effect Crossing
.message 210 * Osk The level crossing by the warehouses rings for the goods train.
; The banner comes in from the right, holds four seconds and slides on.
.effect Cutin cutin.png 400 -300
.message 211 * Mira All aboard!
; The quay seen from the ferry: two pixels a tick, bobbing every four seconds. The effect's
; layer lies over the whole stage, so the stage keeps only its sky behind it: Mira and Osk, and
; the two small figures, would stand behind the buildings and show through the gaps between
; them. The stage changes at once, so the click lands on the page.
.transition 0 * 1000
.stage stagesky.png * 0 0
.effect WScroll quay.png 400 20
.message 212 * Osk From the ferry the quay slides past.
#include widescroll.sc
.effect
; On foot again: the quay (the stage picture, wider than the screen) slides past under the view,
; and Mira and Osk, standing on it, slide with it, blinking as they go.
.stage stagesky.png 0 0 quay.png 0 0 mira.png 600 osk.png 960
.hscroll 376 20
.message 220 * Osk Back on foot, the quay slides past as we walk along it.
#include crossfade.sc
