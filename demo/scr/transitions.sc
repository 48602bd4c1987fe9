; Reached from quay.sc before the ferry: a tour of the nineteen screen transitions, the scene
; changing between dawn and dusk over the water. Each ".transition" chooses the kind, the rule
; picture (from "sys"; "*" for none) and the speed the next stage change uses; a click ends a
; running transition at once. Speeds are progress units per 10 ms, picked so that each kind
; takes about a second and a half.
.message 60 * Mira Before the ferry, watch the sky: nineteen ways for one scene to give way to the next.
; 0: a cross fade, slow enough to watch.
.transition 0 * 6
.stage tourdawn.png * 0 0
.message 61 * Osk That was a cross fade. The other eighteen follow one after another.
; 1: a fade shaped by the ring picture: its dark corners come first.
.transition 1 rulering.png 40
.stage tourdusk.png * 0 0
.wait 40
; 2: the old scene zooms away in a blur and the new one settles out of it.
.transition 2 * 30
.stage tourdawn.png * 0 0
.wait 40
; 3 to 13: squares growing in 40-pixel tiles: all at once, by rows, from the bottom, by columns,
; from the right, along the diagonals both ways, from the edges inwards, from the centre out, at
; random, and by columns in random order.
.transition 3 * 300
.stage tourdusk.png * 0 0
.wait 40
.transition 4 * 600
.stage tourdawn.png * 0 0
.wait 40
.transition 5 * 600
.stage tourdusk.png * 0 0
.wait 40
.transition 6 * 750
.stage tourdawn.png * 0 0
.wait 40
.transition 7 * 750
.stage tourdusk.png * 0 0
.wait 40
.transition 8 * 1400
.stage tourdawn.png * 0 0
.wait 40
.transition 9 * 1400
.stage tourdusk.png * 0 0
.wait 40
.transition 10 * 600
.stage tourdawn.png * 0 0
.wait 40
.transition 11 * 600
.stage tourdusk.png * 0 0
.wait 40
.transition 12 * 600
.stage tourdawn.png * 0 0
.wait 40
.transition 13 * 800
.stage tourdusk.png * 0 0
.wait 40
; 14 to 17: straight wipes: from the top-left corner, the corner split, from the top, from the
; left.
.transition 14 * 80
.stage tourdawn.png * 0 0
.wait 40
.transition 15 * 80
.stage tourdusk.png * 0 0
.wait 40
.transition 16 * 50
.stage tourdawn.png * 0 0
.wait 40
.transition 17 * 80
.stage tourdusk.png * 0 0
.wait 40
; 18: a wipe shaped by the waves picture, its light top-left first.
.transition 18 rulewaves.png 20
.stage tourdawn.png * 0 0
.message 62 * Mira Nineteen. And there is the ferry's horn.
; Back to the usual cross fade for the rest of the story.
.transition 0 * 50
.chain ferry.sc
